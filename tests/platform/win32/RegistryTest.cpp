/*
 * Exercises the Reg functions against an in-memory hive: order and spelling of names, value types,
 * error codes, deletion, measurements and the changed flag. Each test gets a new fixture, whose
 * ScopedRegistryHive makes an empty hive current, so tests do not see each other's keys. The
 * helpers Create and Open record the handles they obtain in opened, and TearDown closes them while
 * that hive still exists. A test that closes a handle itself must therefore take it out of the
 * list.
 */
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryHive.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

class RegistryTest : public ::testing::Test {
protected:
    // Also opens a key that exists already, and creates missing parents along the path. The check
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    HKEY Create(const char* path, HKEY root = HKEY_CURRENT_USER) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        opened.push_back(key);
        return key;
    }
    // Hands the result back instead of checking it, so tests can expect failures; only a handle
    // that was really opened is recorded for closing.
    LONG Open(const char* path, HKEY& key, HKEY root = HKEY_CURRENT_USER) {
        const LONG result = RegOpenKeyEx(root, path, 0, KEY_READ, &key);
        if (result == ERROR_SUCCESS) {
            opened.push_back(key);
        }
        return result;
    }
    static void SetText(HKEY key, const char* name, const String& text) {
        // The size counts the terminating zero, so "0123456789" is stored as 11 bytes. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>(text.size() + 1)),
                  ERROR_SUCCESS);
    }
    static std::vector<String> ValueNames(HKEY key) {
        std::vector<String> names;
        char name[256];
        for (DWORD i = 0;; ++i) {
            // The call takes the buffer size in this variable and returns the name's length in it,
            // without the zero. It has to be set again for each value, or a short name would leave
            // too little room for a longer one.
            DWORD length = sizeof name;
            const LONG result =
                RegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (result == ERROR_NO_MORE_ITEMS) {
                return names;
            }
            EXPECT_EQ(result, ERROR_SUCCESS);
            names.emplace_back(name, length);
        }
    }
    // The returned string ends at the first zero byte, so this suits values stored with a
    // terminator, as SetText does, and of at most 256 bytes.
    static String TextOf(HKEY key, const char* name) {
        char data[256];
        DWORD size = sizeof data;
        DWORD type = REG_NONE;
        EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ);
        return String(data);
    }
    void TearDown() override {
        for (HKEY key : opened) {
            RegCloseKey(key);
        }
    }

    // Declared before opened and destroyed after TearDown, so the handles are closed while their
    // hive is still the current one.
    win32::ScopedRegistryHive hive;
    std::vector<HKEY> opened;
};

// Each step writes ('+name'), rewrites ('=name') or deletes ('-name') a value.
struct OrderCase {
    const char* title;
    std::vector<String> steps;
    std::vector<String> expected;
};

