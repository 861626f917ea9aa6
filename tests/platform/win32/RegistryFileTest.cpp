/*
 * Checks the REGEDIT4 text in which a settings store is kept, and the loading and saving of that
 * file. SampleHive builds a hive full of awkward cases, FormatRegistryText and ParseRegistryText
 * carry it to text and back, and ExpectSameHive compares both sides with their order. Damaged and
 * oversized input goes through a session on a real file, where the error message is checked and
 * the file is looked at again afterwards. A full disk and a second writer need processes of their
 * own, so those tests fork, and the child reports its result through its exit code.
 */
#include "platform/win32/RegistryFile.h"

#include "support/TemporaryFolder.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryHive.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using win32::RegistryHive;
using win32::RegistryKey;
using Bytes = std::vector<Byte>;

// Gives each test an empty folder and the path of a store that does not exist yet. The data
// members build on one another in the order they are declared, so that order has to stay.
class RegistryFileTest : public ::testing::Test {
protected:
    // Reads in binary, so that carriage returns and zero bytes come back unchanged. A file that is
    // missing gives an empty string, just like an empty one; tests that care about the difference
    // ask for its existence.
    static String ReadFile(const String& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces whatever the file held. The stream is a temporary object, so the file is closed,
    // and its bytes are written out, by the end of the statement.
    static void WriteFile(const String& name, const String& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    std::vector<String> FolderEntries() const {
        std::vector<String> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration promises no order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    TemporaryFolder temporary{"registry-file"};
    String folder = temporary.Path();
    String path = folder + "/settings.reg";
};

// Adds the zero byte that ends REG_SZ data, so Text("") is one zero byte and not empty data.
Bytes Text(const String& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Compares values and subkeys by position, so the same content in another order fails. The two
// ASSERT lines leave this call before an index could run past the shorter list. The path grows
// with each level, and a failure deep down is reported with a trail such as
// HKCU\Software\Pathlark.
void ExpectSameKey(const RegistryKey& expected, const RegistryKey& actual, const String& path) {
    SCOPED_TRACE(path);
    EXPECT_EQ(actual.Name(), expected.Name());
    ASSERT_EQ(actual.Values().size(), expected.Values().size());
    for (std::size_t i = 0; i < expected.Values().size(); ++i) {
        EXPECT_EQ(actual.Values()[i].Name, expected.Values()[i].Name);
        EXPECT_EQ(actual.Values()[i].Type, expected.Values()[i].Type) << expected.Values()[i].Name;
        EXPECT_EQ(actual.Values()[i].Data, expected.Values()[i].Data) << expected.Values()[i].Name;
    }
    ASSERT_EQ(actual.SubKeys().size(), expected.SubKeys().size());
    for (std::size_t i = 0; i < expected.SubKeys().size(); ++i) {
        ExpectSameKey(*expected.SubKeys()[i], *actual.SubKeys()[i],
                      path + "\\" + expected.SubKeys()[i]->Name());
    }
}

// Covers the two roots that SampleHive fills. The short names only label the trace.
void ExpectSameHive(const RegistryHive& expected, const RegistryHive& actual) {
    ExpectSameKey(*expected.Root(HKEY_CURRENT_USER), *actual.Root(HKEY_CURRENT_USER), "HKCU");
    ExpectSameKey(*expected.Root(HKEY_LOCAL_MACHINE), *actual.Root(HKEY_LOCAL_MACHINE), "HKLM");
}

// A hive with every kind, escapes, a default value, empty keys and an order
// that is not alphabetical.
std::shared_ptr<RegistryHive> SampleHive() {
    auto hive = std::make_shared<RegistryHive>();
    auto section = hive->Root(HKEY_CURRENT_USER)->AddSubKey("Software")->AddSubKey("Pathlark");
    section->SetValue("Zeta", REG_SZ, Text("last name first"));
    // Quotes and backslashes in both the name and the data, as both stand between quotes in the
    // text and need escaping.
    section->SetValue("Quote \"and\" \\slash", REG_SZ, Text("C:\\Delphi 4\\\"Lib\""));
    section->SetValue("", REG_SZ, Text("the default"));
    // A DWORD is held with its lowest byte first: 0a 00 00 00 is ten and is written as
    // dword:0000000a.
    section->SetValue("Count", REG_DWORD, {0x0a, 0x00, 0x00, 0x00});
    section->SetValue("High", REG_DWORD, {0xff, 0xff, 0xff, 0xff});
    section->SetValue("Expand", REG_EXPAND_SZ, Text("%PATH%;x"));
    // Two strings, "a" and "bc", each with its own zero, and one more zero that ends the list. The
    // inner zeros must not cut the data short.
    section->SetValue("Multi", REG_MULTI_SZ, {'a', 0, 'b', 'c', 0, 0});
    Bytes longData;
    for (int i = 0; i < 100; ++i) {
        // The cast keeps the low byte: 36 * 7 is 252, and 37 * 7 is 259, which becomes 3. A
        // hundred such bytes are enough to make the hex text run over several lines.
        longData.push_back(static_cast<Byte>(i * 7));
    }
    section->SetValue("Binary", REG_BINARY, longData);
    section->SetValue("EmptyBinary", REG_BINARY, {});
    // A line break is allowed in the data, though not in a name. The two entries after it must
    // come back just as they are: text without a closing zero gets none added, and the unusual
    // kind number is kept.
    section->SetValue("Two lines", REG_SZ, Text("first\r\nsecond"));
    section->SetValue("No terminator", REG_SZ, {'a', 'b'});
    section->SetValue("Odd kind", 0x20, {1, 2});
    // An equals sign and brackets inside a quoted name must not be taken for the end of the name
    // or the start of a key.
    section->SetValue("Equals=in [name]", REG_SZ, Text(""));
    // Deleted and set again, the value moves from the first place to the last, so the order to
    // keep is that of insertion after deletes.
    section->DeleteValue("Zeta");
    section->SetValue("Zeta", REG_SZ, Text("now at the end"));
    section->AddSubKey("Empty key");
    section->AddSubKey("CustomPaths")->SetValue("%PROJECTDIR%", REG_DWORD, {1, 0, 0, 0});
    hive->Root(HKEY_CURRENT_USER)->AddSubKey("Alpha key after Software");
    hive->Root(HKEY_LOCAL_MACHINE)
        ->AddSubKey("Software")
        ->AddSubKey("Delphi")
        ->SetValue("RootDir", REG_SZ, Text("C:\\Program Files\\Delphi"));
    return hive;
}

// The hives are compared, and the text made from the parsed one as well. A freshly parsed hive
// must also count as unchanged, or merely loading a store would give a reason to save it.
TEST_F(RegistryFileTest, RoundTripKeepsEveryKeyNameKindValueAndOrder) {
    const auto hive = SampleHive();
    const String text = win32::FormatRegistryText(*hive);
    const auto parsed = win32::ParseRegistryText(text, "sample");
    ExpectSameHive(*hive, *parsed);
    EXPECT_EQ(win32::FormatRegistryText(*parsed), text);
    EXPECT_FALSE(parsed->Changed());

    // The text is plain REGEDIT4 where it can be.
    EXPECT_EQ(text.rfind("REGEDIT4\n", 0), 0u);
    // Each sample ends with a newline, so nothing may follow it on its line. In the hex(2) sample
    // the bytes are the characters of %PATH%;x and the closing 00.
    for (const char* line : {
             "[HKEY_CURRENT_USER\\Software\\Pathlark]\n",
             "\"Quote \\\"and\\\" \\\\slash\"=\"C:\\\\Delphi 4\\\\\\\"Lib\\\"\"\n",
             "@=\"the default\"\n",
             "\"Count\"=dword:0000000a\n",
             "\"Expand\"=hex(2):25,50,41,54,48,25,3b,78,00\n",
             "\"EmptyBinary\"=hex:\n",
             "[HKEY_CURRENT_USER\\Software\\Pathlark\\Empty key]\n",
             "[HKEY_LOCAL_MACHINE\\Software\\Delphi]\n",
         }) {
        EXPECT_NE(text.find(line), String::npos) << line << "\nin\n" << text;
    }
    EXPECT_NE(text.find(",\\\n  "), String::npos) << "long hex data continue on the next line";
}

// Takes in what the store's own writer need not produce: CRLF line ends, a comment line, indented
// lines, blanks between hex bytes, a dword with a single digit and a root name in lower case.
TEST_F(RegistryFileTest, ReadsTheRegistryEditorsOwnLayout) {
    const String text = "REGEDIT4\r\n\r\n"
                        "; exported\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\4.0\\Library]\r\n"
                        "\"Search Path\"=\"$(DELPHI)\\\\Lib;$(DELPHI)\\\\Bin\"\r\n"
                        "  \"Data\"=hex:01,02,\\\r\n"
                        "    03,  04\r\n"
                        "\"Flag\"=dword:1\r\n"
                        "\r\n"
                        "[hkey_local_machine\\Software]\r\n"
                        "@=\"x\"\r\n";
    const auto hive = win32::ParseRegistryText(text, "exported.reg");
    // The path is spelled differently from the file on purpose, because keys and values are found
    // without regard to case.
    auto library = hive->Find(HKEY_CURRENT_USER, "software\\borland\\delphi\\4.0\\library");
    ASSERT_TRUE(library);
    ASSERT_EQ(library->Values().size(), 3u);
    // The two backslashes in the file stand for one in the data.
    EXPECT_EQ(library->FindValue("search path")->Data, Text("$(DELPHI)\\Lib;$(DELPHI)\\Bin"));
    // The backslash at the end of the line joins it with the next, so all four bytes belong to one
    // value. The next check has dword:1 filled up to four bytes, 01 00 00 00.
    EXPECT_EQ(library->FindValue("Data")->Data, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(library->FindValue("Flag")->Data, (Bytes{1, 0, 0, 0}));
    // The @ stands for the value with the empty name.
    EXPECT_EQ(hive->Find(HKEY_LOCAL_MACHINE, "Software")->FindValue("")->Data, Text("x"));
}

TEST_F(RegistryFileTest, DamagedFileIsRefusedWithItsLineAndLeftUntouched) {
    using namespace std::string_literals;
    // The line counts from 1 and is the one the error message has to name.
    struct DamageCase {
        String text;
        int line;
    };
    auto deepKey = [](std::size_t levels) {
        String text = "REGEDIT4\n\n[HKEY_CURRENT_USER";
        for (std::size_t i = 0; i < levels; ++i) {
            text += "\\k";
        }
        return text + "]\n";
    };
    // A fault in a continued value is reported on the line where it stands, so the bad "zz" gives
    // 4, while a continuation with nothing after it gives 3. Text without a final newline counts
    // as cut off even if it looks complete, since dword:0 may be the start of a longer number. The
    // sample with a zero byte needs the s suffix, as a plain literal would end there. 513 levels
    // is one more than the 512 allowed.
    const std::vector<DamageCase> cases = {
        {"", 1},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n", 1},
        {"REGEDIT4\n\"Name\"=\"before any key\"\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A\n", 2},
        {"REGEDIT4\n[HKEY_CLASSES_ROOT\\A]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A\\\\B]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Open=\"x\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=\"bad \\n escape\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=\"x\" trailing\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=dword:123456789\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=dword:xyz\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=hex:01,02,\\\n  03,zz\n", 4},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=hex:01,\\\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=hex(q):01\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=hex:01,\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Name\"=text\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\n\ngarbage\n", 5},
        // Cut off in the middle of the last line.
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"AutoLoad\"=dword:0", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"Data\"=hex:0a", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]", 2},
        // Names the file could not hold again, and keys beyond the registry's limits.
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"two\rlines\"=\"x\"\n", 3},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A\rB]\n", 2},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"zero\0byte\"=\"x\"\n"s, 3},
        {deepKey(513), 3},
        {deepKey(200000), 3},
        {"REGEDIT4\n\n[HKEY_CURRENT_USER\\" + String(256, 'n') + "]\n", 3},
    };
    for (const auto& test : cases) {
        const String& text = test.text;
        // Cut short because the deepest key alone would fill the output with hundreds of thousands
        // of characters.
        SCOPED_TRACE(text.substr(0, 80));
        WriteFile(path, text);
        try {
            win32::RegistryFileSession session(path);
            ADD_FAILURE() << "loaded a damaged file";
        } catch (const ERegistryException& error) {
            const String message = error.Message();
            EXPECT_NE(message.find(path), String::npos) << message;
            EXPECT_NE(message.find("line " + std::to_string(test.line) + ":"), String::npos)
                << message;
        }
        // Refusing a file must not repair, empty or replace it; its owner may still want to mend
        // it by hand.
        EXPECT_EQ(ReadFile(path), text);
    }
    // The lock was given up: a good file loads afterwards.
    WriteFile(path, "REGEDIT4\n");
    win32::RegistryFileSession session(path);
    EXPECT_TRUE(session.Hive()->Root(HKEY_CURRENT_USER)->SubKeys().empty());
}

