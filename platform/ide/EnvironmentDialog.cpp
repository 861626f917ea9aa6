/*
 * Builds the Environment Options dialog in code and applies its library path. The constructor
 * makes the pages, fills them from tables of control descriptions through AddPageControls, and
 * places the library path's own controls by hand, as these are the ones read back later. The path
 * comes from the running IDE when there is one, else from the stored setting; OK writes it to
 * both. What is changed in the table-made controls lives in those controls alone and goes with the
 * dialog.
 */
#include "platform/ide/EnvironmentDialog.h"

#include "platform/ide/IdeSettings.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace ide {
namespace {

// Makes a control that its owner will free, so callers must not delete the pointer they get. Owner
// and parent are separate: the owner decides lifetime, the parent decides where the control
// appears and what its coordinates are relative to. The parent is set last, when name and bounds
// are already in place.
template <class Control>
Control* NewControl(TComponent* owner, TWinControl* parent, const String& name, Integer left,
                    Integer top, Integer width, Integer height) {
    auto* control = new Control(owner);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

// Pages appear as tabs in the order in which they are made, since each joins the page control
// here.
TTabSheet* NewPage(TComponent* owner, TPageControl* pages, const String& name,
                   const String& caption) {
    auto* page = new TTabSheet(owner);
    page->SetName(name);
    page->SetCaption(caption);
    page->SetPageControl(pages);
    return page;
}

// The options a page shows beside what the simulated IDE keeps (its library
// path): as the IDE shows them, each in its default state, worked in
// memory while the dialog is open.
struct PageControl {
    // Group opens a group box and EndGroup closes it; the entries between them become its
    // children. EndGroup makes no control, so its other values are unused. Check and CheckedBox
    // are the same control, starting cleared or ticked.
    enum Kind { Group, Check, CheckedBox, Label, Field, List, Push, EndGroup };
    Kind kind;
    const char* caption; // a field's or a list's text
    // Positions are relative to the group box the entry stands in, or to the page outside a group:
    // the check box at 10, 36 in a group at 8, 4 appears at 18, 40 on the page.
    Integer left;
    Integer top;
    Integer width;
    Integer height;
};

using K = PageControl;

// The groups form two columns, 8 to 196 and 204 to 396, whose lower boxes both end at 178 (66 +
// 112 and 126 + 52); the last group spans both from 184. A change to one height needs the boxes
// below it moved by hand, as nothing here is laid out automatically.
const PageControl preferencesControls[] = {
    {K::Group, "Autosave options", 8, 4, 188, 58},
    {K::Check, "&Editor files", 10, 16, 160, 17},
    {K::Check, "&Desktop", 10, 36, 160, 17},
    {K::EndGroup, "", 0, 0, 0, 0},
    {K::Group, "Form designer", 204, 4, 192, 118},
    {K::CheckedBox, "Display &grid", 10, 16, 170, 17},
    {K::CheckedBox, "S&nap to grid", 10, 34, 170, 17},
    {K::Check, "Show component ca&ptions", 10, 52, 170, 17},
    {K::CheckedBox, "Show designer h&ints", 10, 70, 170, 17},
    {K::Label, "Grid size &X", 10, 94, 56, 13},
    {K::Field, "8", 66, 90, 28, 21},
    {K::Label, "Grid size &Y", 102, 94, 56, 13},
    {K::Field, "8", 158, 90, 28, 21},
    {K::EndGroup, "", 0, 0, 0, 0},
    {K::Group, "Debugging", 8, 66, 188, 112},
    {K::CheckedBox, "In&tegrated debugging", 10, 16, 170, 17},
    {K::Check, "Step &program block", 10, 34, 170, 17},
    {K::CheckedBox, "Hide designers on ru&n", 10, 52, 170, 17},
    {K::CheckedBox, "&Break on exception", 10, 70, 170, 17},
    {K::Check, "&Minimize on run", 10, 88, 170, 17},
    {K::EndGroup, "", 0, 0, 0, 0},
    {K::Group, "Compiling and running", 204, 126, 192, 52},
    {K::Check, "Show compiler pro&gress", 10, 16, 170, 17},
    {K::CheckedBox, "&Warn on package rebuild", 10, 32, 170, 17},
    {K::EndGroup, "", 0, 0, 0, 0},
    {K::Group, "Shared repository", 8, 184, 388, 50},
    {K::Label, "Di&rectory:", 10, 22, 50, 13},
    {K::Field, "", 64, 18, 232, 21},
    {K::Push, "B&rowse...", 304, 17, 75, 23},
    {K::EndGroup, "", 0, 0, 0, 0},
};

// These rows start at 40 because the constructor puts the library path's label, field and button
// in the row at 8. The $(DELPHI) texts are shown as they stand; nothing here expands them.
const PageControl libraryControls[] = {
    {K::Label, "&BPL output:", 8, 44, 84, 13},
    {K::Field, "$(DELPHI)\\Projects\\Bpl", 96, 40, 272, 21},
    {K::Push, "...", 372, 40, 21, 21},
    {K::Label, "D&CP output:", 8, 76, 84, 13},
    {K::Field, "", 96, 72, 272, 21},
    {K::Push, "...", 372, 72, 21, 21},
    {K::Label, "B&rowsing path:", 8, 108, 84, 13},
    {K::Field, "$(DELPHI)\\source\\vcl;$(DELPHI)\\source\\rtl\\Sys", 96, 104, 272, 21},
    {K::Push, "...", 372, 104, 21, 21},
};

// Check boxes run in two columns, at 10 and 196, in steps of 18. Labels stand 4 pixels lower than
// their fields (172 against 168), so that the texts line up.
const PageControl editorControls[] = {
    {K::Group, "Editor options", 8, 4, 388, 198},
    {K::CheckedBox, "&Auto indent mode", 10, 16, 180, 17},
    {K::CheckedBox, "&Insert mode", 10, 34, 180, 17},
    {K::Check, "&Use tab character", 10, 52, 180, 17},
    {K::CheckedBox, "&Smart tab", 10, 70, 180, 17},
    {K::CheckedBox, "&Optimal fill", 10, 88, 180, 17},
    {K::CheckedBox, "Backspace &unindents", 10, 106, 180, 17},
    {K::CheckedBox, "&Cursor through tabs", 10, 124, 180, 17},
    {K::CheckedBox, "&Group undo", 10, 142, 180, 17},
    {K::Check, "Cursor beyond &EOF", 196, 16, 180, 17},
    {K::Check, "Undo after sa&ve", 196, 34, 180, 17},
    {K::Check, "&Keep trailing blanks", 196, 52, 180, 17},
    {K::Check, "&Persistent blocks", 196, 70, 180, 17},
    {K::CheckedBox, "O&verwrite blocks", 196, 88, 180, 17},
    {K::Check, "&Double click line", 196, 106, 180, 17},
    {K::CheckedBox, "&Find text at cursor", 196, 124, 180, 17},
    {K::CheckedBox, "Use syntax &highlight", 196, 142, 180, 17},
    {K::Label, "Block &indent:", 10, 172, 64, 13},
    {K::Field, "2", 76, 168, 32, 21},
    {K::Label, "U&ndo limit:", 124, 172, 56, 13},
    {K::Field, "32767", 182, 168, 48, 21},
    {K::Label, "&Tab stops:", 246, 172, 52, 13},
    {K::Field, "8 16", 300, 168, 76, 21},
    {K::EndGroup, "", 0, 0, 0, 0},
};

// A List entry holds a single text, so each of these lists offers just that one choice, already
// selected.
const PageControl displayControls[] = {
    {K::Group, "Display and file options", 8, 4, 388, 94},
    {K::Check, "&BRIEF cursor shapes", 10, 16, 180, 17},
    {K::CheckedBox, "&Create backup file", 10, 34, 180, 17},
    {K::CheckedBox, "&Preserve line ends", 10, 52, 180, 17},
    {K::Check, "&Zoom to full screen", 10, 70, 180, 17},
    {K::EndGroup, "", 0, 0, 0, 0},
    {K::Group, "Margin and gutter", 8, 104, 388, 74},
    {K::CheckedBox, "&Visible right margin", 10, 16, 180, 17},
    {K::Label, "Right &margin:", 10, 44, 64, 13},
    {K::Field, "80", 80, 40, 40, 21},
    {K::Label, "&Gutter width:", 196, 44, 64, 13},
    {K::Field, "30", 264, 40, 40, 21},
    {K::EndGroup, "", 0, 0, 0, 0},
    {K::Label, "Editor &font:", 8, 192, 60, 13},
    {K::List, "Courier New", 72, 188, 160, 21},
    {K::Label, "&Size:", 244, 192, 28, 13},
    {K::List, "10", 276, 188, 48, 21},
};

// This page has no groups, so each entry is placed on the page itself.
const PageControl paletteControls[] = {
    {K::Label, "&Pages:", 8, 12, 68, 13},      {K::List, "Standard", 80, 8, 200, 21},
    {K::Label, "&Components:", 8, 44, 68, 13}, {K::List, "TMainMenu", 80, 40, 200, 21},
    {K::Push, "&Add...", 300, 8, 90, 25},      {K::Push, "&Delete", 300, 40, 90, 25},
    {K::Push, "&Rename...", 300, 72, 90, 25},  {K::Push, "Move &Up", 300, 104, 90, 25},
    {K::Push, "Move Do&wn", 300, 136, 90, 25}, {K::CheckedBox, "Show &hints", 8, 80, 200, 17},
};

// Turns a table into controls in one pass, so the order of entries carries meaning: the current
// parent follows Group and EndGroup, and a label waits for the next field or list. The page owns
// each control, whichever group box is its parent. Groups can't be nested, because EndGroup goes
// back to the page and not to an enclosing group.
template <std::size_t N> void AddPageControls(TTabSheet* page, const PageControl (&controls)[N]) {
    TWinControl* parent = page;
    TWinControl* lastField = nullptr;
    TLabel* pendingLabel = nullptr;
    for (const PageControl& c : controls) {
        TControl* made = nullptr;
        switch (c.kind) {
        case K::Group: {
            auto* group = new TGroupBox(page);
            made = group;
            // Bounds and parent are set here rather than after the switch, because parent changes
            // to the group itself on the way out, and the shared code would then make the box its
            // own parent.
            group->SetBounds(c.left, c.top, c.width, c.height);
            group->SetParent(parent);
            parent = group;
            break;
        }
        case K::EndGroup:
            parent = page;
            // Skips the code after the switch, which would use the null made pointer.
            continue;
        case K::Check:
        case K::CheckedBox: {
            auto* box = new TCheckBox(page);
            box->SetChecked(c.kind == K::CheckedBox);
            made = box;
            break;
        }
        case K::Label:
            pendingLabel = new TLabel(page);
            made = pendingLabel;
            break;
        case K::Field: {
            auto* field = new TEdit(page);
            field->SetText(c.caption);
            lastField = field;
            made = field;
            break;
        }
        case K::List: {
            auto* list = new TComboBox(page);
            // The item must be in the list before it can be selected.
            list->Items()->Add(c.caption);
            list->SetItemIndex(0);
            lastField = list;
            made = list;
            break;
        }
        case K::Push:
            made = new TButton(page);
            break;
        }
        if (c.kind != K::Group) {
            // For a field or a list the caption is its content and was used above, so it isn't set
            // again as a caption.
            if (c.kind != K::Field && c.kind != K::List) {
                made->SetCaption(c.caption);
            }
            made->SetBounds(c.left, c.top, c.width, c.height);
            made->SetParent(parent);
        } else {
            made->SetCaption(c.caption);
        }
        // A label names the field that follows it.
        if ((c.kind == K::Field || c.kind == K::List) && pendingLabel) {
            // The label's access key then moves the focus to the field: Alt+X for "Grid size &X"
            // goes to the edit that holds "8". The label is forgotten afterwards, so that a later
            // field without one doesn't take it over.
            pendingLabel->SetFocusControl(lastField);
            pendingLabel = nullptr;
        }
    }
}

} // namespace

// Creates the whole dialog with Preferences in front. The page control ends at 348 (8 + 340),
// which leaves the buttons their row at 360. The order of creation matters: pages before their
// contents, and the path field before the controls it shares its page with, as the VCL's default
// tab order follows it.
TPasEnvironmentDialog::TPasEnvironmentDialog(TComponent* AOwner) : TForm(AOwner) {
    SetName("PasEnvironmentDialog");
    SetCaption("Environment Options");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 436, 420);

