#pragma once
// The IDE's Environment Options dialog. Its library page shows the IDE's
// library path in "ecLibraryPath"; "OKButton" applies that text as the new
// library path and closes the dialog; Cancel leaves the path as it was.
// Its pages (Preferences, Library, Editor, Display, Palette) show the IDE's
// other options too, in group boxes as the IDE lays them out, each in its
// default state; they can be worked while the dialog is open, and only the
// library path is kept.

#include "platform/vcl/Forms.h"

class TButton;
class TEdit;
class TLabel;
class TPageControl;
class TTabSheet;

namespace ide {

class TPasEnvironmentDialog : public TForm {
public:
    // The dialog showing the library path the running IDE holds.
    explicit TPasEnvironmentDialog(TComponent* AOwner);
    ~TPasEnvironmentDialog() override;

    TPageControl* PropertySheetControl1 = nullptr;
    TTabSheet* PreferencesPage = nullptr;
    TTabSheet* LibraryPage = nullptr;
    TLabel* Label17 = nullptr;
    TEdit* ecLibraryPath = nullptr;
    TButton* bDirSearch = nullptr;
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;

    // Applies the dialog: the text of ecLibraryPath becomes the IDE's library
    // path and is stored.
    void OKButtonClick(TObject* Sender);
};

} // namespace ide