TEST_F(RegistryFileTest, AHugeFileIsRefusedAfterItsStartOrItsBoundWasRead) {
    // Sparse files: what they claim is never held in memory, and only their
    // start or the bound is read.
    constexpr off_t terabyte = off_t{1} << 40;
    // The sizes in the messages are the full ones in bytes: 1 << 40 is 1099511627776, and 33 *
    // 1024 * 1024 is 34603008. The first case has no valid header and is refused for that, not for
    // its size, so the start of the file is judged first.
    const struct {
        const char* name;
        String start;
        off_t size;
        String message;
    } cases[] = {
        {"NULs", "", terabyte, "' is damaged at line 1: the first line is not \"REGEDIT4\""},
        {"a header and NULs", "REGEDIT4\n", terabyte,
         "holds more than the 32 MiB a settings store may hold (1099511627776 bytes)"},
        {"a header and blanks", "REGEDIT4", 33 * 1024 * 1024,
         "holds more than the 32 MiB a settings store may hold (34603008 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.start);
        // This case needs real blanks, so it is written out in full; the header takes 8 of its
        // bytes. The others are stretched by truncate, and the added part reads as zeros.
        if (c.start == "REGEDIT4") {
            WriteFile(path, c.start + String(c.size - 8, ' '));
        } else {
            ASSERT_EQ(::truncate(path.c_str(), c.size), 0);
        }
        // The bound holds with and without the lock.
        for (bool locked : {false, true}) {
            try {
                win32::RegistryFileSession session(path, locked
                                                             ? win32::RegistryFileAccess::ReadWrite
                                                             : win32::RegistryFileAccess::ReadOnly);
                ADD_FAILURE() << "loaded a huge file";
            } catch (const ERegistryException& error) {
                EXPECT_NE(error.Message().find("'" + path + "'"), String::npos) << error.Message();
                EXPECT_NE(error.Message().find(c.message), String::npos) << error.Message();
            }
        }
        EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(c.size));
    }
    // A hive that would make such a file is not saved: it could not be read
    // again.
    WriteFile(path, "REGEDIT4\n");
    auto huge = SampleHive();
    // Each byte takes three characters in hex text, two digits and a comma, so 12 MiB of data
    // become at least 36 MiB of text, over the bound of 32.
    huge->Root(HKEY_CURRENT_USER)->SetValue("Padding", REG_BINARY, Bytes(12 * 1024 * 1024, 0x55));
    try {
        win32::SaveRegistryFile(*huge, path);
        ADD_FAILURE() << "saved a file too large to read";
    } catch (const ERegistryException& error) {
        EXPECT_NE(error.Message().find("more than the 32 MiB a settings store may hold"),
                  String::npos)
            << error.Message();
    }
    // The refusal comes before the old file is replaced.
    EXPECT_EQ(ReadFile(path), "REGEDIT4\n");
}

