/*
 * Builds and runs two modal dialogs: message boxes, whose controls are created and placed here,
 * and the file-open dialog, whose form is defined elsewhere and only driven from here. For a
 * message box the text is wrapped and measured first, the controls are sized from those
 * measurements, and the form's size follows last, before it is shown. The text control wraps again
 * with the same function when it paints, so measuring and painting must keep using the same font
 * and width. For a file choice, the dialog component passes itself to the form and takes over the
 * results only when the user made a choice. A static initializer also registers the component's
 * properties, so that they can be set by name.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/FileOpenForm.h"
#include "platform/win32/SystemIcons.h"
#include "platform/win32/TextLayout.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace vcl {
namespace {

// The message text of a message box, in lines from its top left.
class TMessageText : public TCustomControl {
public:
    TMessageText(TComponent* owner, const String& text) : TCustomControl(owner) {
        SetText(text);
        // Color() then follows the parent, so the background filled in Paint matches the form.
        SetParentColor(true);
    }

protected:
    void Paint() override {
        TCanvas* canvas = Canvas();
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(ClientRect());
        canvas->SetFont(Font());
        // With a clear brush the text is drawn without a background box of its own.
        canvas->Brush()->SetStyle(bsClear);
        Integer top = 0;
        // The lines are computed anew at each paint from the control's current width, so nothing
        // has to be cached or kept in step with Text().
        for (const String& line : win32::WrapTextLines(Font()->LogFont(), Text(), ClientWidth())) {
            // An empty line draws nothing but still moves top down, which keeps blank lines in the
            // message visible.
            if (!line.empty()) {
                canvas->TextOut(0, top, line);
            }
            // One fixed sample with a tall letter and a descender gives each line the same height,
            // whatever characters it holds.
            top += canvas->TextHeight("Wg");
        }
        // The brush belongs to the canvas and outlives this call, so its solid style is put back.
        canvas->Brush()->SetStyle(bsSolid);
    }
};

// The icon of a message box's type.
class TMessageIcon : public TCustomControl {
public:
    TMessageIcon(TComponent* owner, win32::SystemIcon icon) : TCustomControl(owner), FIcon(icon) {
        SetParentColor(true);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
        // Without a device context only the background is painted.
        if (HDC dc = Canvas()->Handle()) {
            win32::DrawSystemIcon(dc, 0, 0, FIcon);
        }
    }

private:
    win32::SystemIcon FIcon;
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
    // Reached by mtCustom, which has no caption of its own.
    return Application->Title();
}

// An empty result, for mtCustom, makes MessageDlg leave out both the icon and the column reserved
// for it.
std::optional<win32::SystemIcon> IconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning:
        return win32::SystemIcon::Exclamation;
    case mtError:
        return win32::SystemIcon::Hand;
    case mtInformation:
        return win32::SystemIcon::Asterisk;
    case mtConfirmation:
        return win32::SystemIcon::Question;
    case mtCustom:
        break;
    }
    return std::nullopt;
}

struct TButtonKind {
    TMsgDlgBtn Button;
    const char* Caption;
    TModalResult Result;
};

// The order of this table is the order of the buttons from left to right, because MessageDlg walks
// the table and not the caller's set. A box with mbCancel and mbYes therefore shows Yes first.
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
    // The form lives on the stack and owns the controls created below with new, so they are freed
    // with it and need no delete here.
    TForm form(Application);
    form.SetBorderStyle(bsDialog);
    form.SetPosition(poScreenCenter);
    form.SetCaption(DialogCaption(type));

    // The icon at the top left, the text beside it in lines at most 360
    // pixels wide, the buttons centred in a row below.
    constexpr Integer margin = 12;
    constexpr Integer buttonWidth = 75;
    constexpr Integer buttonHeight = 25;
    constexpr Integer buttonGap = 8;
    const std::optional<win32::SystemIcon> icon = IconOf(type);
    const LOGFONT font = form.Font()->LogFont();
    // The text is wrapped before any control exists, since the sizes of the text control and the
    // form both depend on the resulting lines.
    const std::vector<String> lines = win32::WrapTextLines(font, message, 360);
    Integer textWidth = 0;
    for (const String& line : lines) {
        textWidth = std::max<Integer>(textWidth, win32::FontTextWidth(font, line));
    }
    const Integer textHeight = static_cast<Integer>(lines.size()) * win32::FontCellHeight(font);
    const Integer iconSize = icon ? win32::SystemIconSize : 0;
    // With an icon the text starts after margin, icon and a second margin; without one it starts
    // at 12.
    const Integer textLeft = icon ? margin + iconSize + margin : margin;
    // The taller of text and icon sets the height of the upper part, and the button row is placed
    // below it.
    const Integer content = std::max(textHeight, iconSize);
    if (icon) {
        auto* image = new TMessageIcon(&form, *icon);
        image->SetName("Image");
        image->SetBounds(margin, margin, iconSize, iconSize);
        image->SetParent(&form);
    }
    auto* text = new TMessageText(&form, message);
    text->SetName("Message");
    // A text lower than the icon is centred beside it: a height of 16 next to an icon of 32 moves
    // it down by 8. An empty message still gets a control of at least 1 by 1 pixel.
    text->SetBounds(textLeft, margin + (content - textHeight) / 2, std::max<Integer>(textWidth, 1),
                    std::max<Integer>(textHeight, 1));
    text->SetParent(&form);

    // The choice may name a button that is not in the set. With only No and Cancel it ends at
    // mbRetry, no button is marked as default, and the first of the row gets the focus below.
    const TMsgDlgBtn defaultButton = buttons.Contains(mbOK)    ? mbOK
                                     : buttons.Contains(mbYes) ? mbYes
                                                               : mbRetry;
    // In an Abort, Retry, Ignore box this ends at mbOK, so no button there is marked as the cancel
    // button.
    const TMsgDlgBtn cancelButton = buttons.Contains(mbCancel) ? mbCancel
                                    : buttons.Contains(mbNo)   ? mbNo
                                                               : mbOK;
    // The buttons are collected first and placed later, because centring the row needs their final
    // number.
    std::vector<TButton*> row;
    TButton* defaultControl = nullptr;
    for (const TButtonKind& kind : buttonKinds) {
        if (!buttons.Contains(kind.Button)) {
            continue;
        }
        auto* button = new TButton(&form);
        button->SetCaption(kind.Caption);
        button->SetModalResult(kind.Result);
        button->SetParent(&form);
        button->SetDefault(kind.Button == defaultButton);
        button->SetCancel(kind.Button == cancelButton);
        if (kind.Button == defaultButton) {
            defaultControl = button;
        }
        row.push_back(button);
    }
    // Each button brings a gap except the last: two buttons give 2 * 83 - 8 = 158. An empty set
    // gives -8, and then the text or the minimum of 160 decides the width.
    const Integer rowWidth =
        static_cast<Integer>(row.size()) * (buttonWidth + buttonGap) - buttonGap;
    // With two buttons and a text 100 wide without icon, the candidates are 124, 182 and 160. The
    // form becomes 182 wide and the row starts at (182 - 158) / 2 = 12.
    const Integer width =
        std::max<Integer>({textLeft + textWidth + margin, rowWidth + 2 * margin, 160});
    const Integer buttonsTop = margin + content + 16;
    Integer left = (width - rowWidth) / 2;
    for (TButton* button : row) {
        button->SetBounds(left, buttonsTop, buttonWidth, buttonHeight);
        left += buttonWidth + buttonGap;
    }
    form.SetClientWidth(width);
    form.SetClientHeight(buttonsTop + buttonHeight + margin);
    form.SetActiveControl(defaultControl ? defaultControl : (row.empty() ? nullptr : row.front()));
    return form.ShowModal();
}

// ---------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    vcl::TFileOpenForm form(*this);
    const std::optional<vcl::FileOpenChoice> choice = form.Run();
    // Leaving here keeps file name, filter index and options as they were before the call.
    if (!choice) {
        return false;
    }
    FFileName = choice->FileName;
    FFilterIndex = choice->FilterIndex;
    // ofReadOnly also carries a result, so it is cleared as well as set; otherwise a value from an
    // earlier run would remain.
    if (choice->ReadOnly) {
        FOptions.Include(ofReadOnly);
    } else {
        FOptions.Exclude(ofReadOnly);
    }
    if (!FOptions.Contains(ofNoChangeDir)) {
        // The current directory belongs to the whole process, so this also changes how relative
        // paths resolve elsewhere. The outcome is not checked and does not affect the answer.
        SetCurrentDir(ExtractFilePath(FFileName));
    }
    return true;
}

namespace {

// The constant exists so that the registration runs during static initialization, before main.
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
            // The set starts empty, so a stored Options value replaces the default ofHideReadOnly
            // instead of adding to it.
            TOpenOptions options;
            // The names must stay in the order of TOpenOption, because the position in this list
            // is cast to the enum: "ofNoChangeDir" is at index 3, the value of ofNoChangeDir.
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
