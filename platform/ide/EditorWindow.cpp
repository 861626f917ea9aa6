/*
 * Builds an editor window as a form with a row of module tabs, an edit control and a status bar,
 * and keeps the list of tabs behind them. Each tab pairs a shared buffer with a shared view, and
 * FCurrent is the index of the one shown, -1 when there is none. Adding, removing, clicking or
 * selecting a tab ends in CurrentChanged, which hands the current pair to the edit control, sets
 * the caption and repaints the tabs and the status bar. The two painted controls keep no copy of
 * this state: they ask the window for it each time they draw.
 */
#include "platform/ide/internal/EditorWindow.h"

#include "platform/ide/internal/EditControl.h"
#include "platform/vcl/Forms.h"
#include "platform/win32/Windows.h"

#include <algorithm>

namespace ide {
namespace {

// A module's tab shows its file name without folder and extension, as the
// IDE names units.
String ModuleName(const String& fileName) {
    // The colon counts as a separator too, so "C:Unit1.pas" gives "Unit1" just as
    // "C:\Work\Unit1.pas" does.
    const std::size_t slash = fileName.find_last_of("\\/:");
    String name = slash == String::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes: "Main.Form.pas" becomes "Main.Form". A name whose only dot
    // comes first, such as ".cfg", is kept whole, as cutting there would leave an empty tab
    // caption.
    return dot == String::npos || dot == 0 ? name : name.substr(0, dot);
}

// A buffer with one view is captioned by its file name alone; with two or more, the view's place
// counted from 1 is added, so the second view of "Unit1.pas" reads "Unit1.pas:2". The number is a
// position and not an identity: it shifts when an earlier view leaves the buffer. A view that
// isn't in the list gets the plain name.
String CaptionOf(const EditorBuffer& buffer, const EditorViewState& view) {
    if (buffer.Views.size() < 2) {
        return buffer.FileName();
    }
    for (std::size_t index = 0; index < buffer.Views.size(); ++index) {
        if (buffer.Views[index].get() == &view) {
            return buffer.FileName() + ":" + std::to_string(index + 1);
        }
    }
    return buffer.FileName();
}

} // namespace

// The row of module tabs: a click on a tab makes its module current.
class TEditorTabs : public TCustomControl {
public:
    TEditorTabs(TComponent* AOwner, EditorWindow& window)
        : TCustomControl(AOwner), FWindow(window) {
        SetColor(clBtnFace);
    }

    static constexpr Integer RowHeight = 22;