TEST_F(RegistryTest, ValuesEnumerateInCreationOrder) {
    // Enumeration follows creation, and only deletion gives up a place. With a, b and c present,
    // deleting a leaves b and c, and adding it again gives b, c, a; rewriting a instead leaves a,
    // b, c.
    const std::vector<OrderCase> cases = {
        {"creation order, not sorted", {"+c", "+a", "+b"}, {"c", "a", "b"}},
        {"a deleted value leaves the others in place",
         {"+a", "+b", "+c", "-b", "+d"},
         {"a", "c", "d"}},
        {"rewriting keeps the place", {"+a", "+b", "+c", "=a"}, {"a", "b", "c"}},
        {"deleting and re-adding moves to the end",
         {"+a", "+b", "+c", "-a", "+a"},
         {"b", "c", "a"}},
        {"a list rewritten in a new order",
         {"+x", "+y", "+z", "-x", "-y", "-z", "+z", "+x", "+y"},
         {"z", "x", "y"}},
        {"names differing in case share one value, first spelling kept",
         {"+SysUtils", "+Classes", "=SYSUTILS"},
         {"SysUtils", "Classes"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.title);
        // Creating the key first lets the deletion succeed in the first case too, where nothing
        // exists yet. The second Create then starts each case with an empty key, while root still
        // refers to the deleted one.
        HKEY root = Create("Software\\Order");
        ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Order"), ERROR_SUCCESS);
        HKEY key = Create("Software\\Order");
        for (const String& step : test.steps) {
            const String name = step.substr(1);
            if (step[0] == '-') {
                ASSERT_EQ(RegDeleteValue(key, name.c_str()), ERROR_SUCCESS);
            } else {
                // Both '+' and '=' end in the same call, since setting a value creates or rewrites
                // it. The step itself serves as the data, so a rewrite stores something different.
                SetText(key, name.c_str(), step);
            }
        }
        EXPECT_EQ(ValueNames(key), test.expected);
        // The old handle reports the deletion even though a key with the same path exists again;
        // handles are bound to the key, not to its path.
        EXPECT_EQ(RegQueryValueEx(root, "x", nullptr, nullptr, nullptr, nullptr),
                  ERROR_KEY_DELETED);
    }
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirSpelling) {
    HKEY key = Create("Software\\Corvane");
    SetText(key, "SysUtils", "C:\\first");
    SetText(key, "sysutils", "C:\\second");
    EXPECT_EQ(ValueNames(key), std::vector<String>{"SysUtils"});
    EXPECT_EQ(TextOf(key, "SYSUTILS"), "C:\\second");

    HKEY again = nullptr;
    ASSERT_EQ(Open("SOFTWARE\\corvane", again), ERROR_SUCCESS);
    EXPECT_EQ(TextOf(again, "sysUtils"), "C:\\second");
    char name[64];
    DWORD length = sizeof name;
    // Software is the only key under this root. It keeps the spelling it was created with,
    // although it has since been opened as SOFTWARE.
    ASSERT_EQ(RegEnumKeyEx(HKEY_CURRENT_USER, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(String(name), "Software");
    DWORD disposition = 0;
    HKEY created = nullptr;
    // Called directly because Create does not pass on the disposition. Starting from 0, the
    // variable shows that the call itself reported an existing key.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\CORVANE", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &created, &disposition),
              ERROR_SUCCESS);
    opened.push_back(created);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
}

TEST_F(RegistryTest, EveryKindKeepsItsTypeAndBytes) {
    struct KindCase {
        const char* name;
        DWORD type;
        Bytes data;
    };
    const std::vector<KindCase> cases = {
        {"Text", REG_SZ, {'a', 'b', 0}},
        {"Expand", REG_EXPAND_SZ, {'%', 'X', '%', 0}},
        {"Number", REG_DWORD, {0x0a, 0, 0, 0x80}},
        {"Binary", REG_BINARY, {0, 0xff, 0x10}},
        {"Multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
        {"Empty", REG_BINARY, {}},
    };
    HKEY key = Create("Kinds");
    // All values are written before the first is read, so a write that disturbed an earlier value
    // would be noticed.
    for (const auto& test : cases) {
        ASSERT_EQ(RegSetValueEx(key, test.name, 0, test.type, test.data.data(),
                                static_cast<DWORD>(test.data.size())),
                  ERROR_SUCCESS);
    }
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        DWORD type = REG_NONE;
        DWORD size = 0;
        // Without a data buffer the call succeeds and reports the type and the size needed.
        ASSERT_EQ(RegQueryValueEx(key, test.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, test.type);
        ASSERT_EQ(size, test.data.size());
        // The spare byte gives even the empty value a real buffer to read into. If the call
        // reported one byte too many, the 0xEE would stay after the resize and the comparison
        // would fail.
        Bytes data(size + 1, 0xEE);
        DWORD room = static_cast<DWORD>(data.size());
        ASSERT_EQ(RegQueryValueEx(key, test.name, nullptr, &type, data.data(), &room),
                  ERROR_SUCCESS);
        data.resize(room);
        EXPECT_EQ(data, test.data);
    }
}

TEST_F(RegistryTest, ErrorCodes) {
    HKEY key = Create("Errors");
    SetText(key, "Long", "0123456789");
    HKEY missing = nullptr;
    EXPECT_EQ(Open("Errors\\Missing", missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(key, "Missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(key, "Missing"), ERROR_FILE_NOT_FOUND);

    BYTE small[4];
    DWORD size = sizeof small;
    EXPECT_EQ(RegQueryValueEx(key, "Long", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    // On ERROR_MORE_DATA the size becomes the one required: ten digits and the zero, although the
    // buffer holds four bytes.
    EXPECT_EQ(size, 11u);
    char name[3];
    DWORD length = sizeof name;
    EXPECT_EQ(RegEnumValue(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    // The length is set anew since the failed call may have altered it. Index 1 is past the only
    // value, and that is reported even though the buffer is small.
    length = sizeof name;
    EXPECT_EQ(RegEnumValue(key, 1, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);

    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // The handle is closed already, so TearDown must not close it a second time.
    opened.clear();
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(key, "Long", nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    // An empty path stands for the root itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, DeletingAKeyDeletesItsSubkeys) {
    Create("Base\\Section\\List\\Deep");
    // This handle stays open across the deletion of its parent key and is used below to check what
    // it reports afterwards.
    HKEY list = Create("Base\\Section\\List");
    SetText(list, "Entry", "1");
    Create("Base\\Other");
    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "base\\SECTION"), ERROR_SUCCESS);

    HKEY key = nullptr;
    EXPECT_EQ(Open("Base\\Section", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open("Base\\Section\\List\\Deep", key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open("Base\\Other", key), ERROR_SUCCESS);
    // A handle to a deleted key reports the deletion instead of its old data.
    EXPECT_EQ(RegQueryValueEx(list, "Entry", nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueEx(list, "Entry", 0, REG_SZ, nullptr, 0), ERROR_KEY_DELETED);
    // Re-creating the key gives a new, empty key.
    HKEY again = Create("Base\\Section\\List");
    EXPECT_TRUE(ValueNames(again).empty());
}

TEST_F(RegistryTest, QueryInfoCountsAndMeasures) {
    HKEY key = Create("Info");
    Create("Info\\Sub");
    Create("Info\\LongerSub");
    SetText(key, "Name", "12345");
    SetText(key, "", "");
    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxName = 0, maxData = 0;
    // Name lengths leave out the terminator and data sizes include it: LongerSub gives 9, Name
    // gives 4, and "12345" gives 6. The default value counts as a value although its name is
    // empty.
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                              &values, &maxName, &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(maxSubKey, 9u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 4u);
    EXPECT_EQ(maxData, 6u);
}

TEST_F(RegistryTest, ChangedFlagFollowsWritesOnly) {
    EXPECT_FALSE(hive.Hive().Changed());
    HKEY key = Create("Flag");
    EXPECT_TRUE(hive.Hive().Changed());
    SetText(key, "Value", "x");
    // Creating the key and setting its value marked the hive, so the flag is cleared before the
    // part that only reads.
    hive.Hive().SetChanged(false);

    HKEY read = nullptr;
    ASSERT_EQ(Open("Flag", read), ERROR_SUCCESS);
    TextOf(read, "Value");
    ValueNames(read);
    Create("Flag");
    EXPECT_FALSE(hive.Hive().Changed()) << "reading or opening an existing key changes nothing";

    // The order matters: the value must still exist when it is deleted, and the key goes after it.
    // The flush uses the root because Flag is gone by then, and it marks the hive as changed
    // although it stores nothing new.
    const std::vector<std::function<LONG()>> writes = {
        [&] { return RegSetValueEx(key, "Value", 0, REG_SZ, nullptr, 0); },
        [&] { return RegDeleteValue(key, "Value"); },
        [&] { return RegDeleteKey(HKEY_CURRENT_USER, "Flag"); },
        [&] { return RegFlushKey(HKEY_CURRENT_USER); },
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE(i);
        // Cleared before each call, so the flag must come from that call and not from the one
        // before.
        hive.Hive().SetChanged(false);
        ASSERT_EQ(writes[i](), ERROR_SUCCESS);
        EXPECT_TRUE(hive.Hive().Changed());
    }
}

TEST_F(RegistryTest, RootsAreSeparateAndFollowTheCurrentHive) {
    SetText(Create("Shared", HKEY_LOCAL_MACHINE), "RootDir", "C:\\Delphi");
    HKEY key = nullptr;
    EXPECT_EQ(Open("Shared", key), ERROR_FILE_NOT_FOUND);
    HKEY machine = nullptr;
    ASSERT_EQ(Open("Shared", machine, HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
    {
        // Becomes the current hive for this scope only, so the same path is not found in it; when
        // the scope ends, the fixture's hive is current again and the last Open succeeds.
        win32::ScopedRegistryHive other;
        HKEY none = nullptr;
        EXPECT_EQ(Open("Shared", none, HKEY_LOCAL_MACHINE), ERROR_FILE_NOT_FOUND);
        // A handle opened before stays bound to its own hive.
        EXPECT_EQ(TextOf(machine, "RootDir"), "C:\\Delphi");
    }
    HKEY back = nullptr;
    EXPECT_EQ(Open("Shared", back, HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

} // namespace
