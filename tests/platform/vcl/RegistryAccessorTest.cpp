/*
 * Checks how TRegistry and TRegIniFile turn reads and writes into stored registry values. The
 * fixture holds a scoped hive that the accessors use without being handed it, so it has to exist
 * before they do. A test either writes through an accessor and inspects the kind and bytes with
 * Stored, or plants raw bytes with Store and reads them through an accessor. TRegistry keeps
 * Booleans as DWORDs and throws on other kinds, while TRegIniFile keeps them as text and falls
 * back to the caller's default. The hive's Changed flag shows whether a step wrote or flushed.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Registry.h"
#include "platform/win32/RegistryHive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<Byte>;

// Copies the list into a vector so that one comparison covers the count, the spelling and the
// order of the names.
std::vector<String> Names(const TStrings& strings) {
    std::vector<String> names;
    for (Integer i = 0; i < strings.Count(); ++i) {
        names.push_back(strings.Strings(i));
    }
    return names;
}

class AccessorTest : public ::testing::Test {
protected:
    // The stored kind and bytes of a value, read past the accessors.
    const win32::RegistryValue* Stored(const String& keyPath, const String& name,
                                       HKEY root = HKEY_CURRENT_USER) const {
        const auto key = hive.Hive().Find(root, keyPath);
        // A missing key gives null, so tests that dereference the result at once rely on the value
        // having just been written.
        return key ? key->FindValue(name) : nullptr;
    }
    void Store(const String& keyPath, const String& name, DWORD type, Bytes data) {
        auto key = hive.Hive().Root(HKEY_CURRENT_USER);
        // Walks down from the current user's root one part at a time, so "Base\\Section" takes two
        // steps. AddSubKey also has to accept a key that is there already: the Boolean tests store
        // several values under the same path.
        for (const String& part : win32::SplitRegistryPath(keyPath)) {
            key = key->AddSubKey(part);
        }
        // Kind and bytes are passed separately, so a test can build pairs the accessors would not
        // write, such as a REG_BINARY holding the bytes of a DWORD.
        key->SetValue(name, type, std::move(data));
    }

    win32::ScopedRegistryHive hive;
};

// Gives text as REG_SZ data, which includes the closing zero: "0" becomes two bytes and empty text
// becomes a single zero.
Bytes Text(const String& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

TEST_F(AccessorTest, RegistryOpensKeysFromTheRootOrTheCurrentKey) {
    TRegistry registry;
    EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
    // With no current key, a path without a leading backslash starts at the root key. A failed
    // open leaves no current key behind.
    EXPECT_FALSE(registry.OpenKey("Software\\Corvane", false));
    EXPECT_EQ(registry.CurrentKey(), nullptr);
    EXPECT_FALSE(hive.Hive().Changed()) << "opening without creation creates nothing";

    ASSERT_TRUE(registry.OpenKey("Software", true));
    // Now a key is open, so the same kind of path is taken from "Software" and the current path is
    // the two joined.
    ASSERT_TRUE(registry.OpenKey("Corvane\\Pathlark", true));
    EXPECT_EQ(registry.CurrentPath(), "Software\\Corvane\\Pathlark");
    EXPECT_TRUE(hive.Hive().Find(HKEY_CURRENT_USER, "Software\\Corvane\\Pathlark"));

    // The leading backslash goes back to the root. The current path drops it but keeps the
    // caller's spelling, hence "software" and not the stored "Software".
    ASSERT_TRUE(registry.OpenKey("\\software", false));
    EXPECT_EQ(registry.CurrentPath(), "software");
    EXPECT_TRUE(registry.KeyExists("CORVANE"));
    EXPECT_TRUE(registry.KeyExists("\\Software\\Corvane"));
    // The current key does have a "Corvane" below it, but the backslash makes the search start at
    // the root, where only "Software" exists.
    EXPECT_FALSE(registry.KeyExists("\\Corvane"));
    TStringList names;
    registry.GetKeyNames(names);
    EXPECT_EQ(Names(names), std::vector<String>{"Corvane"});

    registry.CloseKey();
    EXPECT_EQ(registry.CurrentKey(), nullptr);
    EXPECT_EQ(registry.CurrentPath(), "");
}

TEST_F(AccessorTest, RegistryBooleansAreDwordsAndOnlyDwords) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("List", true));
    registry.WriteBool("On", true);
    registry.WriteBool("Off", false);
    EXPECT_EQ(Stored("List", "On")->Type, REG_DWORD);
    // A DWORD is stored with its lowest byte first, so true is 1 followed by three zeros.
    EXPECT_EQ(Stored("List", "On")->Data, (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(Stored("List", "Off")->Data, (Bytes{0, 0, 0, 0}));
    EXPECT_TRUE(registry.ReadBool("on"));
    EXPECT_FALSE(registry.ReadBool("OFF"));

    struct WrongKind {
        const char* name;
        DWORD type;
        Bytes data;
    };
    // Several of these would make sense as a Boolean, and the binary value even has the same four
    // bytes as a stored true. The kind alone must lead to the refusal.
    const std::vector<WrongKind> cases = {
        {"ShortText", REG_SZ, Text("1")},     {"LongText", REG_SZ, Text("1234567890")},
        {"Expand", REG_EXPAND_SZ, Text("1")}, {"Binary", REG_BINARY, {1, 0, 0, 0}},
        {"Multi", REG_MULTI_SZ, {'1', 0, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Store("List", test.name, test.type, test.data);
        try {
            registry.ReadBool(test.name);
            // Reached only when ReadBool returns. ADD_FAILURE does not stop the test, so the
            // remaining kinds are still tried.
            ADD_FAILURE() << "read a Boolean from another kind";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), String("Invalid data type for '") + test.name + "'");
        }
    }
    EXPECT_THROW(registry.ReadBool("Missing"), ERegistryException);
    registry.WriteInteger("Number", -5);
    EXPECT_EQ(registry.ReadInteger("Number"), -5);
}

TEST_F(AccessorTest, RegistryListRewriteComesBackInTheNewOrder) {
    // A list is saved by deleting every value and writing one per entry.
    auto save = [](const std::vector<std::pair<String, bool>>& entries) {
        TRegistry registry;
        // ASSERT_TRUE returns from the lambda only, not from the test, and it needs the lambda to
        // return void.
        ASSERT_TRUE(registry.OpenKey("Base\\Pathlark Expert\\DisabledPaths", true));
        TStringList old;
        registry.GetValueNames(old);
        // The names were copied out first, so deleting values does not shift the list being
        // walked.
        for (Integer i = 0; i < old.Count(); ++i) {
            registry.DeleteValue(old.Strings(i));
        }
        for (const auto& [name, value] : entries) {
            registry.WriteBool(name, value);
        }
    };
    auto load = [] {
        std::vector<std::pair<String, bool>> entries;
        TRegistry registry;
        // Opens without creating, so loading before the first save gives an empty list and leaves
        // no key behind.
        if (registry.OpenKey("Base\\Pathlark Expert\\DisabledPaths", false)) {
            TStringList names;
            registry.GetValueNames(names);
            for (Integer i = 0; i < names.Count(); ++i) {
                entries.emplace_back(names.Strings(i), registry.ReadBool(names.Strings(i)));
            }
        }
        return entries;
    };
    using Entries = std::vector<std::pair<String, bool>>;
    EXPECT_EQ(load(), Entries{});
    save({{"$(DELPHI)\\Lib", true}, {"C:\\Zeta", false}, {"C:\\Alpha", true}});
    // The same three names in another order. Writing to an existing value keeps its place, so
    // without the deletions the old order would come back.
    save({{"C:\\Alpha", true}, {"$(DELPHI)\\Lib", false}, {"C:\\Zeta", true}});
    EXPECT_EQ(load(),
              (Entries{{"C:\\Alpha", true}, {"$(DELPHI)\\Lib", false}, {"C:\\Zeta", true}}));
    // Entries that differ only in case share one value, with the later Boolean.
    save({{"C:\\Lib", true}, {"C:\\Other", true}, {"c:\\LIB", false}});
    // The shared entry keeps the spelling and the place of its first write: "C:\\Lib" still stands
    // before "C:\\Other", though its Boolean came last.
    EXPECT_EQ(load(), (Entries{{"C:\\Lib", false}, {"C:\\Other", true}}));
    save({});
    EXPECT_EQ(load(), Entries{});
    EXPECT_TRUE(hive.Hive().Find(HKEY_CURRENT_USER, "Base\\Pathlark Expert\\DisabledPaths"))
        << "an empty list leaves its key";
}

TEST_F(AccessorTest, RegistryStringsValuesAndKeys) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("Base\\Pathlark Expert\\OpenHistory", true));
    EXPECT_EQ(registry.ReadString("SysUtils"), "") << "a missing value reads as empty text";
    EXPECT_FALSE(registry.ValueExists("SysUtils"));
    registry.WriteString("SysUtils", "C:\\Delphi\\Source\\");
    EXPECT_TRUE(registry.ValueExists("SYSUTILS"));
    EXPECT_EQ(Stored("Base\\Pathlark Expert\\OpenHistory", "SysUtils")->Data,
              Text("C:\\Delphi\\Source\\"));
    EXPECT_EQ(registry.ReadString("sysutils"), "C:\\Delphi\\Source\\");
    registry.WriteBool("Flag", true);
    // WriteBool stored a DWORD, and ReadString refuses that kind, although it answers a missing
    // value with empty text.
    EXPECT_THROW(registry.ReadString("Flag"), ERegistryException);
    EXPECT_TRUE(registry.DeleteValue("SysUtils"));
    EXPECT_FALSE(registry.DeleteValue("SysUtils"));

    // Opened from the current key, so this builds two more levels below OpenHistory and gives
    // DeleteKey a nested tree to remove.
    ASSERT_TRUE(registry.OpenKey("Deeper\\Still", true));
    // Without this close, "Base" would be looked for below "Still" and not found.
    registry.CloseKey();
    ASSERT_TRUE(registry.OpenKey("Base", false));
    EXPECT_TRUE(registry.DeleteKey("Pathlark Expert"));
    EXPECT_FALSE(registry.KeyExists("\\Base\\Pathlark Expert\\OpenHistory\\Deeper"));
    EXPECT_FALSE(registry.DeleteKey("\\Base\\Pathlark Expert"));
}

TEST_F(AccessorTest, RegistryReadsTheMachineRootAndFlushesWhenNotLazy) {
    // Built by hand because Store only writes below the current user's root.
    hive.Hive()
        .Root(HKEY_LOCAL_MACHINE)
        ->AddSubKey("Software")
        ->AddSubKey("Borland")
        ->SetValue("RootDir", REG_SZ, Text("C:\\Delphi"));
    TRegistry registry;
    // Gives SetRootKey an open key to close; otherwise the check for null would pass for no
    // reason.
    ASSERT_TRUE(registry.OpenKey("Software", true));
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry.CurrentKey(), nullptr) << "a new root closes the current key";
    ASSERT_TRUE(registry.OpenKey("Software\\Borland", false));
    EXPECT_EQ(registry.ReadString("RootDir"), "C:\\Delphi");

    for (bool lazy : {true, false}) {
        SCOPED_TRACE(lazy);
        registry.SetLazyWrite(lazy);
        ASSERT_TRUE(registry.OpenKey("\\Software", false));
        // The backslash matters in the first round, where "Software\\Borland" is still the current
        // key. The flag is cleared after the open, so what is measured next comes from CloseKey
        // alone.
        hive.Hive().SetChanged(false);
        registry.CloseKey();
        EXPECT_EQ(hive.Hive().Changed(), !lazy);
    }
}

TEST_F(AccessorTest, IniFileGivesDefaultsAndCreatesNothingOnRead) {
    struct Layout {
        const char* title;
        const char* key; // created below HKEY_CURRENT_USER, or none
    };
    // Each layout lets the lookup get one step further before it fails: at the base key, at the
    // section, then at the value.
    for (const Layout& layout : {Layout{"no base key", nullptr}, Layout{"no section", "Base"},
                                 Layout{"no value", "Base\\Pathlark Expert"}}) {
        SCOPED_TRACE(layout.title);
        // A hive for each round, so a key made for one layout is not there in the next.
        win32::ScopedRegistryHive fresh;
        if (layout.key) {
            TRegistry().CreateKey(layout.key);
        }
        // Creating the layout's key counts as a change too, so the flag is cleared before the
        // accessor is built. The constructor is thereby held to creating nothing as well.
        fresh.Hive().SetChanged(false);
        TRegIniFile ini("Base");
        EXPECT_EQ(ini.ReadString("Pathlark Expert", "Extensions", ".PAS;.INC"), ".PAS;.INC");
        // Asked with both defaults, so a fixed answer could not pass.
        EXPECT_TRUE(ini.ReadBool("Pathlark Expert", "AutoLoad", true));
        EXPECT_FALSE(ini.ReadBool("Pathlark Expert", "AutoLoad", false));
        EXPECT_EQ(ini.ReadInteger("Pathlark Expert", "Count", 7), 7);
        EXPECT_EQ(ini.ReadString("Library", "Search Path", ""), "");
        EXPECT_FALSE(fresh.Hive().Changed());
    }
}

TEST_F(AccessorTest, IniFileKeepsBooleansAsTextAndCreatesSectionsOnWrite) {
    {
        // This accessor goes out of scope before anything is checked, so the later reads through a
        // second one come from the hive.
        TRegIniFile ini("Software\\Borland\\Delphi\\4.0");
        ini.WriteBool("Pathlark Expert", "AutoLoad", false);
        ini.WriteBool("Pathlark Expert", "ShowMenu", true);
        ini.WriteString("Pathlark Expert", "Extensions", "");
        ini.WriteInteger("Pathlark Expert", "Count", 42);
        // An empty section name stands for the base key itself.
        ini.WriteString("", "AtBase", "x");
    }
    const String section = "Software\\Borland\\Delphi\\4.0\\Pathlark Expert";
    EXPECT_EQ(Stored(section, "AutoLoad")->Type, REG_SZ);
    EXPECT_EQ(Stored(section, "AutoLoad")->Data, Text("0"));
    EXPECT_EQ(Stored(section, "ShowMenu")->Data, Text("1"));
    // Integers are stored as text here too, unlike the DWORD that TRegistry uses for Booleans.
    EXPECT_EQ(Stored(section, "Count")->Data, Text("42"));
    EXPECT_EQ(Stored("Software\\Borland\\Delphi\\4.0", "AtBase")->Data, Text("x"));

    TRegIniFile ini("Software\\Borland\\Delphi\\4.0");
    // The defaults here are the opposite of what was stored, so falling back to them would fail.
    EXPECT_FALSE(ini.ReadBool("Pathlark Expert", "AutoLoad", true));
    EXPECT_TRUE(ini.ReadBool("pathlark expert", "showmenu", false));
    EXPECT_EQ(ini.ReadString("Pathlark Expert", "Extensions", "default"), "")
        << "a stored empty text is not missing";
    EXPECT_EQ(ini.ReadInteger("Pathlark Expert", "Count", 0), 42);
    EXPECT_EQ(ini.ReadString("", "AtBase", ""), "x");
}

TEST_F(AccessorTest, IniFileReadsBooleansFromTheStoredNumber) {
    // Each case is read with both defaults. Equal expectations mean the stored number decides;
    // true with false means the default came through, as for "yes", which holds no number.
    struct BoolCase {
        const char* title;
        DWORD type;
        Bytes data;
        bool withDefaultTrue;
        bool withDefaultFalse;
    };
    const std::vector<BoolCase> cases = {
        {"text 1", REG_SZ, Text("1"), true, true},
        {"text 0", REG_SZ, Text("0"), false, false},
        {"any number but 0", REG_SZ, Text("-2"), true, true},
        {"blanks before the number", REG_SZ, Text(" 0"), false, false},
        {"no number: the default", REG_SZ, Text("yes"), true, false},
        {"empty text: the default", REG_SZ, Text(""), true, false},
        {"a DWORD holds a number too", REG_DWORD, {0, 0, 0, 0}, false, false},
        {"another kind: the default", REG_BINARY, {1}, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.title);
        // Overwrites the same value each round, kind included.
        Store("Base\\Section", "Flag", test.type, test.data);
        TRegIniFile ini("Base");
        EXPECT_EQ(ini.ReadBool("Section", "Flag", true), test.withDefaultTrue);
        EXPECT_EQ(ini.ReadBool("Section", "Flag", false), test.withDefaultFalse);
    }
}

} // namespace
