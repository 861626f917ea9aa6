#pragma once
// Form resources and the form loader.
//
// A form resource is text in a subset of the Delphi form-file syntax:
//
//     object OpenForm: TOpenForm
//       Caption = 'Open File'
//       Font.Style = [fsBold]
//       Hint = 'first line'#13#10 +
//         'second line'
//       object btOK: TButton
//         Left = 16
//         Default = True
//         OnClick = btOKClick
//       end
//       object ComboFile: TComboBox
//         Items.Strings = (
//           'a'
//           'b')
//       end
//     end
//
// Values: integers (also $hex), strings ('quoted', '' for a quote, #13
// character codes, pieces joined directly or with '+'), identifiers (True,
// False, alClient, clBtnFace, a component name, a handler name), sets
// ([fsBold, fsItalic]), string lists (( 'a' 'b' )) and binary data ({ hex }).
// Property names may be dotted (Font.Style, Glyph.Data); each class declares
// the names it accepts. The loader creates each nested object through the
// class registry, owned by the root, names it, nests it in the enclosing
// object (SetParentComponent), reads its properties, binds it to the root's
// field of the same name and binds event properties to the root's handlers by
// name. References to components (ActiveControl = btOK, FocusControl =
// ComboFile) are resolved once the whole resource is read; then every object
// gets Loaded(). An unknown class, property, handler or referenced component
// is an EReadError that names it.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Component.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <vector>

PATHLARK_EXCEPTION_CLASS(EReadError, EStreamError)
PATHLARK_EXCEPTION_CLASS(EResNotFound, Exception)

// Registers the form resource of a class (the build calls this for every
// NAME.dfm of the add-in with className NAME). A later registration of the
// same class replaces the earlier one.
void RegisterFormResource(const String& className, const String& text);
// The registered text, or nullptr.
const String* FindFormResource(const String& className);

namespace vcl {

struct TCaseless {
    bool operator()(const String& a, const String& b) const { return CompareText(a, b) < 0; }
};

// A property value as read from the resource.
class TPropertyValue {
public:
    enum TKind { Integer, String, Identifier, Set, List, Binary, Float };

    TKind Kind = Integer;
    ::Integer IntegerValue = 0;
    ::String Text;               // String, Identifier, Float and Binary (the hex digits)
    std::vector<::String> Items; // Set (identifiers) and List (strings)

    // The accessors raise EReadError when the value has another kind.
    ::Integer AsInteger() const;
    const ::String& AsString() const;
    bool AsBoolean() const;
    const ::String& AsIdent() const;
    const std::vector<::String>& AsSet() const;
    const std::vector<::String>& AsStrings() const;
    // Identifier that must be one of the names; answers its index.
    int AsEnum(std::initializer_list<const char*> names) const;
    // Set whose members must be among the names; answers their indexes.
    std::vector<int> AsEnumSet(std::initializer_list<const char*> names) const;
    ::String Describe() const;
};

class TFormReader;

using TPropertySetter =
    std::function<void(TComponent& instance, const TPropertyValue& value, TFormReader& reader)>;

// A component class as the loader knows it: how to make one and the
// properties it accepts (its own and its parent class's).
class TComponentClass {
public:
    TComponentClass(String name, String parentName,
                    std::function<TComponent*(TComponent* owner)> factory);

    const String& Name() const { return FName; }
    // Looked up by name when needed, so classes may register in any order.
    const TComponentClass* Parent() const;
    TComponent* Create(TComponent* owner) const;

    void AddProperty(const String& name, TPropertySetter setter);
    // Searches this class, then its parents; nullptr when none accepts it.
    const TPropertySetter* FindProperty(const String& name) const;

private:
    String FName;
    String FParentName;
    std::function<TComponent*(TComponent*)> FFactory;
    std::map<String, TPropertySetter, TCaseless> FProperties;
};

// The classes known to the loader, by name without regard to case.
TComponentClass& RegisterComponentClass(const String& name, const String& parentName,
                                        std::function<TComponent*(TComponent*)> factory);
const TComponentClass* FindComponentClass(const String& name);

// The fields and handlers a root (a form) offers to the loader by name.
class TFormBindings {
public:
    template <typename T> void BindField(const String& name, T*& field) {
        FFields[name] = [&field, name](TComponent* component) {
            T* typed = dynamic_cast<T*>(component);
            if (component && !typed) {
                throw EReadError("Field " + name + " cannot hold a " + component->ClassName());
            }
            field = typed;
        };
    }
    template <typename Event> void BindHandler(const String& name, Event handler) {
        FHandlers[name] = std::move(handler);
    }

