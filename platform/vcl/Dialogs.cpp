#include "platform/vcl/Dialogs.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/internal/FileOpenForm.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <array>

namespace vcl {
namespace {

// A push button of the dialogs: its click sets the form's modal result;
// Enter reaches the default one and Escape the cancel one.
class TDialogButton : public TWinControl {
public:
    TDialogButton(TComponent* owner, const String& caption, TModalResult result)
        : TWinControl(owner), FResult(result) {
        SetText(caption);
        SetTabStop(true);
    }
    void HandleMessage(TMessage& Message) override {
        if (Message.Msg == CM_DIALOGKEY) {
            ClickOnDialogKey(*this, Message, Default, Cancel);
        } else {
            TWinControl::HandleMessage(Message);
        }
    }
    void Click() override {
        if (TCustomForm* form = GetParentForm(this)) {
            form->SetModalResult(FResult);
        }
        TWinControl::Click();
    }
    bool Default = false;
    bool Cancel = false;

private:
    TModalResult FResult;
};

// The message text of a message box.
class TMessageText : public TWinControl {
public:
    TMessageText(TComponent* owner, const String& text) : TWinControl(owner) { SetText(text); }
};

String DialogCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return "Warning";
    case mtError:
        return "Error";
    case mtInformation:
        return "Information";
    case mtConfirmation:
        return "Confirm";
    case mtCustom:
        break;
    }
    return Application->Title();
}

struct TButtonKind {
    TMsgDlgBtn Button;
    const char* Caption;
    TModalResult Result;
};

constexpr std::array<TButtonKind, 11> buttonKinds = {{
    {mbYes, "&Yes", mrYes},
    {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},
    {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore},
    {mbAll, "&All", mrAll},
    {mbNoToAll, "N&o to All", mrNoToAll},
    {mbYesToAll, "Yes to &All", mrYesToAll},
    {mbHelp, "&Help", mrNone},
}};

} // namespace
} // namespace vcl

TModalResult MessageDlg(const String& message, TMsgDlgType type, TMsgDlgButtons buttons, Integer) {
    using namespace vcl;
    TForm form(Application);
    form.SetBorderStyle(bsDialog);
    form.SetPosition(poScreenCenter);
    form.SetCaption(DialogCaption(type));
    auto* text = new TMessageText(&form, message);
    text->SetName("Message");
    text->SetBounds(16, 12, 300, 40);
    text->SetParent(&form);

    const TMsgDlgBtn defaultButton = buttons.Contains(mbOK)    ? mbOK
                                     : buttons.Contains(mbYes) ? mbYes
                                                               : mbRetry;
    const TMsgDlgBtn cancelButton = buttons.Contains(mbCancel) ? mbCancel
                                    : buttons.Contains(mbNo)   ? mbNo
                                                               : mbOK;
    Integer left = 16;
    TDialogButton* first = nullptr;
    TDialogButton* defaultControl = nullptr;
    for (const TButtonKind& kind : buttonKinds) {
        if (!buttons.Contains(kind.Button)) {
            continue;
        }
        auto* button = new TDialogButton(&form, kind.Caption, kind.Result);
        button->SetBounds(left, 64, 75, 25);
        button->SetParent(&form);
        button->Default = kind.Button == defaultButton;
        button->Cancel = kind.Button == cancelButton;
        if (button->Default) {
            defaultControl = button;
        }
        if (!first) {
            first = button;
        }
        left += 83;
    }
    form.SetClientWidth(std::max<Integer>(left + 8, 332));
    form.SetClientHeight(100);
    form.SetActiveControl(defaultControl ? defaultControl : first);
    return form.ShowModal();
}

// ---------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    vcl::TFileOpenForm form(*this);
    const std::optional<vcl::FileOpenChoice> choice = form.Run();
    if (!choice) {
        return false;
    }
    FFileName = choice->FileName;
    FFilterIndex = choice->FilterIndex;
    if (choice->ReadOnly) {
        FOptions.Include(ofReadOnly);
    } else {
        FOptions.Exclude(ofReadOnly);
    }
    if (!FOptions.Contains(ofNoChangeDir)) {
        SetCurrentDir(ExtractFilePath(FFileName));
    }
    return true;
}

namespace {

const bool registered = [] {
    vcl::RegisterComponentClass<TOpenDialog>("TOpenDialog", "TComponent")
        .Property("Filter",
                  [](TOpenDialog& d, const vcl::TPropertyValue& v) { d.SetFilter(v.AsString()); })
        .Property(
            "FilterIndex",
            [](TOpenDialog& d, const vcl::TPropertyValue& v) { d.SetFilterIndex(v.AsInteger()); })
        .Property("FileName",
                  [](TOpenDialog& d, const vcl::TPropertyValue& v) { d.SetFileName(v.AsString()); })
        .Property("InitialDir", [](TOpenDialog& d,
                                   const vcl::TPropertyValue& v) { d.SetInitialDir(v.AsString()); })
        .Property("Title",
                  [](TOpenDialog& d, const vcl::TPropertyValue& v) { d.SetTitle(v.AsString()); })
        .Property("DefaultExt", [](TOpenDialog& d,
                                   const vcl::TPropertyValue& v) { d.SetDefaultExt(v.AsString()); })
        .Property("Options", [](TOpenDialog& d, const vcl::TPropertyValue& v) {
            TOpenOptions options;
            for (int index : v.AsEnumSet({"ofReadOnly",
                                          "ofOverwritePrompt",
                                          "ofHideReadOnly",
                                          "ofNoChangeDir",
                                          "ofShowHelp",
                                          "ofNoValidate",
                                          "ofAllowMultiSelect",
                                          "ofExtensionDifferent",
                                          "ofPathMustExist",
                                          "ofFileMustExist",
                                          "ofCreatePrompt",
                                          "ofShareAware",
                                          "ofNoReadOnlyReturn",
                                          "ofNoTestFileCreate",
                                          "ofNoNetworkButton",
                                          "ofNoLongNames",
                                          "ofOldStyleDialog",
                                          "ofNoDereferenceLinks",
                                          "ofEnableIncludeNotify",
                                          "ofEnableSizing"})) {
                options.Include(static_cast<TOpenOption>(index));
            }
            d.SetOptions(options);
        });
    return true;
}();

} // namespace