    // Only the objects exist until the dialog is shown: its windows are
    // created then, the dialog's own first and its controls after it.
    PropertySheetControl1 =
        NewControl<TPageControl>(this, this, "PropertySheetControl1", 8, 8, 412, 340);
    PreferencesPage = NewPage(this, PropertySheetControl1, "Preferences", "Preferences");
    LibraryPage = NewPage(this, PropertySheetControl1, "Library", "Library");
    // The pages after the library page.
    TTabSheet* editorPage = NewPage(this, PropertySheetControl1, "Editor", "Editor");
    TTabSheet* displayPage = NewPage(this, PropertySheetControl1, "Display", "Display");
    TTabSheet* palettePage = NewPage(this, PropertySheetControl1, "Palette", "Palette");
    AddPageControls(PreferencesPage, preferencesControls);
    AddPageControls(editorPage, editorControls);
    AddPageControls(displayPage, displayControls);
    AddPageControls(palettePage, paletteControls);

    // The library page owns its controls, as the IDE's pages do.
    Label17 = NewControl<TLabel>(LibraryPage, LibraryPage, "Label17", 8, 12, 68, 13);
    Label17->SetCaption("&Library path:");
    ecLibraryPath = NewControl<TEdit>(LibraryPage, LibraryPage, "ecLibraryPath", 96, 8, 272, 21);
    // The path the running IDE holds wins over the stored one, which is read only when no IDE is
    // running.
    LibraryPathHolder* running = RunningLibraryPath();
    ecLibraryPath->SetText(running ? running->LibraryPath() : ReadLibraryPath());
    bDirSearch = NewControl<TButton>(LibraryPage, LibraryPage, "bDirSearch", 372, 8, 21, 21);
    bDirSearch->SetCaption("...");
    Label17->SetFocusControl(ecLibraryPath);
    AddPageControls(LibraryPage, libraryControls);