    // Binds the field of that name, if there is one.
    void SetField(const String& name, TComponent* component) const;
    const std::any* FindHandler(const String& name) const;

private:
    std::map<String, std::function<void(TComponent*)>, TCaseless> FFields;
    std::map<String, std::any, TCaseless> FHandlers;
};

// Reads one resource into a root component.
class TFormReader {
public:
    TFormReader(TComponent* root, const TFormBindings& bindings);

    // Reads the resource text; the root's own object is the outermost one.
    void Read(const String& text);

    TComponent* Root() const { return FRoot; }
    // The handler of that name as the event type; EReadError when missing or
    // of another type.
    template <typename Event> Event Handler(const TPropertyValue& value) const {
        const String& name = value.AsIdent();
        const std::any* handler = FBindings.FindHandler(name);
        if (!handler) {
            throw EReadError("Handler " + name + " not found");
        }
        if (const Event* typed = std::any_cast<Event>(handler)) {
            return *typed;
        }
        throw EReadError("Handler " + name + " has the wrong type for this event");
    }
    // Runs the action once every object of the resource exists.
    void AddFixup(std::function<void()> action);
    // A component of the root by name, or the root itself; EReadError if none.
    TComponent* FindComponent(const String& name) const;

private:
    TComponent* FRoot;
    const TFormBindings& FBindings;
    std::vector<std::function<void()>> FFixups;
};

// Typed registration helper:
//
//     vcl::RegisterComponentClass<TButton>("TButton", "TWinControl")
//         .Property("Default", [](TButton& b, const vcl::TPropertyValue& v) {
//             b.SetDefault(v.AsBoolean()); })
//         .Event("OnClick", &TButton::OnClick)
//         .Reference<TWinControl>("FocusControl", [](TLabel& l, TWinControl* c) {...});
template <typename T> class TClassRegistration {
public:
    explicit TClassRegistration(TComponentClass& componentClass) : FClass(componentClass) {}

    TClassRegistration& Property(const String& name,
                                 std::function<void(T&, const TPropertyValue&)> setter) {
        FClass.AddProperty(name,
                           [setter](TComponent& instance, const TPropertyValue& value,
                                    TFormReader&) { setter(static_cast<T&>(instance), value); });
        return *this;
    }
    // A property that is read and not kept (design-time values).
    TClassRegistration& Ignored(const String& name) {
        FClass.AddProperty(name, [](TComponent&, const TPropertyValue&, TFormReader&) {});
        return *this;
    }
    template <typename E, typename C> TClassRegistration& Event(const String& name, E C::*member) {
        FClass.AddProperty(
            name, [member](TComponent& instance, const TPropertyValue& value, TFormReader& reader) {
                static_cast<T&>(instance).*member = reader.template Handler<E>(value);
            });
        return *this;
    }
    template <typename R>
    TClassRegistration& Reference(const String& name, std::function<void(T&, R*)> setter) {
        FClass.AddProperty(name, [setter, name](TComponent& instance, const TPropertyValue& value,
                                                TFormReader& reader) {
            const String target = value.AsIdent();
            T* object = &static_cast<T&>(instance);
            reader.AddFixup([setter, object, target, name, &reader]() {
                TComponent* component = reader.FindComponent(target);
                R* typed = dynamic_cast<R*>(component);
                if (!typed) {
                    throw EReadError("Invalid value for " + name + ": " + target + " is a " +
                                     component->ClassName());
                }
                setter(*object, typed);
            });
        });
        return *this;
    }

    TComponentClass& Class() const { return FClass; }

private:
    TComponentClass& FClass;
};

template <typename T>
TClassRegistration<T> RegisterComponentClass(const String& name, const String& parentName) {
    return TClassRegistration<T>(vcl::RegisterComponentClass(
        name, parentName, [](TComponent* owner) -> TComponent* { return new T(owner); }));
}

// Registration for a class that only declares properties (no factory).
template <typename T>
TClassRegistration<T> RegisterAbstractClass(const String& name, const String& parentName) {
    return TClassRegistration<T>(vcl::RegisterComponentClass(name, parentName, nullptr));
}

} // namespace vcl
