/*
 * Builds the options dialog in code and carries the library path through it. The constructor fills
 * the edit from the running IDE, or from the registry when none runs, and OK hands the edited text
 * back to both. Cancel has no handler, so nothing is written on that way out.
 */
#include "platform/ide/EnvironmentDialog.h"

#include "platform/ide/IdeSettings.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace ide {
namespace {

template <class Control>
Control* NewControl(TComponent* owner, TWinControl* parent, const String& name, Integer left,
                    Integer top, Integer width, Integer height) {
    // The owner frees the control and the parent displays it, so callers keep plain pointers and
    // never delete them.
    auto* control = new Control(owner);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

TTabSheet* NewPage(TComponent* owner, TPageControl* pages, const String& name,
                   const String& caption) {
    auto* page = new TTabSheet(owner);
    page->SetName(name);
    page->SetCaption(caption);
    // Joining the page control appends the page, so the order of the NewPage calls is the order of
    // the tabs.
    page->SetPageControl(pages);
    return page;
}

} // namespace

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
    NewPage(this, PropertySheetControl1, "Editor", "Editor");
    NewPage(this, PropertySheetControl1, "Display", "Display");
    NewPage(this, PropertySheetControl1, "Palette", "Palette");

    // The library page owns its controls, as the IDE's pages do.
    Label17 = NewControl<TLabel>(LibraryPage, LibraryPage, "Label17", 8, 12, 68, 13);
    Label17->SetCaption("&Library path:");
    // Owned by the page, this edit is found by name through LibraryPage and not among the dialog's
    // own components.
    ecLibraryPath = NewControl<TEdit>(LibraryPage, LibraryPage, "ecLibraryPath", 96, 8, 272, 21);
    LibraryPathHolder* running = RunningLibraryPath();
    ecLibraryPath->SetText(running ? running->LibraryPath() : ReadLibraryPath());
    bDirSearch = NewControl<TButton>(LibraryPage, LibraryPage, "bDirSearch", 372, 8, 21, 21);
    bDirSearch->SetCaption("...");
    // Alt+L, from the "&" in the caption, moves the focus to the edit because a label cannot take
    // it.
    Label17->SetFocusControl(ecLibraryPath);

    OKButton = NewControl<TButton>(this, this, "OKButton", 184, 360, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    OKButton->SetModalResult(mrOk);
    OKButton->OnClick = [this](TObject* Sender) { OKButtonClick(Sender); };
    CancelButton = NewControl<TButton>(this, this, "CancelButton", 264, 360, 75, 25);
    CancelButton->SetCaption("Cancel");
    CancelButton->SetCancel(true);
    CancelButton->SetModalResult(mrCancel);
    PropertySheetControl1->SetActivePage(PreferencesPage);
}

TPasEnvironmentDialog::~TPasEnvironmentDialog() = default;

void TPasEnvironmentDialog::OKButtonClick(TObject* /*Sender*/) {
    const String path = ecLibraryPath->Text();
    // The running IDE read its path at start and does not read it again, so writing the registry
    // alone would leave it on the old value until the next start.
    if (LibraryPathHolder* running = RunningLibraryPath()) {
        running->SetLibraryPath(path);
    }
    WriteLibraryPath(path);
}

} // namespace ide