    OKButton = NewControl<TButton>(this, this, "OKButton", 184, 360, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    // The modal result is what closes a dialog shown modally; OKButtonClick only applies the path.
    // The VCL runs the click handler before the modal loop ends, so the field can still be read
    // there.
    OKButton->SetModalResult(mrOk);
    OKButton->OnClick = [this](TObject* Sender) { OKButtonClick(Sender); };
    CancelButton = NewControl<TButton>(this, this, "CancelButton", 264, 360, 75, 25);
    CancelButton->SetCaption("Cancel");
    // Escape presses this button, as Enter presses the default one. It needs no handler: the typed
    // path exists only in the edit until OK is clicked.
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    PropertySheetControl1->SetActivePage(PreferencesPage);
}

// Nothing is deleted by hand: the dialog owns its pages and buttons, and the library page owns the
// path's controls, so the member pointers merely refer to them.
TPasEnvironmentDialog::~TPasEnvironmentDialog() = default;

void TPasEnvironmentDialog::OKButtonClick(TObject* /*Sender*/) {
    // The text is read once, so the running IDE and the stored setting get the same value. It is
    // passed on unchanged, and an empty field gives an empty path.
    const String path = ecLibraryPath->Text();
    if (LibraryPathHolder* running = RunningLibraryPath()) {
        running->SetLibraryPath(path);
    }
    // Stored whether or not an IDE is running; without one, this is the only effect, and the next
    // dialog reads it back.
    WriteLibraryPath(path);
}

} // namespace ide