    // Tab widths depend on their captions, so a tab's place is found by adding up the widths
    // before it. With text widths 40 and 50 the tabs span 2 to 58 and 58 to 124. Painting and hit
    // testing both use this, which keeps clicks and drawing in step. An index without a tab gives
    // a default rectangle.
    TRect TabRect(Integer index) const {
        Integer left = 2;
        for (Integer i = 0; i < FWindow.TabCount(); ++i) {
            const Integer width = Font()->TextWidth(FWindow.TabCaption(i)) + 16;
            if (i == index) {
                return Rect(left, 2, left + width, RowHeight - 2);
            }
            left += width;
        }
        return {};
    }

protected:
    void HandleMessage(TMessage& Message) override {
        if (Message.Msg == WM_LBUTTONDOWN) {
            const TPoint point = Point(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
            for (Integer index = 0; index < FWindow.TabCount(); ++index) {
                // The hit test uses the plain rectangles, not the enlarged one Paint gives the
                // current tab, so a click on that extra edge isn't counted for the current tab.
                if (TabRect(index).Contains(point)) {
                    FWindow.SelectIndex(index);
                    break;
                }
            }
            // A left press is consumed here even when it hits no tab; the base class doesn't see
            // it.
            Message.Result = 0;
            return;
        }
        TCustomControl::HandleMessage(Message);
    }

    void Paint() override {
        TCanvas* canvas = Canvas();
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(ClientRect());
        // The line the tabs stand on, broken under the current one.
        canvas->Brush()->SetColor(clBtnHighlight);
        canvas->FillRect(Rect(0, RowHeight - 2, ClientWidth(), RowHeight - 1));
        const auto current = FWindow.FCurrent;
        for (Integer index = 0; index < FWindow.TabCount(); ++index) {
            TRect tab = TabRect(index);
            const bool selected = index == current;
            if (selected) {
                // The current tab grows by 2 pixels to each side and to the top, and its bottom
                // moves from 20 to 21. That one extra row covers the highlight line at row 20, so
                // the tab seems open towards the editor below.
                tab = Rect(tab.Left - 2, 0, tab.Right + 2, RowHeight - 1);
            }
            canvas->Brush()->SetColor(clBtnFace);
            canvas->FillRect(tab);
            canvas->Brush()->SetColor(clBtnHighlight);
            canvas->FillRect(Rect(tab.Left, tab.Top + 2, tab.Left + 1, tab.Bottom));
            canvas->FillRect(Rect(tab.Left + 2, tab.Top, tab.Right - 2, tab.Top + 1));
            canvas->FillRect(Rect(tab.Left + 1, tab.Top + 1, tab.Left + 2, tab.Top + 2));
            canvas->Brush()->SetColor(cl3DDkShadow);
            canvas->FillRect(Rect(tab.Right - 1, tab.Top + 2, tab.Right, tab.Bottom));
            canvas->FillRect(Rect(tab.Right - 2, tab.Top + 1, tab.Right - 1, tab.Top + 2));
            canvas->Brush()->SetColor(clBtnShadow);
            canvas->FillRect(Rect(tab.Right - 2, tab.Top + 2, tab.Right - 1, tab.Bottom));
            canvas->SetFont(Font());
            // A clear brush lets the caption be drawn without a background box; the solid style
            // must come back afterwards, because the next tab's FillRect calls use the same brush.
            canvas->Brush()->SetStyle(bsClear);
            canvas->TextFlags(Rect(tab.Left, tab.Top + 1, tab.Right, tab.Bottom),
                              FWindow.TabCaption(index), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            canvas->Brush()->SetStyle(bsSolid);
        }
    }

private:
    EditorWindow& FWindow;
};

// The status bar: the cursor's line and column, whether the text was
// changed, and the insert mode.
class TEditorStatusBar : public TCustomControl {
public:
    TEditorStatusBar(TComponent* AOwner, EditorWindow& window)
        : TCustomControl(AOwner), FWindow(window) {
        SetColor(clBtnFace);
    }

    static constexpr Integer BarHeight = 19;

    String PositionText() const {
        const auto view = FWindow.CurrentView();
        if (!view) {
            return String();
        }
        return std::to_string(view->Cursor.Line) + ": " + std::to_string(view->Cursor.Col);
    }
    String ModifiedText() const {
        const auto buffer = FWindow.CurrentBuffer();
        return buffer && buffer->Modified() ? "Modified" : "";
    }

protected:
    void Paint() override {
        TCanvas* canvas = Canvas();
        canvas->Brush()->SetColor(clBtnFace);
        canvas->FillRect(ClientRect());
        canvas->SetFont(Font());
        // The third text depends only on whether a view is shown, not on a mode that is read from
        // it.
        const String texts[] = {PositionText(), ModifiedText(),
                                FWindow.CurrentView() ? "Insert" : ""};
        const Integer widths[] = {90, 80, 80};
        Integer left = 0;
        for (std::size_t index = 0; index < 3; ++index) {
            // A sunken panel: shadow above and left, highlight below and right.
            const TRect panel = Rect(left + 1, 3, left + widths[index] - 3, ClientHeight() - 1);
            canvas->Brush()->SetColor(clBtnShadow);
            canvas->FillRect(Rect(panel.Left - 1, panel.Top - 1, panel.Right, panel.Top));
            canvas->FillRect(Rect(panel.Left - 1, panel.Top, panel.Left, panel.Bottom));
            canvas->Brush()->SetColor(clBtnHighlight);
            canvas->FillRect(Rect(panel.Left - 1, panel.Bottom, panel.Right + 1, panel.Bottom + 1));
            canvas->FillRect(Rect(panel.Right, panel.Top - 1, panel.Right + 1, panel.Bottom));
            canvas->Brush()->SetStyle(bsClear);
            canvas->TextFlags(panel, texts[index],
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            canvas->Brush()->SetStyle(bsSolid);
            left += widths[index];
        }
    }

private:
    EditorWindow& FWindow;
};

// The form's class name is the window's class name.
class TEditWindow : public TForm {
public:
    // Runs while the EditorWindow is still being constructed, so the window reference is only
    // passed on to be stored, and nothing is called on it here. The form owns the three controls
    // and frees them with itself. The editor takes the client area that the tabs and the status
    // bar leave.
    explicit TEditWindow(EditorWindow& window) : TForm(nullptr) {
        FTabs = new TEditorTabs(this, window);
        FTabs->SetAlign(alTop);
        FTabs->SetHeight(TEditorTabs::RowHeight);
        FTabs->SetParent(this);
        FStatusBar = new TEditorStatusBar(this, window);
        FStatusBar->SetAlign(alBottom);
        FStatusBar->SetHeight(TEditorStatusBar::BarHeight);
        FStatusBar->SetParent(this);
        FEditor = new TEditControl(this);
        FEditor->SetAlign(alClient);
        FEditor->SetParent(this);
        // A cursor move changes only the position text, so the tabs aren't repainted.
        FEditor->OnCursorChange = [this](TObject*) { FStatusBar->Invalidate(); };
        SetActiveControl(FEditor);
    }

    TEditorTabs* FTabs;
    TEditorStatusBar* FStatusBar;
    TEditControl* FEditor;

protected:
    // Alt, F10 and Alt+letter in the editor work the main form's menu bar.
    void HandleMessage(TMessage& Message) override {
        // Windows uses the low four bits of this WParam itself, so they are masked off before the
        // compare.
        if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_KEYMENU) {
            if (auto* main = dynamic_cast<TCustomForm*>(Application->MainForm());
                main && main != this && main->HandleAllocated() &&
                IsWindowEnabled(main->Handle())) {
                main->OpenMenuBarByKey(static_cast<char>(Message.LParam));
            }
            // The key is consumed even when the main form is missing or disabled, for example
            // behind a modal dialog; otherwise the default handling would start menu mode on this
            // window.
            Message.Result = 0;
            return;
        }
        TForm::HandleMessage(Message);
    }
};

// The number counts from 1: window 1 opens at 180, 100 and window 3 at 228, 148. Asking for Handle
// creates the native window at once, so that Handle() has one to return before the form is first
// shown.
EditorWindow::EditorWindow(Integer number) : FNumber(number), FForm(new TEditWindow(*this)) {
    // Below the main form's menu bar, a little to the right for each
    // further window.
    const Integer offset = (number - 1) * 24;
    FForm->SetBounds(180 + offset, 100 + offset, 640, 480);
    FForm->Handle();
}

// Views are shared and may outlive the window, so their back pointers are cleared before the form
// goes.
EditorWindow::~EditorWindow() {
    for (const Tab& tab : FTabs) {
        tab.View->Window = nullptr;
    }
    FForm->Free();
}

// HandleAllocated is asked first because reading the form's Handle would create a window; IsWindow
// then rules out a handle whose window has been destroyed.
HWND EditorWindow::Handle() const {
    return FForm->HandleAllocated() && IsWindow(FForm->Handle()) ? FForm->Handle() : nullptr;
}

void EditorWindow::Add(const std::shared_ptr<EditorBuffer>& buffer,
                       const std::shared_ptr<EditorViewState>& view) {
    view->Window = this;
    FTabs.push_back(Tab{buffer, view});
    SelectIndex(static_cast<Integer>(FTabs.size()) - 1);
}

void EditorWindow::Remove(const EditorBuffer& buffer) {
    const auto found = std::find_if(FTabs.begin(), FTabs.end(),
                                    [&](const Tab& tab) { return tab.Buffer.get() == &buffer; });
    if (found == FTabs.end()) {
        return;
    }
    // The view's pointer and the index are taken care of before the erase, which invalidates the
    // iterator and may drop the last reference to the buffer; the parameter isn't read after it.
    found->View->Window = nullptr;
    const auto index = static_cast<Integer>(found - FTabs.begin());
    FTabs.erase(found);
    if (FTabs.empty()) {
        // FCurrent must be -1 before CurrentChanged runs, since CurrentBuffer and CurrentView
        // would otherwise index an empty list.
        FCurrent = -1;
        CurrentChanged();
        return;
    }
    // The tab after the one that went becomes current (the one before, when
    // it was the last); another current tab stays so.
    Integer next = FCurrent;
    // With tabs A, B, C and C current (2), removing A gives 1, which is still C. Removing B while
    // it is current keeps 1, now C; removing C while it is current gives min(2, 1) = 1, which is
    // B.
    if (index < FCurrent) {
        next = FCurrent - 1;
    } else if (index == FCurrent) {
        next = std::min<Integer>(index, TabCount() - 1);
    }
    SelectIndex(next);
}

std::shared_ptr<EditorBuffer> EditorWindow::CurrentBuffer() const {
    return FCurrent >= 0 ? FTabs[static_cast<std::size_t>(FCurrent)].Buffer : nullptr;
}

std::shared_ptr<EditorViewState> EditorWindow::CurrentView() const {
    return FCurrent >= 0 ? FTabs[static_cast<std::size_t>(FCurrent)].View : nullptr;
}

void EditorWindow::Select(const EditorViewState& view) {
    for (std::size_t index = 0; index < FTabs.size(); ++index) {
        if (FTabs[index].View.get() == &view) {
            SelectIndex(static_cast<Integer>(index));
            return;
        }
    }
}

// An index out of range is ignored. Selecting the current tab again still refreshes everything,
// which Remove relies on after the list has shifted. The buffer also records the view as its last
// active one.
void EditorWindow::SelectIndex(Integer index) {
    if (index < 0 || index >= TabCount()) {
        return;
    }
    FCurrent = index;
    const Tab& tab = FTabs[static_cast<std::size_t>(index)];
    tab.Buffer->LastActiveView = tab.View;
    CurrentChanged();
}

// Without tabs both pointers are null, which is how the edit control is told that there is nothing
// to show.
void EditorWindow::CurrentChanged() {
    const auto buffer = CurrentBuffer();
    FForm->FEditor->SetView(buffer, CurrentView());
    UpdateCaption();
    FForm->FTabs->Invalidate();
    FForm->FStatusBar->Invalidate();
}

void EditorWindow::UpdateCaption() {
    const auto buffer = CurrentBuffer();
    const auto view = CurrentView();
    FForm->SetCaption(buffer && view ? CaptionOf(*buffer, *view) : String());
}

void EditorWindow::Activate() {
    FForm->Show();
    SetActiveWindow(FForm->Handle());
}

TEditControl* EditorWindow::EditControl() const {
    return FForm->FEditor;
}

HWND EditorWindow::TabsHandle() const {
    return FForm->FTabs->Handle();
}

// The rectangle is in client coordinates of the tab row, the window TabsHandle returns.
TRect EditorWindow::TabRect(Integer index) const {
    return FForm->FTabs->TabRect(index);
}

String EditorWindow::TabCaption(Integer index) const {
    if (index < 0 || index >= TabCount()) {
        return String();
    }
    return ModuleName(FTabs[static_cast<std::size_t>(index)].Buffer->FileName());
}

// Joins the texts the status bar paints, without the insert mode: "12: 5" for an unchanged buffer,
// and the same followed by a tab character and "Modified" for a changed one.
String EditorWindow::StatusText() const {
    const String modified = FForm->FStatusBar->ModifiedText();
    return FForm->FStatusBar->PositionText() + (modified.empty() ? "" : "\t" + modified);
}

} // namespace ide
