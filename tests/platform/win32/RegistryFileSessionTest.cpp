// The settings store under hard conditions: large keys, names it could not
// write back, links and special files, a reader beside a writer, a lock
// holder that stopped and a save killed half-way. Other processes are real
// processes (fork); nothing here depends on how long anything takes.

#include "platform/win32/RegistryFile.h"

#include "support/TemporaryFolder.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using win32::RegistryFileAccess;
using win32::RegistryFileSession;
using win32::RegistryHive;
using Bytes = std::vector<Byte>;

// Gives the text as REG_SZ data, with its closing zero byte: Text("x") is {'x', 0}. Comparisons
// against it therefore check the terminator too.
Bytes Text(const String& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Gives each test a folder of its own with the path of a store in it. The store does not exist
// until a test writes it, so a test can also plant something else there, such as a link.
class RegistryFileSessionTest : public ::testing::Test {
protected:
    static String ReadFile(const String& name) { return support::ReadFile(name); }
    static void WriteFile(const String& name, const String& text) {
        support::WriteFile(name, text);
    }
    // The order in which a directory is iterated is unspecified, so the names are sorted to be
    // comparable. Names with a leading dot are listed as well, which is how a lock or temporary
    // file left behind shows up.
    std::vector<String> FolderEntries() const {
        std::vector<String> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Edits the key directly and not through the registry calls, so it marks the hive as changed
    // itself. AddSubKey gives the existing "Shared" key where the store has one, and the values
    // already in it stay.
    static void SetValue(RegistryFileSession& session, const String& name, const String& text) {
        session.Hive()
            ->Root(HKEY_CURRENT_USER)
            ->AddSubKey("Shared")
            ->SetValue(name, REG_SZ, Text(text));
        session.Hive()->SetChanged(true);
    }
    // Tells whether a store was replaced even when its text is the same, since a new file put in
    // its place has another inode. lstat looks at the name itself and does not follow a link.
    static ino_t Inode(const String& name) {
        struct stat status {};
        EXPECT_EQ(::lstat(name.c_str(), &status), 0) << name;
        return status.st_ino;
    }

    // Members are initialised in the order they are declared: the folder is taken from the
    // temporary one and the path from the folder, so these three must stay in this order.
    TemporaryFolder temporary{"registry-session"};
    String folder = temporary.Path();
    String path = folder + "/settings.reg";
    // Laid out just as the store writes it. The test of an unchanged store counts on that, because
    // there the newly formatted text has to equal this one.
    const String stored = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Shared]\n\"Old\"=\"kept\"\n";
};

// A child process that runs `body` and then stops itself; the parent gets it
// once it has stopped. The child is killed when the holder goes.
class StoppedChild {
public:
    // The child never returns from this constructor: it stays stopped until it is killed, or
    // leaves through _exit. Otherwise a second copy of the test program would run on through the
    // remaining tests.
    template <typename Body> explicit StoppedChild(Body body) {
        FPid = ::fork();
        if (FPid == 0) {
            ::alarm(120); // never outlive a broken test
            body();
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        // WUNTRACED makes waitpid answer when the child stops and not only when it ends. The
        // parent thus goes on exactly when the body has done its work, without sleeping. A child
        // that exits instead is reported as a failure.
        int status = 0;
        if (FPid < 0 || ::waitpid(FPid, &status, WUNTRACED) != FPid || !WIFSTOPPED(status)) {
            ADD_FAILURE() << "the child did not stop";
        }
    }
    ~StoppedChild() { Kill(); }
    void Kill() {
        // The check covers a failed fork and a second call, both of which have -1 here; kill with
        // -1 would signal every process this one may signal. SIGKILL also ends a stopped process,
        // and the wait after it means the child is gone when this returns.
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            int status = 0;
            ::waitpid(FPid, &status, 0);
            FPid = -1;
        }
    }
    pid_t Pid() const { return FPid; }

private:
    pid_t FPid = -1;
};

// Keeps a plain list beside the key as a model of what it should hold, and compares names and
// order at the end. Of 3000 values 1000 are deleted and one is added again, so 2001 remain.
TEST_F(RegistryFileSessionTest, ManyValuesKeepTheirOrderThroughDeletesAndRewrites) {
    RegistryHive hive;
    auto key = hive.Root(HKEY_CURRENT_USER)->AddSubKey("Big");
    std::vector<String> expected;
    for (int i = 0; i < 3000; ++i) {
        key->SetValue("Value" + std::to_string(i), REG_DWORD, {1, 0, 0, 0});
        expected.push_back("Value" + std::to_string(i));
    }
    // Delete every third value, rewrite others in their place (another
    // spelling of the name keeps the stored one) and add new ones.
    for (int i = 0; i < 3000; i += 3) {
        // The two spellings show that names are matched without regard to case. The second call
        // answers false because the first has already removed the value.
        EXPECT_TRUE(key->DeleteValue("VALUE" + std::to_string(i)));
        EXPECT_FALSE(key->DeleteValue("value" + std::to_string(i)));
    }
    // Skips the five letters of "Value" to get at the number: "Value3" gives 3 and goes, "Value4"
    // gives 4 and stays.
    std::erase_if(expected, [](const String& name) { return std::stoi(name.substr(5)) % 3 == 0; });
    // This value still exists, so it keeps its place and its stored spelling "Value1". "Value0" on
    // the next line was deleted before, so it counts as new and goes to the end.
    key->SetValue("value1", REG_SZ, Text("rewritten"));
    key->SetValue("Value0", REG_SZ, Text("new at the end"));
    expected.push_back("Value0");
    EXPECT_EQ(key->FindValue("VALUE1")->Data, Text("rewritten"));
    EXPECT_EQ(key->FindValue("VALUE3"), nullptr);

    std::vector<String> names;
    for (const auto& value : key->Values()) {
        names.push_back(value.Name);
    }
    EXPECT_EQ(names, expected);
    // Lookups still find every value after the deleted slots were dropped.
    for (const String& name : expected) {
        ASSERT_NE(key->FindValue(name), nullptr) << name;
    }
    EXPECT_EQ(key->FindValue("value0")->Data, Text("new at the end"));
}

// While `current` lives, the registry calls work on its hive, so the test can look at directly
// what a call did or did not make.
TEST_F(RegistryFileSessionTest, NamesTheStoreCannotHoldAreRefusedByTheRegistryCalls) {
    win32::ScopedRegistryHive current;
    String deep;
    // Each level takes two characters, "k" and a backslash, so a cut at 2 * n characters gives a
    // path of n levels. The whole string is one level deeper than allowed.
    for (std::size_t i = 0; i < win32::MaxKeyDepth + 1; ++i) {
        deep += "k\\";
    }
    // One path for each rule: no line feed, no carriage return, no name of 256 characters, no path
    // beyond the depth limit. The first three begin with a valid "Software", which must not be
    // left behind when a later part is refused.
    const std::vector<String> keyPaths = {"Software\\two\nlines", "Software\\carriage\rreturn",
                                          "Software\\" + String(256, 'n'), deep};
    for (const String& keyPath : keyPaths) {
        SCOPED_TRACE(keyPath.substr(0, 40));
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_INVALID_PARAMETER);
        EXPECT_TRUE(current.Hive().Root(HKEY_CURRENT_USER)->SubKeys().empty()) << "made nothing";
        // A refused call must not mark the hive either, or it would bring about a save with
        // nothing to save.
        EXPECT_FALSE(current.Hive().Changed());
    }
    // The depth counts from the root, also through an opened key.
    HKEY middle = nullptr;
    // 1000 characters are 500 levels. From there 12 more reach 512, which is accepted, and 13
    // reach 513, which is refused, although the path handed to the second call is short in itself.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, deep.substr(0, 2 * 500).c_str(), 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &middle, nullptr),
              ERROR_SUCCESS);
    HKEY below = nullptr;
    EXPECT_EQ(RegCreateKeyEx(middle, deep.substr(0, 2 * 12).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &below, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(below);
    EXPECT_EQ(RegCreateKeyEx(middle, deep.substr(0, 2 * 13).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &below, nullptr),
              ERROR_INVALID_PARAMETER);

    const char text[] = "x";
    EXPECT_EQ(
        RegSetValueEx(middle, "line\nbreak", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 2),
        ERROR_INVALID_PARAMETER);
    // Asking for such a name is no invalid call, only a search without a result, since no value
    // can have that name.
    EXPECT_EQ(RegQueryValueEx(middle, "line\nbreak", nullptr, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(middle);
    // What the calls accepted can be written and read back.
    const String written = win32::FormatRegistryText(current.Hive());
    // Formatting, parsing and formatting again must give the same text, here with a key at the
    // greatest depth.
    EXPECT_EQ(win32::FormatRegistryText(*win32::ParseRegistryText(written, "text")), written);
}

TEST_F(RegistryFileSessionTest, AnUnchangedStoreIsNotWrittenAgain) {
    WriteFile(path, stored);
    const ino_t before = Inode(path);
    {
        RegistryFileSession session(path);
        // Deleted and written again as it was: the text is the same.
        auto shared = session.Hive()->Find(HKEY_CURRENT_USER, "Shared");
        // SetValue marks the hive as changed, yet SaveIfChanged answers false: the mark alone does
        // not lead to a write when the text comes out the same.
        shared->DeleteValue("Old");
        SetValue(session, "Old", "kept");
        EXPECT_FALSE(session.SaveIfChanged());
    }
    EXPECT_EQ(Inode(path), before) << "the store was rewritten";
    EXPECT_EQ(ReadFile(path), stored);
    {
        RegistryFileSession session(path);
        // The counterpart: a real difference in the text is written, so the false above does not
        // come from a session that never saves.
        SetValue(session, "Old", "changed");
        EXPECT_TRUE(session.SaveIfChanged());
    }
    EXPECT_NE(ReadFile(path).find("\"Old\"=\"changed\""), String::npos);
}

TEST_F(RegistryFileSessionTest, ASymbolicLinkIsWrittenThrough) {
    std::filesystem::create_directories(folder + "/real");
    const String target = folder + "/real/target.reg";
    WriteFile(target, stored);
    // A relative target counts from the folder of the link, not from the working directory of the
    // process, so a save has to resolve it that way.
    const std::vector<String> links = {target, "real/target.reg"}; // absolute, relative
    for (const String& linkTarget : links) {
        SCOPED_TRACE(linkTarget);
        // Removes only the link. The target keeps what the round before has written.
        std::filesystem::remove(path);
        std::filesystem::create_symlink(linkTarget, path);
        {
            RegistryFileSession session(path);
            EXPECT_NE(session.Hive()->Find(HKEY_CURRENT_USER, "Shared"), nullptr);
            SetValue(session, "Through", linkTarget);
            EXPECT_TRUE(session.SaveIfChanged());
        }
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link was replaced";
        EXPECT_NE(ReadFile(target).find("\"Through\"=\"" + linkTarget + "\""), String::npos);
        // Neither a lock nor a temporary file may stay beside the link once the session is closed.
        EXPECT_EQ(FolderEntries(), (std::vector<String>{"real", "settings.reg"}));
    }
}

// A plain open of a FIFO for reading waits until someone writes to it, and /dev/zero never comes
// to an end. A session that did not check the kind of file first could hang here instead of
// failing.
TEST_F(RegistryFileSessionTest, AnythingButARegularFileIsRefused) {
    const String fifo = folder + "/fifo.reg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const String directory = folder + "/directory.reg";
    std::filesystem::create_directories(directory);
    const String linkToFifo = folder + "/link.reg";
    std::filesystem::create_symlink(fifo, linkToFifo);
    for (const String& store : {fifo, directory, linkToFifo, String("/dev/zero")}) {
        for (const auto access : {RegistryFileAccess::ReadOnly, RegistryFileAccess::ReadWrite}) {
            SCOPED_TRACE(store);
            try {
                RegistryFileSession session(store, access);
                ADD_FAILURE() << "opened a store that is no regular file";
            } catch (const ERegistryException& error) {
                EXPECT_NE(error.Message().find("not a regular file"), String::npos)
                    << error.Message();
                // The message names the store as the caller gave it; for the link that is the
                // link's own path.
                EXPECT_NE(error.Message().find(store), String::npos) << error.Message();
            }
        }
    }
}

// The lock is a hidden file beside the store, so something else may already stand under its name.
// Each case plants one such thing and expects an error that says what it is, with nothing written
// through it.
TEST_F(RegistryFileSessionTest, TheLockFollowsNoLinkAndTakesOnlyARegularFile) {
    WriteFile(path, stored);
    const String lock = folder + "/.settings.reg.lock";
    const String victim = folder + "/victim.txt";
    const struct {
        const char* name;
        std::function<void()> plant;
        const char* message;
    } cases[] = {
        {"a link to a file", [&] { std::filesystem::create_symlink(victim, lock); },
         "is a symbolic link, which the lock does not follow"},
        {"a link to nothing", [&] { std::filesystem::create_symlink(folder + "/made.txt", lock); },
         "is a symbolic link, which the lock does not follow"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew before each case, so that the check after it sees only what this case did.
        WriteFile(victim, "keep me\n");
        c.plant();
        try {
            RegistryFileSession session(path);
            ADD_FAILURE() << "locked through " << c.name;
        } catch (const ERegistryException& error) {
            EXPECT_NE(error.Message().find("Cannot lock registry file '" + path + "': " + lock),
                      String::npos)
                << error.Message();
            EXPECT_NE(error.Message().find(c.message), String::npos) << error.Message();
        }
        EXPECT_EQ(ReadFile(victim), "keep me\n");
        // Creating a file through a dangling link would make its target, so this name must still
        // be free.
        EXPECT_FALSE(std::filesystem::exists(folder + "/made.txt"));
        EXPECT_EQ(ReadFile(path), stored);
        // Takes away the link or the FIFO itself and leaves the victim alone, which clears the
        // name for the next case.
        std::filesystem::remove(lock);
    }
    // With the lock path clear again, the store is locked as usual.
    RegistryFileSession session(path);
    EXPECT_TRUE(std::filesystem::is_regular_file(lock));
}

TEST_F(RegistryFileSessionTest, TheStoresFolderIsMadeAndAFailureNamesTheFolderAndWhy) {
    {
        // Three levels of folders are missing. They have to be there before the lock, which lies
        // in the same folder as the store.
        RegistryFileSession session(folder + "/a/b/c/settings.reg");
        SetValue(session, "Name", "x");
        EXPECT_TRUE(session.SaveIfChanged());
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/a/b/c/settings.reg"));

    WriteFile(folder + "/file", "in the way");
    try {
        RegistryFileSession session(folder + "/file/sub/settings.reg");
        ADD_FAILURE() << "locked a store below a file";
    } catch (const ERegistryException& error) {
        // The quotes on both sides matter: the message has to name the very part of the path that
        // is a file, not the longer path below it.
        EXPECT_NE(error.Message().find("'" + folder + "/file'"), String::npos) << error.Message();
        EXPECT_NE(error.Message().find("in the way"), String::npos) << error.Message();
    }
}

// A reader may save although it holds no lock, but only while the file is still the one it has
// read. The first half changes the file in between, the second half does not.
TEST_F(RegistryFileSessionTest, AReaderTakesNoLockAndSavesOnlyOverTheVersionItRead) {
    WriteFile(path, stored);
    {
        RegistryFileSession reader(path, RegistryFileAccess::ReadOnly);
        EXPECT_FALSE(reader.Locked());
        // A writer works at the same time.
        {
            RegistryFileSession writer(path);
            SetValue(writer, "Writer", "first");
            writer.Save();
        }
        SetValue(reader, "Reader", "second");
        // The reader's hive was loaded before the writer saved. Writing it now would drop the
        // "Writer" value, so the save throws.
        EXPECT_THROW(reader.SaveIfChanged(), ERegistryException);
    }
    const String text = ReadFile(path);
    EXPECT_NE(text.find("\"Writer\"=\"first\""), String::npos) << "the writer's change was lost";
    EXPECT_EQ(text.find("Reader"), String::npos);
    {
        // A session opened after that save has read the current file, and the same change goes
        // through.
        RegistryFileSession reader(path, RegistryFileAccess::ReadOnly);
        SetValue(reader, "Reader", "second");
        EXPECT_TRUE(reader.SaveIfChanged());
    }
    EXPECT_NE(ReadFile(path).find("\"Reader\"=\"second\""), String::npos);
    EXPECT_EQ(FolderEntries(), std::vector<String>{"settings.reg"});
}

TEST_F(RegistryFileSessionTest, AStoppedLockHolderIsNamedAndTheWaitGivesUp) {
    WriteFile(path, stored);
    // The session is made with new and never deleted, so the child still holds the lock when it
    // stops. A local object would release it at the end of the body.
    StoppedChild holder([this] { new RegistryFileSession(path); });
    EXPECT_EQ(FolderEntries(), (std::vector<String>{".settings.reg.lock", "settings.reg"}));

    std::vector<String> notices;
    win32::RegistryLockWait wait;
    // With both times at zero the session gives its notice and gives up without any real waiting.
    // Exactly one notice is expected.
    wait.NoticeAfterSeconds = 0;
    wait.GiveUpAfterSeconds = 0;
    wait.Notice = [&notices](const String& message) { notices.push_back(message); };
    const String pid = "process " + std::to_string(holder.Pid());
    try {
        RegistryFileSession writer(path, RegistryFileAccess::ReadWrite, wait);
        ADD_FAILURE() << "got a lock that a stopped process holds";
    } catch (const ERegistryException& error) {
        EXPECT_NE(error.Message().find(pid), String::npos) << error.Message();
        EXPECT_NE(error.Message().find(path), String::npos) << error.Message();
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(pid), String::npos) << notices[0];
    EXPECT_NE(notices[0].find("waiting"), String::npos) << notices[0];

    // Reading needs no lock.
    RegistryFileSession reader(path, RegistryFileAccess::ReadOnly);
    EXPECT_NE(reader.Hive()->Find(HKEY_CURRENT_USER, "Shared"), nullptr);

    // Once the holder is gone its lock file is taken over and then removed.
    holder.Kill();
    {
        // This wait also gives up at once, so it succeeds only because Kill returned after the
        // holder had ended.
        RegistryFileSession writer(path, RegistryFileAccess::ReadWrite, wait);
        SetValue(writer, "After", "x");
        writer.Save();
    }
    EXPECT_EQ(FolderEntries(), std::vector<String>{"settings.reg"});
    EXPECT_NE(ReadFile(path).find("\"Old\"=\"kept\""), String::npos);
}

TEST_F(RegistryFileSessionTest, AKilledSaveLeavesTheOldStoreAndTheNextSaveRemovesItsTemporaryFile) {
    WriteFile(path, stored);
    String previousTemporary;
    for (int kill = 0; kill < 3; ++kill) {
        SCOPED_TRACE(kill);
        // The child stops once its new text is written and synced, just
        // before it would replace the store, and is killed there. Each save
        // first removes what the killed one before it left.
        StoppedChild saver([this] {
            // Set in the child alone; after the fork the parent has its own copy and its saves are
            // not stopped. The child stops inside Save here and never reaches the stop at the end
            // of its body.
            win32::SaveObserver() = [](const String&) { ::raise(SIGSTOP); };
            RegistryFileSession session(path);
            SetValue(session, "Lost", String(10000, 'x'));
            session.Save();
        });
        saver.Kill();
        EXPECT_EQ(ReadFile(path), stored);
        const auto entries = FolderEntries();
        // The killed save leaves its lock file and its temporary file next to the store. There are
        // three entries in every round and not one more each time, which shows that the older
        // temporary file was removed.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0], ".settings.reg.lock");
        EXPECT_EQ(entries[1].rfind(".settings.reg.tmp-", 0), 0u) << entries[1];
        // A different name proves that this is the file of the current save and not the one left
        // by the round before.
        EXPECT_NE(entries[1], previousTemporary);
        previousTemporary = entries[1];
    }
    // A user's own file of a similar name is no temporary file.
    WriteFile(folder + "/.settings.reg.backup", "mine");
    {
        RegistryFileSession session(path);
        SetValue(session, "Saved", "x");
        session.Save();
    }
    // The completed save has cleared away the last temporary file and its lock, and only the exact
    // pattern of its own names: the backup file stays.
    EXPECT_EQ(FolderEntries(), (std::vector<String>{".settings.reg.backup", "settings.reg"}));
    EXPECT_NE(ReadFile(path).find("\"Saved\"=\"x\""), String::npos);
}

} // namespace
