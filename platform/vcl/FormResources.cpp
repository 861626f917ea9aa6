#include "platform/vcl/FormResources.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

#include <cctype>
#include <unordered_map>

EReadError::~EReadError() = default;
EResNotFound::~EResNotFound() = default;

namespace {

// The map is a function-local static, built on the first call, so code that registers during
// static initialisation of another source file still finds a live map.
std::map<String, String, vcl::TCaseless>& FormResources() {
    static std::map<String, String, vcl::TCaseless> resources;
    return resources;
}

// Same construction on first use as above. A null pointer in a slot marks a name that has just
// been inserted and has no class object yet, which RegisterComponentClass relies on.
std::map<String, std::unique_ptr<vcl::TComponentClass>, vcl::TCaseless>& ComponentClasses() {
    static std::map<String, std::unique_ptr<vcl::TComponentClass>, vcl::TCaseless> classes;
    return classes;
}

} // namespace

void RegisterFormResource(const String& className, const String& text) {
    // For a name already present this assigns to the stored string, so a pointer obtained earlier
    // from FindFormResource then refers to the new text. Do not register a class again while its
    // text is being read, because the tokenizer works on that same string.
    FormResources()[className] = text;
}

// Answers a pointer into the registry, not a copy; the caller must not delete it.
const String* FindFormResource(const String& className) {
    auto& resources = FormResources();
    auto found = resources.find(className);
    return found == resources.end() ? nullptr : &found->second;
}

