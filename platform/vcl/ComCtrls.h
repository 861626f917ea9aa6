#pragma once
// Common controls: the page control with its tab sheets, the hot-key field
// and the animation control.

#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"

#include <vector>

class TPageControl;

// One page of a page control. A sheet nested in a page control in a form
// resource becomes one of its pages.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    // Leaves the old page control (which then shows its next page) and
    // becomes the last page of the new one, with the new one as parent: the
    // sheet's window and its children's are made anew there.
    void SetPageControl(TPageControl* value);
    // The position among its page control's pages; -1 without one. Setting
    // it moves the sheet.
    Integer PageIndex() const;
    void SetPageIndex(Integer value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer value) { FImageIndex = value; }

    void SetParentComponent(TComponent* value) override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    Integer FImageIndex = -1;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Pages with a row of tabs at the top. Only the active page is visible; a
// click on a tab or Ctrl+Tab changes it (OnChanging may refuse, OnChange
// follows), as does setting ActivePage by code (OnChange follows too).
class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    Integer PageCount() const { return static_cast<Integer>(FPages.size()); }
    TTabSheet* Pages(Integer index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* page);
    Integer ActivePageIndex() const;
    void SetActivePageIndex(Integer value);
    // The next page after `current` (wrapping round), with a visible tab
    // when asked; nullptr when none.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward);

    // The rectangle of the pages, inside the tab row and the border.
    TRect DisplayRect() const;
    // The rectangle of a page's tab (empty when its tab is hidden).
    TRect TabRect(Integer pageIndex) const;
    // The page whose tab lies under a client point, or nullptr.
    TTabSheet* PageAtTab(TPoint point) const;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void AlignControls(TControl* control, TRect& rect) override;
    void HandleMessage(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // The row of tabs, the active one raised and joined to the raised frame
    // of the pages; the focus rectangle on the active tab while focused.
    void PaintWindow(HDC dc) override;
    TLookState LookState() const override;
    virtual void Change();
    virtual bool CanChange();
    void Loaded() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, Integer newIndex);
    void ChangeActivePage(TTabSheet* page);
    // The user's change of page: asks OnChanging, then raises OnChange.
    void SelectPageByUser(TTabSheet* page);
    void LayoutPages();

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

enum THKModifier { hkShift, hkCtrl, hkAlt, hkExt };
using THKModifiers = TSetOf<THKModifier>;
enum THKInvalidKey {
    hcNone,
    hcShift,
    hcCtrl,
    hcAlt,
    hcShiftCtrl,
    hcShiftAlt,
    hcCtrlAlt,
    hcShiftCtrlAlt
};
using THKInvalidKeys = TSetOf<THKInvalidKey>;

namespace vcl {

// The combination of a shortcut's modifiers, as the invalid-key rules name it.
THKInvalidKey ModifierCombination(TShortCut shortCut);
// A typed shortcut after the rules: when its modifier combination is invalid,
// the given modifiers take the place of the typed ones.
TShortCut ApplyHotKeyRules(TShortCut typed, THKInvalidKeys invalidKeys, THKModifiers modifiers);

} // namespace vcl

// A field that shows a key combination and takes the one the user types.
class THotKey : public TWinControl {
public:
    explicit THotKey(TComponent* AOwner);
    ~THotKey() override;

    // Set by code as given; typed keys pass the invalid-key rules.
    TShortCut HotKey() const { return FHotKey; }
    void SetHotKey(TShortCut value);
    THKInvalidKeys InvalidKeys() const { return FInvalidKeys; }
    void SetInvalidKeys(THKInvalidKeys value) { FInvalidKeys = value; }
    THKModifiers Modifiers() const { return FModifiers; }
    void SetModifiers(THKModifiers value) { FModifiers = value; }

    // Runs when the user typed a new combination.
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void DefaultHandler(TMessage& Message) override;
    // A sunken field with the combination's text ("Ctrl + Shift + Enter")
    // and, while focused, the caret after it.
    void PaintWindow(HDC dc) override;

private:
    // A key went down in the field: with the modifiers held, it makes the
    // shortcut, within the rules.
    void KeyPressed(Word key);
    TShortCut FHotKey = 0;
    THKInvalidKeys FInvalidKeys{hcNone, hcShift};
    THKModifiers FModifiers{hkAlt};
};

enum TCommonAVI {
    aviNone,
    aviFindFolder,
    aviFindFile,
    aviFindComputer,
    aviCopyFiles,
    aviCopyFile,
    aviRecycleFile,
    aviEmptyRecycle,
    aviDeleteFile
};

// The animation control. A clip (one of the system's, CommonAVI) is opened
// (OnOpen) when chosen, or with Open, and closed (OnClose) with Open false;
// Active plays it (OnStart) and stops it (OnStop), opening it first when
// needed. While it plays, a timer of its window shows the next frame on each
// tick, every FrameInterval milliseconds (the clips play at ten frames a
// second), so it costs as many paints whatever the application does.
class TAnimate : public TWinControl {
public:
    explicit TAnimate(TComponent* AOwner);
    ~TAnimate() override;

    TCommonAVI CommonAVI() const { return FCommonAVI; }
    void SetCommonAVI(TCommonAVI value);
    const String& FileName() const { return FFileName; }
    void SetFileName(const String& value);
    bool Open() const { return FOpen; }
    void SetOpen(bool value);
    bool Active() const { return FActive; }
    void SetActive(bool value);
    Integer FrameCount() const;
    Integer StartFrame() const { return FStartFrame; }
    void SetStartFrame(Integer value) { FStartFrame = value; }
    Integer StopFrame() const { return FStopFrame; }
    void SetStopFrame(Integer value) { FStopFrame = value; }
    // 0 plays until stopped.
    Integer Repetitions() const { return FRepetitions; }
    void SetRepetitions(Integer value) { FRepetitions = value; }
    bool Center() const { return FCenter; }
    void SetCenter(bool value) { FCenter = value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    Integer CurrentFrame() const { return FCurrentFrame; }

    // Plays frames from..to (1-based) `count` times (0: until stopped).
    void Play(Integer fromFrame, Integer toFrame, Integer count);
    void Stop();
    void Seek(Integer frame);
    void Reset();
    // Shows the next frame, as a timer tick does.
    void NextFrame();

    TNotifyEvent OnOpen;
    TNotifyEvent OnClose;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

    static constexpr unsigned FrameTimerId = 1;
    static constexpr UINT FrameInterval = 100;

protected:
    void Loaded() override;
    void DefaultHandler(TMessage& Message) override;
    // The current frame of the clip: for the find clips, a document and a
    // magnifying glass that moves over it from frame to frame.
    void PaintWindow(HDC dc) override;
    TLookState LookState() const override;
    void CreateWindowHandleDone() override;

private:
    void UpdateTimer();
    bool HasClip() const { return FCommonAVI != aviNone || !FFileName.empty(); }
    void DoOpen();
    void DoClose();

    TCommonAVI FCommonAVI = aviNone;
    String FFileName;
    bool FOpen = false;
    bool FActive = false;
    bool FOpenWhenLoaded = false;
    bool FActiveWhenLoaded = false;
    Integer FStartFrame = 1;
    Integer FStopFrame = 0;
    Integer FRepetitions = 0;
    Integer FPlayFrom = 1;
    Integer FPlayTo = 0;
    Integer FPlaysLeft = 0;
    Integer FCurrentFrame = 1;
    bool FCenter = true;
    bool FTransparent = true;
};