// A missing store is no error but an empty hive, and asking for a save without a change does not
// create the file.
TEST_F(RegistryFileTest, MissingFileLoadsEmptyAndIsCreatedOnTheFirstSave) {
    {
        win32::RegistryFileSession session(path);
        EXPECT_TRUE(session.Hive()->Root(HKEY_CURRENT_USER)->SubKeys().empty());
        EXPECT_FALSE(session.SaveIfChanged());
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing changed, nothing written";

        // Directs the registry calls at the session's hive, so that the key made below is a change
        // the session can see and save.
        win32::ScopedRegistryHive current(session.Hive());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Pathlark", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_TRUE(session.SaveIfChanged());
        // Saving clears the mark, so the hive counts as unchanged until the next edit.
        EXPECT_FALSE(session.Hive()->Changed());
    }
    // Every key gets a header of its own, even one without values, and a blank line goes before
    // each header.
    EXPECT_EQ(ReadFile(path), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Pathlark]\n");
    // Looked at only after the block, because the lock file lasts as long as the session.
    EXPECT_EQ(FolderEntries(), std::vector<String>{"settings.reg"}) << "the lock file is removed";
}

TEST_F(RegistryFileTest, FailedSaveLeavesTheOldFileWhole) {
    const String old = win32::FormatRegistryText(*SampleHive());
    WriteFile(path, old);
    auto bigger = SampleHive();
    // 64 KiB of padding takes the new text far past the limit set below, which is the old size
    // plus 100 bytes.
    bigger->Root(HKEY_CURRENT_USER)->SetValue("Padding", REG_BINARY, Bytes(64 * 1024, 0x55));

    // The disk fills up in the middle of the write: the process may write no
    // more than a few bytes past the old file's size.
    const pid_t child = ::fork();
    // The limit applies to a whole process, so it is set in a child; here it would also stop the
    // later writes of the test.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process. Ignored, it lets the write fail with an error,
        // which the save then has to report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{old.size() + 100, old.size() + 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Each outcome has its own exit code: 0 for the expected error with the path in it, 2 for
        // one without the path, 3 for another exception, and 1 if the save went through. With
        // _exit the child never gets back into the test framework.
        try {
            win32::SaveRegistryFile(*bigger, path);
        } catch (const ERegistryException& error) {
            ::_exit(error.Message().find(path) != String::npos ? 0 : 2);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved anyway, 2: message without the file name";
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FolderEntries(), std::vector<String>{"settings.reg"}) << "temporary file removed";

    // No folder to write into, and a hive the format cannot hold.
    EXPECT_THROW(win32::SaveRegistryFile(*bigger, folder + "/missing/settings.reg"),
                 ERegistryException);
    // This hive cannot be written because of the line break in a name, and the existing file must
    // survive that refusal too.
    auto unsavable = SampleHive();
    unsavable->Root(HKEY_CURRENT_USER)->SetValue("line\nbreak", REG_SZ, Text("x"));
    EXPECT_THROW(win32::SaveRegistryFile(*unsavable, path), ERegistryException);
    EXPECT_EQ(ReadFile(path), old);

    // Without the limit the same hive is saved and loads again whole, so the failure above came
    // from the limit and not from its content.
    win32::SaveRegistryFile(*bigger, path);
    ExpectSameHive(*bigger, *win32::LoadRegistryFile(path));
}