namespace vcl {

// ---------------------------------------------------------------------------
// Values

::Integer TPropertyValue::AsInteger() const {
    // There is no conversion from other kinds: a Float such as 1.5 is refused here. Inside this
    // class the bare names Integer and String are enumerators, which is why the types are written
    // with a leading ::.
    if (Kind != Integer) {
        throw EReadError("Integer expected, found " + Describe());
    }
    return IntegerValue;
}

const ::String& TPropertyValue::AsString() const {
    // Identifiers and floats also keep their characters in Text, so only Kind tells 'True' in
    // quotes from the word True.
    if (Kind != String) {
        throw EReadError("String expected, found " + Describe());
    }
    return Text;
}

// An identifier other than True or False falls through to the same error as a value of another
// kind, so the number 1 is not accepted as a Boolean.
bool TPropertyValue::AsBoolean() const {
    if (Kind == Identifier) {
        if (SameText(Text, "True")) {
            return true;
        }
        if (SameText(Text, "False")) {
            return false;
        }
    }
    throw EReadError("Boolean expected, found " + Describe());
}

const ::String& TPropertyValue::AsIdent() const {
    if (Kind != Identifier) {
        throw EReadError("Identifier expected, found " + Describe());
    }
    return Text;
}

const std::vector<::String>& TPropertyValue::AsSet() const {
    if (Kind != Set) {
        throw EReadError("Set expected, found " + Describe());
    }
    return Items;
}

const std::vector<::String>& TPropertyValue::AsStrings() const {
    if (Kind != List) {
        throw EReadError("String list expected, found " + Describe());
    }
    return Items;
}

// The answer is the position in the list, compared without regard to case, so the caller must list
// the names in the order of the enum's values. With bvNone, bvLowered, bvRaised, bvSpace the text
// bvRaised gives 2, which equals the enumerator in TBevelCut.
int TPropertyValue::AsEnum(std::initializer_list<const char*> names) const {
    const ::String& ident = AsIdent();
    int index = 0;
    for (const char* name : names) {
        if (SameText(name, ident)) {
            return index;
        }
        ++index;
    }
    throw EReadError("Invalid property value " + ident);
}

// Wraps each member in a temporary Identifier value so that AsEnum does the lookup and raises the
// error for an unknown name. The result keeps the order of the text and any duplicates; an empty
// set gives an empty vector.
std::vector<int> TPropertyValue::AsEnumSet(std::initializer_list<const char*> names) const {
    std::vector<int> result;
    for (const ::String& member : AsSet()) {
        TPropertyValue single;
        single.Kind = Identifier;
        single.Text = member;
        result.push_back(single.AsEnum(names));
    }
    return result;
}

::String TPropertyValue::Describe() const {
    switch (Kind) {
    case Integer:
        return "integer " + std::to_string(IntegerValue);
    case String:
        return "string '" + Text + "'";
    case Identifier:
        return "identifier " + Text;
    case Set:
        return "set";
    case List:
        return "list";
    case Binary:
        return "binary data";
    case Float:
        return "number " + Text;
    }
    return "value";
}

// ---------------------------------------------------------------------------
// Classes

TComponentClass::TComponentClass(::String name, ::String parentName,
                                 std::function<TComponent*(TComponent*)> factory)
    : FName(std::move(name)), FParentName(std::move(parentName)), FFactory(std::move(factory)) {}

// Answers nullptr both for a class without a parent name and for a parent that is not registered,
// so a missing parent silently ends the property search instead of raising an error.
const TComponentClass* TComponentClass::Parent() const {
    return FParentName.empty() ? nullptr : FindComponentClass(FParentName);
}

TComponent* TComponentClass::Create(TComponent* owner) const {
    // RegisterAbstractClass passes a null factory, which leaves the std::function empty; calling
    // it without this test would raise std::bad_function_call rather than an EReadError naming the
    // class.
    if (!FFactory) {
        throw EReadError("Cannot create an instance of the abstract class " + FName);
    }
    return FFactory(owner);
}

void TComponentClass::AddProperty(const ::String& name, TPropertySetter setter) {
    FProperties[name] = std::move(setter);
}

// The class nearest to the instance wins, so a derived class can replace or ignore a property that
// its parent accepts. The walk ends only when Parent() gives nullptr, so parent names must not
// form a cycle.
const TPropertySetter* TComponentClass::FindProperty(const ::String& name) const {
    for (const TComponentClass* c = this; c; c = c->Parent()) {
        auto found = c->FProperties.find(name);
        if (found != c->FProperties.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

// The first registration of a name fixes its parent and factory. A later call with the same name
// ignores both arguments and answers the existing class, so properties can be added from several
// places; this differs from RegisterFormResource, where the later call wins.
TComponentClass& RegisterComponentClass(const ::String& name, const ::String& parentName,
                                        std::function<TComponent*(TComponent*)> factory) {
    auto& classes = ComponentClasses();
    auto& slot = classes[name];
    if (!slot) {
        slot = std::make_unique<TComponentClass>(name, parentName, std::move(factory));
    }
    return *slot;
}

const TComponentClass* FindComponentClass(const ::String& name) {
    auto& classes = ComponentClasses();
    auto found = classes.find(name);
    return found == classes.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------------------
// Bindings

void TFormBindings::SetField(const ::String& name, TComponent* component) const {
    // A component without a matching field is normal and is skipped. When there is one, the
    // function stored by BindField checks the type and raises EReadError if the field cannot hold
    // the component.
    auto found = FFields.find(name);
    if (found != FFields.end()) {
        found->second(component);
    }
}

// The caller must know the exact event type: TFormReader::Handler casts the std::any to it, and
// std::any_cast does not convert between types.
const std::any* TFormBindings::FindHandler(const ::String& name) const {
    auto found = FHandlers.find(name);
    return found == FHandlers.end() ? nullptr : &found->second;
}

// ---------------------------------------------------------------------------
// The reader

namespace {

// Splits the resource text into tokens on demand. FPosition stands behind the peeked token while
// one is cached, so code that reads FText directly must drop the cached token first.
class TTokenizer {
public:
    explicit TTokenizer(const ::String& text) : FText(text) {}

    enum TTokenKind { End, Identifier, Integer, Float, String, Symbol, Binary };
    struct TToken {
        TTokenKind Kind = End;
        ::String Text;
        ::Integer Value = 0;
        char Symbol = 0;
        int Line = 1;
    };

    // Scans at most once until Next or ClearPeek drops the token. The reference points at FPeeked,
    // which the next scan overwrites, so copy the token before reading further.
    const TToken& Peek() {
        if (!FHasPeeked) {
            FPeeked = Scan();
            FHasPeeked = true;
        }
        return FPeeked;
    }
    TToken Next() {
        TToken token = Peek();
        FHasPeeked = false;
        return token;
    }
    [[noreturn]] void Fail(const ::String& message) {
        // Reports the line of the upcoming token, which may be below the line of the last one
        // taken. Peeking may scan, and an error raised by that scan then replaces this message.
        throw EReadError(message + " (line " + std::to_string(Peek().Line) + ")");
    }
    bool TakeSymbol(char symbol) {
        if (Peek().Kind == Symbol && Peek().Symbol == symbol) {
            Next();
            return true;
        }
        return false;
    }
    void ExpectSymbol(char symbol) {
        if (!TakeSymbol(symbol)) {
            Fail(::String("'") + symbol + "' expected");
        }
    }
    ::String ExpectIdentifier() {
        if (Peek().Kind != Identifier) {
            Fail("Identifier expected");
        }
        return Next().Text;
    }
    // Keywords are ordinary identifiers to the scanner and are recognised only where a caller
    // asks, without regard to case.
    bool PeekKeyword(const char* word) {
        return Peek().Kind == Identifier && SameText(Peek().Text, word);
    }
    // Binary data between braces: the hex digits up to '}'.
    ::String ReadBinary() {
        ::String digits;
        // Reads characters rather than tokens, because the scanner would split 0AFF into the
        // number 0 and the identifier AFF. Blanks and other characters that are not hex digits are
        // dropped, so "0A FF" gives 0AFF; line breaks are counted here because SkipBlanks does not
        // see them.
        while (FPosition < FText.size() && FText[FPosition] != '}') {
            const char c = FText[FPosition++];
            if (c == '\n') {
                ++FLine;
            }
            if (std::isxdigit(static_cast<unsigned char>(c))) {
                digits += c;
            }
        }
        if (FPosition >= FText.size()) {
            Fail("'}' expected");
        }
        ++FPosition;
        return digits;
    }
    // Forgets the cached token without moving back, so reading goes on just after it.
    void ClearPeek() { FHasPeeked = false; }

private:
    TToken Scan() {
        SkipBlanks();
        TToken token;
        // Taken after the blanks are skipped, so it is the line on which the token starts. At the
        // end of the text the token keeps its default kind, End.
        token.Line = FLine;
        if (FPosition >= FText.size()) {
            return token;
        }
        const char c = FText[FPosition];
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            token.Kind = Identifier;
            // Dots are part of the name, so Font.Style arrives as one identifier and can be looked
            // up directly as a property name.
            while (FPosition < FText.size() &&
                   (std::isalnum(static_cast<unsigned char>(FText[FPosition])) ||
                    FText[FPosition] == '_' || FText[FPosition] == '.')) {
                token.Text += FText[FPosition++];
            }
            return token;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '$') {
            return ScanNumber(token);
        }
        if (c == '\'' || c == '#') {
            token.Kind = String;
            token.Text = ScanStringPieces();
            return token;
        }
        // Any other character becomes a one-character symbol, even one the syntax has no use for;
        // the parsing code rejects it where it does not fit.
        token.Kind = Symbol;
        token.Symbol = c;
        ++FPosition;
        return token;
    }

    // Takes the token by value because Scan has already set its line. The sign comes before the
    // hex mark: $1F gives 31, and -$10 collects "-10" and converts it in base 16 to -16.
    TToken ScanNumber(TToken token) {
        ::String text;
        bool hex = false;
        if (FText[FPosition] == '-') {
            text += '-';
            ++FPosition;
        }
        if (FPosition < FText.size() && FText[FPosition] == '$') {
            hex = true;
            ++FPosition;
        }
        bool isFloat = false;
        while (FPosition < FText.size()) {
            const char d = FText[FPosition];
            if (std::isdigit(static_cast<unsigned char>(d)) ||
                (hex && std::isxdigit(static_cast<unsigned char>(d)))) {
                // In hex mode the letter e is a digit; otherwise it marks a float, which is why
                // the hex test comes first.
                text += d;
            } else if (!hex && (d == '.' || d == 'e' || d == 'E')) {
                isFloat = true;
                text += d;
            } else {
                break;
            }
            ++FPosition;
        }
        if (text.empty() || text == "-") {
            throw EReadError("Invalid number (line " + std::to_string(FLine) + ")");
        }
        token.Text = text;
        // A float is passed on as its characters only and Value stays 0, so a setter that wants
        // the number must convert Text itself.
        if (isFloat) {
            token.Kind = Float;
            return token;
        }
        token.Kind = Integer;
        token.Value = static_cast<::Integer>(std::stoll(text, nullptr, hex ? 16 : 10));
        return token;
    }

    // 'text', '' inside for a quote, #nn character codes, directly joined.
    ::String ScanStringPieces() {
        ::String result;
        // Collects pieces that touch each other into one string: 'It''s'#13#10 gives It's followed
        // by a carriage return and a line feed. A blank ends the token, so pieces further apart
        // need a '+', which ReadValue handles.
        while (FPosition < FText.size()) {
            const char c = FText[FPosition];
            if (c == '\'') {
                ++FPosition;
                for (;;) {
                    // A quoted piece must close on its own line. This reports a missing quote
                    // where it occurs and keeps FLine right, since this loop does not count line
                    // breaks.
                    if (FPosition >= FText.size() || FText[FPosition] == '\n') {
                        throw EReadError("Unterminated string (line " + std::to_string(FLine) +
                                         ")");
                    }
                    const char s = FText[FPosition++];
                    if (s == '\'') {
                        // A second quote directly after the first stands for one quote character
                        // and the string goes on; otherwise the first one closed the piece.
                        if (FPosition < FText.size() && FText[FPosition] == '\'') {
                            result += '\'';
                            ++FPosition;
                            continue;
                        }
                        break;
                    }
                    result += s;
                }
            } else if (c == '#') {
                ++FPosition;
                ::String digits;
                while (FPosition < FText.size() &&
                       std::isdigit(static_cast<unsigned char>(FText[FPosition]))) {
                    digits += FText[FPosition++];
                }
                if (digits.empty()) {
                    throw EReadError("Character code expected (line " + std::to_string(FLine) +
                                     ")");
                }
                result += static_cast<char>(std::stoi(digits));
            } else {
                break;
            }
        }
        return result;
    }

    void SkipBlanks() {
        while (FPosition < FText.size()) {
            const char c = FText[FPosition];
            if (c == '\n') {
                ++FLine;
                ++FPosition;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++FPosition;
            } else if (c == '/' && FPosition + 1 < FText.size() && FText[FPosition + 1] == '/') {
                // Stops before the line break so that the next pass of the outer loop counts it.
                while (FPosition < FText.size() && FText[FPosition] != '\n') {
                    ++FPosition;
                }
            } else {
                break;
            }
        }
    }

    // Only a reference, so the text must outlive the tokenizer and stay unchanged while it reads.
    const ::String& FText;
    std::size_t FPosition = 0;
    int FLine = 1;
    TToken FPeeked;
    bool FHasPeeked = false;
};

// Reads a property value (the tokenizer stands after '=').
TPropertyValue ReadValue(TTokenizer& tokens) {
    TPropertyValue value;
    // A copy, because the calls below scan further and overwrite the peeked token.
    const auto token = tokens.Peek();
    switch (token.Kind) {
    case TTokenizer::Integer:
        tokens.Next();
        value.Kind = TPropertyValue::Integer;
        value.IntegerValue = token.Value;
        return value;
    case TTokenizer::Float:
        tokens.Next();
        value.Kind = TPropertyValue::Float;
        value.Text = token.Text;
        return value;
    case TTokenizer::Identifier:
        tokens.Next();
        value.Kind = TPropertyValue::Identifier;
        value.Text = token.Text;
        return value;
    case TTokenizer::String: {
        tokens.Next();
        value.Kind = TPropertyValue::String;
        value.Text = token.Text;
        // The scanner skips line breaks between tokens, so a long string can continue on the next
        // line after a '+'.
        while (tokens.TakeSymbol('+')) {
            if (tokens.Peek().Kind != TTokenizer::String) {
                tokens.Fail("String expected after '+'");
            }
            value.Text += tokens.Next().Text;
        }
        return value;
    }
    case TTokenizer::Symbol:
        if (token.Symbol == '[') {
            tokens.Next();
            value.Kind = TPropertyValue::Set;
            // Tested first so that [] gives an empty set. After a comma another identifier is
            // required, so [fsBold,] is an error.
            if (!tokens.TakeSymbol(']')) {
                do {
                    value.Items.push_back(tokens.ExpectIdentifier());
                } while (tokens.TakeSymbol(','));
                tokens.ExpectSymbol(']');
            }
            return value;
        }
        if (token.Symbol == '(') {
            tokens.Next();
            value.Kind = TPropertyValue::List;
            // Items have no separator: each string token starts a new item unless a '+' joins it
            // to the one before. ('a' 'b' + 'c') gives two items, a and bc.
            while (!tokens.TakeSymbol(')')) {
                const auto item = tokens.Peek();
                if (item.Kind == TTokenizer::String) {
                    ::String text = tokens.Next().Text;
                    while (tokens.TakeSymbol('+')) {
                        if (tokens.Peek().Kind != TTokenizer::String) {
                            tokens.Fail("String expected after '+'");
                        }
                        text += tokens.Next().Text;
                    }
                    value.Items.push_back(text);
                } else if (item.Kind == TTokenizer::Integer ||
                           item.Kind == TTokenizer::Identifier) {
                    // Numbers become decimal text whatever their notation in the resource, so $10
                    // is stored as "16".
                    value.Items.push_back(item.Kind == TTokenizer::Integer
                                              ? std::to_string(tokens.Next().Value)
                                              : tokens.Next().Text);
                } else {
                    tokens.Fail("List item expected");
                }
            }
            return value;
        }
        if (token.Symbol == '{') {
            // The tokenizer has consumed '{' as the peeked symbol.
            tokens.ClearPeek();
            value.Kind = TPropertyValue::Binary;
            // Must follow ClearPeek directly: a Peek in between would take the first digits away
            // as a token.
            value.Text = tokens.ReadBinary();
            return value;
        }
        break;
    default:
        break;
    }
    // Reached at the end of the text and for a symbol that opens no value. Fail never returns, so
    // no return statement is needed.
    tokens.Fail("Property value expected");
}

} // namespace

// Keeps the root as a plain pointer and the bindings as a reference; both must outlive the reader,
// which owns neither.
TFormReader::TFormReader(TComponent* root, const TFormBindings& bindings)
    : FRoot(root), FBindings(bindings) {}

void TFormReader::AddFixup(std::function<void()> action) {
    // Fixups run in the order they were added.
    FFixups.push_back(std::move(action));
}

TComponent* TFormReader::FindComponent(const ::String& name) const {
    // The root is tested separately and first. Loaded objects are created with the root as owner
    // whatever their nesting, so one lookup on the root is enough for the rest.
    if (SameText(name, FRoot->Name())) {
        return FRoot;
    }
    if (TComponent* component = FRoot->FindComponent(name)) {
        return component;
    }
    throw EReadError("Component " + name + " not found");
}

namespace {

// State shared by the recursive calls for one resource. Loaded holds the components in the order
// they began loading: the root first, and a parent before its children.
struct TReadContext {
    TTokenizer& Tokens;
    TFormReader& Reader;
    const TFormBindings& Bindings;
    std::vector<TComponent*> Loaded;
};

void ReadObject(TReadContext& context, TComponent* parent);

// Reads up to the matching 'end', applying properties at once and in text order. A nested object
// is read completely before the properties that follow it.
void ReadBody(TReadContext& context, TComponent* instance, const TComponentClass& componentClass) {
    TTokenizer& tokens = context.Tokens;
    for (;;) {
        // Catches text that stops early and names the missing 'end' instead of a missing
        // identifier.
        if (tokens.Peek().Kind == TTokenizer::End) {
            tokens.Fail("'end' expected");
        }
        if (tokens.PeekKeyword("end")) {
            tokens.Next();
            return;
        }
        // The three keywords are treated alike: a nested inherited or inline object also creates a
        // new component.
        if (tokens.PeekKeyword("object") || tokens.PeekKeyword("inherited") ||
            tokens.PeekKeyword("inline")) {
            ReadObject(context, instance);
            continue;
        }
        const ::String property = tokens.ExpectIdentifier();
        tokens.ExpectSymbol('=');
        const TPropertyValue value = ReadValue(tokens);
        const TPropertySetter* setter = componentClass.FindProperty(property);
        // Worked out before the setter runs, so the message shows the name the component had at
        // that point.
        const ::String where = instance->Name().empty() ? instance->ClassName() : instance->Name();
        if (!setter) {
            throw EReadError("Error reading " + where + "." + property + ": Property " + property +
                             " does not exist");
        }
        // Adds the place to errors from setters: AsInteger on Left = 'x' gives "Error reading
        // btOK.Left: Integer expected, found string 'x'". Fixups run later, outside this block, so
        // their errors do not get this prefix.
        try {
            (*setter)(*instance, value, context.Reader);
        } catch (const EReadError& error) {
            throw EReadError("Error reading " + where + "." + property + ": " + error.Message());
        } catch (const Exception& error) {
            throw EReadError("Error reading " + where + "." + property + ": " + error.Message());
        }
    }
}

// A unique name for the root among its owner's components ("OpenForm_1").
::String UniqueRootName(TComponent* root, const ::String& name) {
    // The name is kept when the root has no owner, when nobody uses it, or when the component
    // found is the root itself. Otherwise suffixes are tried from 1 up, so with OpenForm and
    // OpenForm_1 taken the result is OpenForm_2.
    TComponent* owner = root->Owner();
    if (!owner || !owner->FindComponent(name) || owner->FindComponent(name) == root) {
        return name;
    }
    for (int i = 1;; ++i) {
        const ::String candidate = name + "_" + std::to_string(i);
        if (!owner->FindComponent(candidate)) {
            return candidate;
        }
    }
}

void ReadObject(TReadContext& context, TComponent* parent) {
    TTokenizer& tokens = context.Tokens;
    tokens.Next(); // object / inherited / inline
    const ::String name = tokens.ExpectIdentifier();
    tokens.ExpectSymbol(':');
    const ::String className = tokens.ExpectIdentifier();
    TComponent* root = context.Reader.Root();

    if (!parent) {
        // The root object is the form being loaded.
        const TComponentClass* componentClass = FindComponentClass(className);
        if (!componentClass) {
            // A form class need not register: its ancestors' properties serve.
            componentClass = FindComponentClass("TForm");
        }
        if (!componentClass) {
            throw EReadError("Class " + className + " not found");
        }
        root->BeginLoading();
        root->SetName(UniqueRootName(root, name));
        context.Loaded.push_back(root);
        ReadBody(context, root, *componentClass);
        return;
    }

    const TComponentClass* componentClass = FindComponentClass(className);
    if (!componentClass) {
        throw EReadError("Class " + className + " not found");
    }
    TComponent* instance = componentClass->Create(root);
    // Until the root holds it as loaded, a failure frees it here.
    ScopeGuard freeOnFailure([instance] { delete instance; });
    instance->BeginLoading();
    instance->SetName(name);
    freeOnFailure.Dismiss();
    context.Loaded.push_back(instance);
    context.Bindings.SetField(name, instance);
    instance->SetParentComponent(parent);
    ReadBody(context, instance, *componentClass);
}

} // namespace

void TFormReader::Read(const ::String& text) {
    TTokenizer tokens(text);
    TReadContext context{tokens, *this, FBindings, {}};
    if (!tokens.PeekKeyword("object") && !tokens.PeekKeyword("inherited") &&
        !tokens.PeekKeyword("inline")) {
        tokens.Fail("'object' expected");
    }
    // A failed read leaves the root loading no longer.
    ScopeGuard endRootLoading([&] {
        for (TComponent* component : context.Loaded) {
            if (component == FRoot) {
                component->EndLoading();
            }
        }
    });
    ReadObject(context, nullptr);
    if (tokens.Peek().Kind != TTokenizer::End) {
        tokens.Fail("Text after the final 'end'");
    }
    for (auto& fixup : FFixups) {
        fixup();
    }
    endRootLoading.Dismiss();
    FFixups.clear();
    for (TComponent* component : context.Loaded) {
        component->EndLoading();
    }
}

} // namespace vcl
