// The loader's view of the base classes: the properties every component,
// control, windowed control, form and menu accepts in a form resource.

#include "platform/vcl/FormResources.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

using vcl::TPropertyValue;

// Builds the style set from the indices AsEnumSet gives for the listed names. An index is cast
// straight to TFontStyle, so the names must stand in the order of the enumeration; fsItalic and
// fsUnderline give indices 1 and 2, which set mask 6. A new style has to be added at the same
// position in both places.
TFontStyles ReadFontStyles(const TPropertyValue& value) {
    TFontStyles styles;
    for (int index : value.AsEnumSet({"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"})) {
        styles.Include(static_cast<TFontStyle>(index));
    }
    return styles;
}

// Accepts a colour in both forms a resource can hold, a number or a colour constant's name. The
// Color and Font.Color properties share it, so both take the same spellings.
TColor ReadColor(const TPropertyValue& value) {
    // A number is the finished colour value and is returned without a lookup or a range check.
    if (value.Kind == TPropertyValue::Integer) {
        return value.IntegerValue;
    }
    TColor color = 0;
    // A name IdentToColor does not know raises EReadError with that name in the text, so a
    // misspelled colour stops the reading instead of quietly turning into 0.
    if (!IdentToColor(value.AsIdent(), color)) {
        throw EReadError("Invalid property value " + value.AsIdent());
    }
    return color;
}