TEST_F(RegistryFileTest, TwoWritersKeepEachOthersChanges) {
    // Uses the name as the text too. Save does not depend on the changed mark, which this direct
    // edit leaves alone.
    auto writeValue = [](win32::RegistryFileSession& session, const char* name) {
        session.Hive()
            ->Root(HKEY_CURRENT_USER)
            ->AddSubKey("Shared")
            ->SetValue(name, REG_SZ, Text(name));
        session.Save();
    };
    WriteFile(path, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Shared]\n\"Before\"=\"kept\"\n");

    // The second writer is a process of its own. It is started first (a
    // forked child must not inherit the first writer's lock), waits until the
    // first holds its session, and then asks for its own, which it gets only
    // after the first has saved and let go.
    int ready[2];
    // The pipe carries a single byte as the starting signal. Each side closes the end it does not
    // use; with its own writing end closed, the child sees the end of the pipe if the parent goes
    // away without writing.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60); // never outlive a broken lock
        ::close(ready[1]);
        char signal = 0;
        // The read waits for the parent. A result other than 1 means no signal came, and the child
        // gives that its own exit code.
        if (::read(ready[0], &signal, 1) != 1) {
            ::_exit(2);
        }
        try {
            win32::RegistryFileSession second(path);
            writeValue(second, "Second");
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(ready[0]);
    {
        // The lock is held before the byte is sent. The other way round the child could be first,
        // and the order of the values checked at the end would depend on chance.
        win32::RegistryFileSession first(path);
        EXPECT_EQ(::write(ready[1], "x", 1), 1);
        ::close(ready[1]);
        writeValue(first, "First");
    }
    int status = 0;
    // Waiting inside the block above would leave both stuck, the child waiting for the lock and
    // the parent for the child.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const auto hive = win32::LoadRegistryFile(path);
    const auto shared = hive->Find(HKEY_CURRENT_USER, "Shared");
    ASSERT_TRUE(shared);
    std::vector<String> names;
    for (const auto& value : shared->Values()) {
        names.push_back(value.Name);
    }
    // "First" before "Second" shows that the second session read the file only after it had the
    // lock. Had it read earlier, its save would have lost "First".
    EXPECT_EQ(names, (std::vector<String>{"Before", "First", "Second"}));
}

} // namespace
