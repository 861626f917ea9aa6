// The loader's view of the concrete controls: each class, how to make one and
// the properties it accepts in a form resource.

#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormResources.h"
#include "platform/vcl/StdCtrls.h"

namespace {

using vcl::TPropertyValue;

// AsEnum's number is cast with no further check, so the names must stand in the order of
// TAlignment's enumerators. A swapped pair would raise no error and would align the text to the
// wrong side.
TAlignment ReadAlignment(const TPropertyValue& v) {
    return static_cast<TAlignment>(v.AsEnum({"taLeftJustify", "taRightJustify", "taCenter"}));
}

// A form resource can give the result as a plain number or by name. A number such as 100 is passed
// on unchanged, so results outside the named ones survive. A name is turned into its place in the
// list, so the list must keep the order of the mr constants.
TModalResult ReadModalResult(const TPropertyValue& v) {
    if (v.Kind == TPropertyValue::Integer) {
        return v.AsInteger();
    }
    return v.AsEnum(
        {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo", "mrAll"});
}

// Returns a reference into v and copies nothing, so the result may be used no longer than the
// value lives. The callers here pass it straight to a load function, within the lifetime of the
// value.
const String& ReadBinary(const TPropertyValue& v) {
    if (v.Kind != TPropertyValue::Binary) {
        // Any other kind of value stops the read here, before picture or bitmap data is touched.
        // The text names what was found instead.
        throw EReadError("Binary data expected, found " + v.Describe());
    }
    return v.Text;
}

// Shared by TSpeedButton and TBitBtn, so a change to this list affects both. The names follow the
// order of TButtonLayout because the number is cast directly.
TButtonLayout ReadLayout(const TPropertyValue& v) {
    return static_cast<TButtonLayout>(
        v.AsEnum({"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}));
}

// Turns a set of names into a set type S with elements of type E. E cannot be deduced from the
// arguments, so callers spell out both types. A value without elements gives an empty set.
template <typename S, typename E>
S ReadSet(const TPropertyValue& v, std::initializer_list<const char*> names) {
    S set;
    for (int index : v.AsEnumSet(names)) {
        // Each index is the place of a name in the caller's list, so that list must match the
        // order of E just as with single enumerations.
        set.Include(static_cast<E>(index));
    }
    return set;
}

// Each entry gives a class name, the name of its base class and a chain of setters. The setters
// are captureless lambdas that receive the object and the value read, and convert it with one of
// the As or Read functions. Ignored entries name a property and supply no setter.
void RegisterStandardControls() {
    // FocusControl is a Reference and not a Property because its setter needs a pointer to another
    // component instead of a value to convert. The template argument fixes the type that the
    // setter receives.
    vcl::RegisterComponentClass<TLabel>("TLabel", "TGraphicControl")
        .Reference<TWinControl>("FocusControl",
                                [](TLabel& l, TWinControl* c) { l.SetFocusControl(c); })
        .Property("Alignment",
                  [](TLabel& l, const TPropertyValue& v) { l.SetAlignment(ReadAlignment(v)); })
        .Property(
            "Layout",
            [](TLabel& l, const TPropertyValue& v) {
                // The cast makes the order of these names part of the contract with TTextLayout.
                l.SetLayout(static_cast<TTextLayout>(v.AsEnum({"tlTop", "tlCenter", "tlBottom"})));
            })
        .Property("AutoSize",
                  [](TLabel& l, const TPropertyValue& v) { l.SetAutoSize(v.AsBoolean()); })
        .Property("ShowAccelChar",
                  [](TLabel& l, const TPropertyValue& v) { l.SetShowAccelChar(v.AsBoolean()); })
        .Property("Transparent",
                  [](TLabel& l, const TPropertyValue& v) { l.SetTransparent(v.AsBoolean()); })
        .Ignored("WordWrap");

    // TBitBtn's entry names this class as its base and lists none of these three properties
    // itself.
    vcl::RegisterComponentClass<TButton>("TButton", "TWinControl")
        .Property("Default",
                  [](TButton& b, const TPropertyValue& v) { b.SetDefault(v.AsBoolean()); })
        .Property("Cancel", [](TButton& b, const TPropertyValue& v) { b.SetCancel(v.AsBoolean()); })
        .Property("ModalResult", [](TButton& b, const TPropertyValue& v) {
            b.SetModalResult(ReadModalResult(v));
        });

    // Event takes a pointer to the member that holds the handler, so no setter lambda is needed
    // for OnChange.
    vcl::RegisterComponentClass<TEdit>("TEdit", "TWinControl")
        .Property("MaxLength",
                  [](TEdit& e, const TPropertyValue& v) { e.SetMaxLength(v.AsInteger()); })
        .Property("ReadOnly",
                  [](TEdit& e, const TPropertyValue& v) { e.SetReadOnly(v.AsBoolean()); })
        .Property("AutoSelect",
                  [](TEdit& e, const TPropertyValue& v) { e.SetAutoSelect(v.AsBoolean()); })
        .Event("OnChange", &TEdit::OnChange)
        .Ignored("AutoSize")
        .Ignored("CharCase")
        .Ignored("OEMConvert")
        .Ignored("PasswordChar");

    vcl::RegisterComponentClass<TComboBox>("TComboBox", "TWinControl")
        .Property("Style",
                  [](TComboBox& c, const TPropertyValue& v) {
                      // All five styles are listed, the owner-drawn ones included, because a
                      // name's place in the list decides the value. Leaving out one in the middle
                      // would shift those after it.
                      c.SetStyle(static_cast<TComboBoxStyle>(
                          v.AsEnum({"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                    "csOwnerDrawVariable"})));
                  })
        .Property("Items.Strings",
                  [](TComboBox& c, const TPropertyValue& v) {
                      // The list is emptied first, so the strings from the resource replace what
                      // it held. Without this, setting the property on a filled list would append:
                      // two old items and three new ones would make five.
                      c.Items()->Clear();
                      for (const String& item : v.AsStrings()) {
                          c.Items()->Add(item);
                      }
                  })
        .Property("ItemHeight",
                  [](TComboBox& c, const TPropertyValue& v) { c.SetItemHeight(v.AsInteger()); })
        .Property("ItemIndex",
                  [](TComboBox& c, const TPropertyValue& v) { c.SetItemIndex(v.AsInteger()); })
        .Property("DropDownCount",
                  [](TComboBox& c, const TPropertyValue& v) { c.SetDropDownCount(v.AsInteger()); })
        .Property("Sorted",
                  [](TComboBox& c, const TPropertyValue& v) { c.SetSorted(v.AsBoolean()); })
        .Property("MaxLength",
                  [](TComboBox& c, const TPropertyValue& v) { c.SetMaxLength(v.AsInteger()); })
        .Event("OnChange", &TComboBox::OnChange)
        .Event("OnDropDown", &TComboBox::OnDropDown);

    // Checked and State are two ways to set the same box: Checked takes a boolean, while State can
    // also express the third, grayed position.
    vcl::RegisterComponentClass<TCheckBox>("TCheckBox", "TWinControl")
        .Property("Checked",
                  [](TCheckBox& c, const TPropertyValue& v) { c.SetChecked(v.AsBoolean()); })
        .Property("State",
                  [](TCheckBox& c, const TPropertyValue& v) {
                      // The three names must keep TCheckBoxState's order, because the position
                      // found is cast to it.
                      c.SetState(static_cast<TCheckBoxState>(
                          v.AsEnum({"cbUnchecked", "cbChecked", "cbGrayed"})));
                  })
        .Property("AllowGrayed",
                  [](TCheckBox& c, const TPropertyValue& v) { c.SetAllowGrayed(v.AsBoolean()); })
        .Property("Alignment",
                  [](TCheckBox& c, const TPropertyValue& v) { c.SetAlignment(ReadAlignment(v)); });
}

void RegisterListAndPanels() {
    vcl::RegisterComponentClass<TCheckListBox>("TCheckListBox", "TCustomControl")
        .Property("Items.Strings",
                  [](TCheckListBox& l, const TPropertyValue& v) {
                      // Emptied first for the same reason as in the combo box: the strings of the
                      // resource are the whole list and not an addition to it.
                      l.Items()->Clear();
                      for (const String& item : v.AsStrings()) {
                          l.Items()->Add(item);
                      }
                  })
        .Property("ItemHeight",
                  [](TCheckListBox& l, const TPropertyValue& v) { l.SetItemHeight(v.AsInteger()); })
        .Property("Style",
                  [](TCheckListBox& l, const TPropertyValue& v) {
                      // This is a list of its own for TListBoxStyle. The combo box styles use
                      // other names and another enumeration, so the two cannot share a reader.
                      l.SetStyle(static_cast<TListBoxStyle>(
                          v.AsEnum({"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"})));
                  })
        .Property("AllowGrayed", [](TCheckListBox& l,
                                    const TPropertyValue& v) { l.SetAllowGrayed(v.AsBoolean()); })
        .Event("OnClickCheck", &TCheckListBox::OnClickCheck)
        .Event("OnDrawItem", &TCheckListBox::OnDrawItem)
        .Ignored("IntegralHeight")
        .Ignored("TabWidth")
        .Ignored("Columns");

    vcl::RegisterComponentClass<TPanel>("TPanel", "TCustomControl")
        .Property("Alignment",
                  [](TPanel& p, const TPropertyValue& v) { p.SetAlignment(ReadAlignment(v)); })
        .Property("BevelInner",
                  [](TPanel& p, const TPropertyValue& v) {
                      // BevelInner and BevelOuter both cast to TBevelCut and repeat the same four
                      // names. A change to the enumeration has to be made in both lists.
                      p.SetBevelInner(static_cast<TBevelCut>(
                          v.AsEnum({"bvNone", "bvLowered", "bvRaised", "bvSpace"})));
                  })
        .Property("BevelOuter",
                  [](TPanel& p, const TPropertyValue& v) {
                      p.SetBevelOuter(static_cast<TBevelCut>(
                          v.AsEnum({"bvNone", "bvLowered", "bvRaised", "bvSpace"})));
                  })
        .Property("BevelWidth",
                  [](TPanel& p, const TPropertyValue& v) { p.SetBevelWidth(v.AsInteger()); })
        .Property("BorderWidth",
                  [](TPanel& p, const TPropertyValue& v) { p.SetBorderWidth(v.AsInteger()); })
        .Ignored("BorderStyle")
        .Ignored("FullRepaint")
        .Ignored("Locked");

    // Shape and Style both use names that begin with bs, but each property looks only in its own
    // list. "bsLowered" is therefore a Style and matches nothing in Shape.
    vcl::RegisterComponentClass<TBevel>("TBevel", "TGraphicControl")
        .Property("Shape",
                  [](TBevel& b, const TPropertyValue& v) {
                      // Seven names in TBevelShape's order, with "bsSpacer" last. A new shape
                      // belongs where the enumeration puts it.
                      b.SetShape(static_cast<TBevelShape>(
                          v.AsEnum({"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine",
                                    "bsRightLine", "bsSpacer"})));
                  })
        .Property("Style", [](TBevel& b, const TPropertyValue& v) {
            b.SetStyle(static_cast<TBevelStyle>(v.AsEnum({"bsLowered", "bsRaised"})));
        });

    vcl::RegisterComponentClass<TImage>("TImage", "TGraphicControl")
        .Property("Picture.Data",
                  [](TImage& i, const TPropertyValue& v) {
                      // The bytes are loaded into the picture that the image already holds, so the
                      // object itself is not replaced. ReadBinary raises first when the value is
                      // not binary, which leaves the picture as it was.
                      vcl::LoadPictureData(*i.Picture(), ReadBinary(v));
                  })
        .Property("Stretch",
                  [](TImage& i, const TPropertyValue& v) { i.SetStretch(v.AsBoolean()); })
        .Property("Center", [](TImage& i, const TPropertyValue& v) { i.SetCenter(v.AsBoolean()); })
        .Property("Transparent",
                  [](TImage& i, const TPropertyValue& v) { i.SetTransparent(v.AsBoolean()); })
        .Property("AutoSize",
                  [](TImage& i, const TPropertyValue& v) { i.SetAutoSize(v.AsBoolean()); });
}

// The speed button is registered as a graphic control and the bitmap button as a kind of TButton,
// so their common properties, such as Glyph.Data, NumGlyphs and Layout, are written out twice. A
// change to one of them usually belongs in both entries.
void RegisterButtons() {
    vcl::RegisterComponentClass<TSpeedButton>("TSpeedButton", "TGraphicControl")
        .Property("Glyph.Data",
                  [](TSpeedButton& b, const TPropertyValue& v) {
                      vcl::LoadBitmapData(*b.Glyph(), ReadBinary(v));
                  })
        .Property("NumGlyphs",
                  [](TSpeedButton& b, const TPropertyValue& v) { b.SetNumGlyphs(v.AsInteger()); })
        .Property("Flat",
                  [](TSpeedButton& b, const TPropertyValue& v) { b.SetFlat(v.AsBoolean()); })
        .Property("GroupIndex",
                  [](TSpeedButton& b, const TPropertyValue& v) { b.SetGroupIndex(v.AsInteger()); })
        .Property("Down",
                  [](TSpeedButton& b, const TPropertyValue& v) { b.SetDown(v.AsBoolean()); })
        .Property("AllowAllUp",
                  [](TSpeedButton& b, const TPropertyValue& v) { b.SetAllowAllUp(v.AsBoolean()); })
        .Property("Layout",
                  [](TSpeedButton& b, const TPropertyValue& v) { b.SetLayout(ReadLayout(v)); })
        .Property("Margin",
                  [](TSpeedButton& b, const TPropertyValue& v) { b.SetMargin(v.AsInteger()); })
        .Property("Spacing",
                  [](TSpeedButton& b, const TPropertyValue& v) { b.SetSpacing(v.AsInteger()); })
        .Ignored("Transparent");

    // Default, Cancel and ModalResult are not repeated here, since the base named is TButton,
    // whose entry carries them.
    vcl::RegisterComponentClass<TBitBtn>("TBitBtn", "TButton")
        .Property("Glyph.Data",
                  [](TBitBtn& b, const TPropertyValue& v) {
                      vcl::LoadBitmapData(*b.Glyph(), ReadBinary(v));
                  })
        .Property("NumGlyphs",
                  [](TBitBtn& b, const TPropertyValue& v) { b.SetNumGlyphs(v.AsInteger()); })
        .Property("Kind",
                  [](TBitBtn& b, const TPropertyValue& v) {
                      // The number found is cast to TBitBtnKind, so "bkCustom" has to stay first
                      // and the rest in the enumeration's order.
                      b.SetKind(static_cast<TBitBtnKind>(
                          v.AsEnum({"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo",
                                    "bkClose", "bkAbort", "bkRetry", "bkIgnore", "bkAll"})));
                  })
        .Property("Layout", [](TBitBtn& b, const TPropertyValue& v) { b.SetLayout(ReadLayout(v)); })
        .Property("Margin", [](TBitBtn& b, const TPropertyValue& v) { b.SetMargin(v.AsInteger()); })
        .Property("Spacing",
                  [](TBitBtn& b, const TPropertyValue& v) { b.SetSpacing(v.AsInteger()); })
        .Ignored("Style");
}

void RegisterCommonControls() {
    // ActivePage refers to a sheet, while a sheet's PageControl refers back to the page control.
    // Both are References, so each setter is handed a typed pointer to the other component.
    vcl::RegisterComponentClass<TPageControl>("TPageControl", "TWinControl")
        .Reference<TTabSheet>("ActivePage",
                              [](TPageControl& p, TTabSheet* page) { p.SetActivePage(page); })
        .Event("OnChange", &TPageControl::OnChange)
        .Event("OnChanging", &TPageControl::OnChanging)
        .Ignored("TabPosition")
        .Ignored("MultiLine")
        .Ignored("HotTrack")
        .Ignored("TabHeight")
        .Ignored("TabWidth");

    vcl::RegisterComponentClass<TTabSheet>("TTabSheet", "TWinControl")
        .Reference<TPageControl>("PageControl",
                                 [](TTabSheet& s, TPageControl* p) { s.SetPageControl(p); })
        .Property("PageIndex",
                  [](TTabSheet& s, const TPropertyValue& v) { s.SetPageIndex(v.AsInteger()); })
        .Property("TabVisible",
                  [](TTabSheet& s, const TPropertyValue& v) { s.SetTabVisible(v.AsBoolean()); })
        .Property("ImageIndex",
                  [](TTabSheet& s, const TPropertyValue& v) { s.SetImageIndex(v.AsInteger()); });

    vcl::RegisterComponentClass<THotKey>("THotKey", "TWinControl")
        .Property("HotKey",
                  [](THotKey& h, const TPropertyValue& v) {
                      // The resource holds the key combination as one integer, which is taken over
                      // by a cast and not split into key and modifiers here.
                      h.SetHotKey(static_cast<TShortCut>(v.AsInteger()));
                  })
        .Property("InvalidKeys",
                  [](THotKey& h, const TPropertyValue& v) {
                      // A set such as [hcNone, hcShift] includes the enumerators at the first and
                      // second place of this list. The order must therefore be THKInvalidKey's.
                      h.SetInvalidKeys(ReadSet<THKInvalidKeys, THKInvalidKey>(
                          v, {"hcNone", "hcShift", "hcCtrl", "hcAlt", "hcShiftCtrl", "hcShiftAlt",
                              "hcCtrlAlt", "hcShiftCtrlAlt"}));
                  })
        .Property("Modifiers",
                  [](THotKey& h, const TPropertyValue& v) {
                      // The set works like InvalidKeys, but its elements are the single modifier
                      // keys and not combinations of them.
                      h.SetModifiers(ReadSet<THKModifiers, THKModifier>(
                          v, {"hkShift", "hkCtrl", "hkAlt", "hkExt"}));
                  })
        .Event("OnChange", &THotKey::OnChange)
        .Ignored("AutoSize");

    vcl::RegisterComponentClass<TAnimate>("TAnimate", "TWinControl")
        .Property(
            "CommonAVI",
            [](TAnimate& a, const TPropertyValue& v) {
                // The names follow TCommonAVI's order, with "aviNone" first. FileName below is a
                // separate string property with its own setter.
                a.SetCommonAVI(static_cast<TCommonAVI>(v.AsEnum(
                    {"aviNone", "aviFindFolder", "aviFindFile", "aviFindComputer", "aviCopyFiles",
                     "aviCopyFile", "aviRecycleFile", "aviEmptyRecycle", "aviDeleteFile"})));
            })
        .Property("FileName",
                  [](TAnimate& a, const TPropertyValue& v) { a.SetFileName(v.AsString()); })
        .Property("Active",
                  [](TAnimate& a, const TPropertyValue& v) { a.SetActive(v.AsBoolean()); })
        .Property("Open", [](TAnimate& a, const TPropertyValue& v) { a.SetOpen(v.AsBoolean()); })
        .Property("StartFrame",
                  [](TAnimate& a, const TPropertyValue& v) { a.SetStartFrame(v.AsInteger()); })
        .Property("StopFrame",
                  [](TAnimate& a, const TPropertyValue& v) { a.SetStopFrame(v.AsInteger()); })
        .Property("Repetitions",
                  [](TAnimate& a, const TPropertyValue& v) { a.SetRepetitions(v.AsInteger()); })
        .Property("Center",
                  [](TAnimate& a, const TPropertyValue& v) { a.SetCenter(v.AsBoolean()); })
        .Property("Transparent",
                  [](TAnimate& a, const TPropertyValue& v) { a.SetTransparent(v.AsBoolean()); })
        .Event("OnOpen", &TAnimate::OnOpen)
        .Event("OnClose", &TAnimate::OnClose)
        .Event("OnStart", &TAnimate::OnStart)
        .Event("OnStop", &TAnimate::OnStop);
}

// The initializer of this constant does the registering, so the four functions run once during
// static initialization, without a call from elsewhere. The order relative to constants of other
// source files is not fixed by the language, so the registry must be usable at its first call. If
// this object is linked from a static library, something must pull it in or the classes stay
// unregistered.
const bool registered = [] {
    RegisterStandardControls();
    RegisterListAndPanels();
    RegisterButtons();
    RegisterCommonControls();
    // The lambda needs a result so that it can initialize a constant; the work lies in the four
    // calls before it.
    return true;
}();

} // namespace
