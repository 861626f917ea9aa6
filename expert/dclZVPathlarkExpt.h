#pragma once
// Unit dclZVPathlarkExpt: the loader expert, which owns the add-in's two
// Tools menu items, the hidden one with the hot key and "Modify path
// settings...", and reports failures to the IDE.

#include "platform/ide/toolsapi/ExptIntf.h"

class TLoaderExpert : public TIExpert {
public:
    // Aborts silently without ToolServices; otherwise inserts the two menu
    // items, or shares them when an earlier loader expert holds them.
    TLoaderExpert();
    ~TLoaderExpert() override;

    // Only constructs the expert.
    static TLoaderExpert* GetNewInstance();

    String GetName() override;
    String GetAuthor() override;
    String GetComment() override;
    String GetPage() override;
    HICON GetGlyph() override;
    TExpertStyle GetStyle() override;
    TExpertState GetState() override;
    String GetIDString() override;
    String GetMenuText() override;
    void Execute() override;

    // The click handlers of the hidden item (the hot-key action) and of
    // "Modify path settings..." (the path-settings action). They use only
    // unit-level state, so they do not depend on the instance that inserted
    // the items, which may be gone while the items live on.
    static void OnDialogClick(TIMenuItemIntf* Sender);
    static void OnMenuClick(TIMenuItemIntf* Sender);
};

// The hidden item carrying the hot key, and the "Modify path settings..."
// item; none until a loader expert inserts them.
extern TIMenuItemIntf* IMenuItem;
extern TIMenuItemIntf* IMenuItem_Menu;

// The second half of the path-settings action: hands a new library path to
// the IDE by running its Environment Options command while the hook expert's
// hooks keep that dialog out of sight, fill its library path and press its
// OK. The call-window-procedure hook is installed for it when the
// path-settings item is visible and removed afterwards when it is hidden.
// Raises Exception with the add-in's "Library path could not be set." when
// the dialog came up without the controls the hand-off needs.
void HandOffLibraryPath(const String& Path);

// Inside a handler: hands the message of the exception being handled to the
// IDE, which reports it.
void ReportLoaderFailure();