// The lambda is called at once to initialize this constant, which makes the registrations run
// during static initialization. The value is just true; the constant exists to give the call a
// place to run. Form resources must therefore not be read from another file's static initializers,
// whose order against this one is not fixed.
const bool registered = [] {
    vcl::RegisterAbstractClass<TComponent>("TComponent", "")
        .Property("Tag", [](TComponent& c, const TPropertyValue& v) { c.SetTag(v.AsInteger()); });

    // What is registered here is meant for every control, since the other control classes name
    // TControl as their parent directly or through TWinControl. The setters are the ordinary
    // public ones, so loading a value has the same side effects as assigning it, apart from what a
    // setter skips while IsLoading is true.
    vcl::RegisterAbstractClass<TControl>("TControl", "TComponent")
        .Property("Left", [](TControl& c, const TPropertyValue& v) { c.SetLeft(v.AsInteger()); })
        .Property("Top", [](TControl& c, const TPropertyValue& v) { c.SetTop(v.AsInteger()); })
        .Property("Width", [](TControl& c, const TPropertyValue& v) { c.SetWidth(v.AsInteger()); })
        .Property("Height",
                  [](TControl& c, const TPropertyValue& v) { c.SetHeight(v.AsInteger()); })
        .Property("ClientWidth",
                  [](TControl& c, const TPropertyValue& v) { c.SetClientWidth(v.AsInteger()); })
        .Property("ClientHeight",
                  [](TControl& c, const TPropertyValue& v) { c.SetClientHeight(v.AsInteger()); })
        .Property("Caption",
                  [](TControl& c, const TPropertyValue& v) { c.SetCaption(v.AsString()); })
        .Property("Text", [](TControl& c, const TPropertyValue& v) { c.SetText(v.AsString()); })
        .Property("Hint", [](TControl& c, const TPropertyValue& v) { c.SetHint(v.AsString()); })
        .Property("ShowHint",
                  [](TControl& c, const TPropertyValue& v) { c.SetShowHint(v.AsBoolean()); })
        .Property("ParentShowHint",
                  [](TControl& c, const TPropertyValue& v) { c.SetParentShowHint(v.AsBoolean()); })
        .Property("Enabled",
                  [](TControl& c, const TPropertyValue& v) { c.SetEnabled(v.AsBoolean()); })
        .Property("Visible",
                  [](TControl& c, const TPropertyValue& v) { c.SetVisible(v.AsBoolean()); })
        .Property("Align",
                  [](TControl& c, const TPropertyValue& v) {
                      // AsEnum gives the position of the name in this list and the cast makes it a
                      // TAlign, so alClient becomes 5. The list has to follow the declaration
                      // order of TAlign exactly.
                      c.SetAlign(static_cast<TAlign>(v.AsEnum(
                          {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"})));
                  })
        .Property("Color", [](TControl& c, const TPropertyValue& v) { c.SetColor(ReadColor(v)); })
        .Property("ParentColor",
                  [](TControl& c, const TPropertyValue& v) { c.SetParentColor(v.AsBoolean()); })
        .Property("ParentFont",
                  [](TControl& c, const TPropertyValue& v) { c.SetParentFont(v.AsBoolean()); })
        .Property("Font.Name",
                  [](TControl& c, const TPropertyValue& v) { c.Font()->SetName(v.AsString()); })
        .Property("Font.Height",
                  [](TControl& c, const TPropertyValue& v) { c.Font()->SetHeight(v.AsInteger()); })
        .Property("Font.Size",
                  [](TControl& c, const TPropertyValue& v) { c.Font()->SetSize(v.AsInteger()); })
        .Property("Font.Color",
                  [](TControl& c, const TPropertyValue& v) { c.Font()->SetColor(ReadColor(v)); })
        .Property(
            "Font.Style",
            [](TControl& c, const TPropertyValue& v) { c.Font()->SetStyle(ReadFontStyles(v)); })
        .Property("Font.Charset",
                  [](TControl& c, const TPropertyValue& v) {
                      // A charset may be written as a number or as a constant's name. The number
                      // goes through unchanged, which is how charsets other than the two named
                      // below can be given.
                      if (v.Kind == TPropertyValue::Integer) {
                          c.Font()->SetCharset(v.AsInteger());
                      } else {
                          // The position in the list is the charset itself: ANSI_CHARSET is 0 and
                          // DEFAULT_CHARSET is 1 in Win32. Another name cannot simply be appended,
                          // as it would get 2 whatever its real value is.
                          c.Font()->SetCharset(v.AsEnum({"ANSI_CHARSET", "DEFAULT_CHARSET"}));
                      }
                  })
        .Property("Font.Pitch",
                  [](TControl& c, const TPropertyValue& v) {
                      // Position and enumeration value must agree here too: fpFixed is third in
                      // the list and becomes 2.
                      c.Font()->SetPitch(static_cast<TFontPitch>(
                          v.AsEnum({"fpDefault", "fpVariable", "fpFixed"})));
                  })
        .Reference<TPopupMenu>("PopupMenu",
                               [](TControl& c, TPopupMenu* menu) { c.SetPopupMenu(menu); })
        .Event("OnClick", &TControl::OnClick)
        .Event("OnDblClick", &TControl::OnDblClick)
        .Event("OnMouseDown", &TControl::OnMouseDown)
        .Event("OnMouseMove", &TControl::OnMouseMove)
        .Event("OnMouseUp", &TControl::OnMouseUp)
        .Event("OnResize", &TControl::OnResize)
        // Design-time and cosmetic values without effect here.
        .Ignored("Cursor")
        .Ignored("HelpContext")
        .Ignored("Ctl3D")
        .Ignored("ParentCtl3D")
        .Ignored("DragCursor")
        .Ignored("DragMode")
        .Ignored("Constraints.MinWidth")
        .Ignored("Constraints.MinHeight");

    // Adds what needs a window with the keyboard focus: the tab order, the key events, and the
    // events for entering and leaving. A graphic control such as a label does not get these,
    // because its class is registered below TControl.
    vcl::RegisterAbstractClass<TWinControl>("TWinControl", "TControl")
        .Property("TabOrder",
                  [](TWinControl& c, const TPropertyValue& v) { c.SetTabOrder(v.AsInteger()); })
        .Property("TabStop",
                  [](TWinControl& c, const TPropertyValue& v) { c.SetTabStop(v.AsBoolean()); })
        .Event("OnKeyDown", &TWinControl::OnKeyDown)
        .Event("OnKeyPress", &TWinControl::OnKeyPress)
        .Event("OnKeyUp", &TWinControl::OnKeyUp)
        .Event("OnEnter", &TWinControl::OnEnter)
        .Event("OnExit", &TWinControl::OnExit);

    // These two add no properties of their own; they are links in the parent chain, so that a
    // class naming one of them as its parent has a registered ancestor.
    vcl::RegisterAbstractClass<TCustomControl>("TCustomControl", "TWinControl");
    vcl::RegisterAbstractClass<TGraphicControl>("TGraphicControl", "TControl");

    // The properties that belong to a form as a whole. They are attached to TCustomForm rather
    // than TForm, so another class registered below TCustomForm can share them.
    vcl::RegisterAbstractClass<TCustomForm>("TCustomForm", "TWinControl")
        .Property("BorderStyle",
                  [](TCustomForm& f, const TPropertyValue& v) {
                      // The order of the names is the order of TFormBorderStyle; bsDialog, the
                      // fourth name, becomes 3.
                      f.SetBorderStyle(static_cast<TFormBorderStyle>(
                          v.AsEnum({"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
                                    "bsSizeToolWin"})));
                  })
        .Property("BorderIcons",
                  [](TCustomForm& f, const TPropertyValue& v) {
                      // Starts from an empty set and adds the icons named, so the resource's list
                      // replaces the form's former icons as a whole. An empty list leaves the form
                      // with no border icons.
                      TBorderIcons icons;
                      for (int index :
                           v.AsEnumSet({"biSystemMenu", "biMinimize", "biMaximize", "biHelp"})) {
                          icons.Include(static_cast<TBorderIcon>(index));
                      }
                      f.SetBorderIcons(icons);
                  })
        .Property("Position",
                  [](TCustomForm& f, const TPropertyValue& v) {
                      // The names follow the order of TPosition, so poScreenCenter becomes 4.
                      f.SetPosition(static_cast<TPosition>(
                          v.AsEnum({"poDesigned", "poDefault", "poDefaultPosOnly",
                                    "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter"})));
                  })
        .Property("KeyPreview",
                  [](TCustomForm& f, const TPropertyValue& v) { f.SetKeyPreview(v.AsBoolean()); })
        .Property(
            "OldCreateOrder",
            [](TCustomForm& f, const TPropertyValue& v) { f.SetOldCreateOrder(v.AsBoolean()); })
        .Reference<TWinControl>(
            "ActiveControl",
            [](TCustomForm& f, TWinControl* control) { f.SetActiveControl(control); })
        .Reference<TMainMenu>("Menu", [](TCustomForm& f, TMainMenu* menu) { f.SetMenu(menu); })
        .Event("OnCreate", &TCustomForm::OnCreate)
        .Event("OnShow", &TCustomForm::OnShow)
        .Event("OnHide", &TCustomForm::OnHide)
        .Event("OnActivate", &TCustomForm::OnActivate)
        .Event("OnDeactivate", &TCustomForm::OnDeactivate)
        .Event("OnClose", &TCustomForm::OnClose)
        .Event("OnCloseQuery", &TCustomForm::OnCloseQuery)
        .Ignored("PixelsPerInch")
        .Ignored("TextHeight")
        .Ignored("Scaled")
        .Ignored("FormStyle")
        .Ignored("WindowState");
    vcl::RegisterAbstractClass<TForm>("TForm", "TCustomForm");

    // TMenu is the shared base of the two menu classes below and is registered as abstract,
    // whereas those two and the menu item are registered as component classes.
    vcl::RegisterAbstractClass<TMenu>("TMenu", "TComponent");
    vcl::RegisterComponentClass<TMainMenu>("TMainMenu", "TMenu");
    vcl::RegisterComponentClass<TPopupMenu>("TPopupMenu", "TMenu")
        .Property("AutoPopup",
                  [](TPopupMenu& m, const TPropertyValue& v) { m.SetAutoPopup(v.AsBoolean()); })
        .Event("OnPopup", &TPopupMenu::OnPopup);
    // A menu item hangs below TComponent, not TControl, so it inherits just Tag. Caption, Hint,
    // Enabled, Visible and OnClick are listed again for that reason, this time with TMenuItem's
    // own setters.
    vcl::RegisterComponentClass<TMenuItem>("TMenuItem", "TComponent")
        .Property("Caption",
                  [](TMenuItem& m, const TPropertyValue& v) { m.SetCaption(v.AsString()); })
        .Property("Hint", [](TMenuItem& m, const TPropertyValue& v) { m.SetHint(v.AsString()); })
        .Property("ShortCut",
                  [](TMenuItem& m, const TPropertyValue& v) {
                      // The shortcut arrives as a plain number holding the key and its modifiers
                      // together, and is narrowed to TShortCut without being taken apart.
                      m.SetShortCut(static_cast<TShortCut>(v.AsInteger()));
                  })
        .Property("Enabled",
                  [](TMenuItem& m, const TPropertyValue& v) { m.SetEnabled(v.AsBoolean()); })
        .Property("Visible",
                  [](TMenuItem& m, const TPropertyValue& v) { m.SetVisible(v.AsBoolean()); })
        .Property("Checked",
                  [](TMenuItem& m, const TPropertyValue& v) { m.SetChecked(v.AsBoolean()); })
        .Property("Default",
                  [](TMenuItem& m, const TPropertyValue& v) { m.SetDefault(v.AsBoolean()); })
        .Property("GroupIndex",
                  [](TMenuItem& m, const TPropertyValue& v) { m.SetGroupIndex(v.AsInteger()); })
        .Event("OnClick", &TMenuItem::OnClick);
    return true;
}();

} // namespace
