// The store of a program that runs for long: it merges its changes onto
// what other commands saved meanwhile, reads the file again when it changed,
// and holds the lock only while it writes.

#include "platform/win32/SharedRegistryFile.h"

#include "support/TemporaryFolder.h"

#include "platform/rtl/Exceptions.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>

namespace {

using win32::FormatRegistryText;
using win32::ParseRegistryText;
using win32::RegistryFileAccess;
using win32::RegistryFileSession;
using win32::SharedRegistryFile;

String Store(const String& body) {
    return "REGEDIT4\n\n" + body;
}

// The store's text as the file holds it.
String Formatted(const String& body) {
    return FormatRegistryText(*ParseRegistryText(Store(body), "expected"));
}

// What another command's save brings, what the long-running program changed
// from the version it had read, and the store afterwards.
struct MergeCase {
    const char* name;
    String read;      // the version the program read
    String changedTo; // the program's hive afterwards
    String saved;     // what another command saved meanwhile
    String merged;
};

class MergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTest, ChangesAreAppliedOntoTheStoreAsItStands) {
    const MergeCase& c = GetParam();
    const auto read = ParseRegistryText(Store(c.read), "read");
    const auto changed = ParseRegistryText(Store(c.changedTo), "changed");
    const auto saved = ParseRegistryText(Store(c.saved), "saved");
    win32::ApplyRegistryChanges(*saved, win32::RegistryChanges(*read, *changed));
    EXPECT_EQ(Formatted(c.merged), FormatRegistryText(*saved));
}

INSTANTIATE_TEST_SUITE_P(
    SharedRegistryFile, MergeTest,
    ::testing::Values(
        MergeCase{"NewValueBesideAnotherCommandsNewValue",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\"Mine\"=\"m\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\"Theirs\"=\"t\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\"Theirs\"=\"t\"\n\"Mine\"=\"m\"\n\n"},
        MergeCase{"ChangedValueKeepsItsPlace",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\"B\"=\"2\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"new\"\n\"B\"=\"2\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\"B\"=\"theirs\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"new\"\n\"B\"=\"theirs\"\n\n"},
        MergeCase{"AValueOfAnotherKindIsAChange", "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=dword:00000001\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=dword:00000001\n\n"},
        MergeCase{"DeletedValueOnlyThatOne", "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\"B\"=\"2\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"B\"=\"2\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\"B\"=\"2\"\n\"C\"=\"3\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"B\"=\"2\"\n\"C\"=\"3\"\n\n"},
        MergeCase{"UnchangedValuesAreNotPutBack", "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\n", "[HKEY_CURRENT_USER\\H]\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\n"},
        MergeCase{
            "NewKeyWithItsValues", "[HKEY_CURRENT_USER\\H]\n\n",
            "[HKEY_CURRENT_USER\\H]\n\n[HKEY_CURRENT_USER\\H\\New]\n\"V\"=\"v\"\n\n",
            "[HKEY_CURRENT_USER\\H]\n\"T\"=\"t\"\n\n",
            "[HKEY_CURRENT_USER\\H]\n\"T\"=\"t\"\n\n[HKEY_CURRENT_USER\\H\\New]\n\"V\"=\"v\"\n\n"},
        MergeCase{
            "RemovedKeyGoesWhateverItHoldsNow",
            "[HKEY_CURRENT_USER\\H]\n\n[HKEY_CURRENT_USER\\H\\Old]\n\"V\"=\"v\"\n\n",
            "[HKEY_CURRENT_USER\\H]\n\n",
            "[HKEY_CURRENT_USER\\H]\n\n[HKEY_CURRENT_USER\\H\\Old]\n\"V\"=\"v\"\n\"W\"=\"w\"\n\n",
            "[HKEY_CURRENT_USER\\H]\n\n"},
        MergeCase{"AValueIntoAKeyAnotherCommandRemoved",
                  "[HKEY_CURRENT_USER\\H]\n\n[HKEY_CURRENT_USER\\H\\K]\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\n[HKEY_CURRENT_USER\\H\\K]\n\"V\"=\"v\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\n[HKEY_CURRENT_USER\\H\\K]\n\"V\"=\"v\"\n\n"},
        MergeCase{"NamesCompareWithoutRegardToCase", "[HKEY_CURRENT_USER\\H]\n\"Name\"=\"1\"\n\n",
                  "[HKEY_CURRENT_USER\\H]\n\"Name\"=\"2\"\n\n",
                  "[HKEY_CURRENT_USER\\h]\n\"NAME\"=\"1\"\n\n",
                  "[HKEY_CURRENT_USER\\h]\n\"NAME\"=\"2\"\n\n"}),
    [](const ::testing::TestParamInfo<MergeCase>& param) { return String(param.param.name); });

class SharedRegistryFileTest : public ::testing::Test {
    support::TemporaryFolder temporary{"pathlark-shared-store"};

protected:
    String path = temporary.Path() + "/registry.reg";

    // Another command's session on the store, holding its lock while it lives.
    static win32::RegistryLockWait NoWait() {
        win32::RegistryLockWait wait;
        wait.GiveUpAfterSeconds = 0;
        return wait;
    }
    void SaveAsAnotherCommand(const String& name, const String& text) {
        RegistryFileSession other(path, RegistryFileAccess::ReadWrite, NoWait());
        SetText(*other.Hive(), name, text);
        other.Save();
    }
    static void SetText(win32::RegistryHive& hive, const String& name, const String& text) {
        std::vector<Byte> data(text.begin(), text.end());
        data.push_back(0);
        hive.Root(HKEY_CURRENT_USER)->AddSubKey("H")->SetValue(name, REG_SZ, data);
        hive.SetChanged(true);
    }
    String FileText() const { return support::ReadFile(path); }
};

TEST_F(SharedRegistryFileTest, TheLockIsHeldOnlyWhileWriting) {
    support::WriteFile(path, Store("[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\n"));
    SharedRegistryFile shared(path, NoWait());
    // Another command takes the lock at once, before and after a commit.
    EXPECT_NO_THROW(RegistryFileSession(path, RegistryFileAccess::ReadWrite, NoWait()));
    SetText(*shared.Hive(), "B", "2");
    EXPECT_TRUE(shared.CommitChanges());
    EXPECT_NO_THROW(RegistryFileSession(path, RegistryFileAccess::ReadWrite, NoWait()));

    // While another command holds it, an unchanged hive commits nothing and
    // does not wait; a changed one fails and keeps its change for later.
    RegistryFileSession holder(path, RegistryFileAccess::ReadWrite, NoWait());
    shared.Hive()->SetChanged(true);
    EXPECT_FALSE(shared.CommitChanges());
    SetText(*shared.Hive(), "C", "3");
    EXPECT_THROW(shared.CommitChanges(), ERegistryException);
    holder.Close();
    EXPECT_TRUE(shared.CommitChanges());
    EXPECT_EQ(Formatted("[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\"B\"=\"2\"\n\"C\"=\"3\"\n"),
              FileText());
}

TEST_F(SharedRegistryFileTest, AChangeOnDiskIsReadAgainWithPendingChangesKept) {
    SharedRegistryFile shared(path, NoWait()); // no file yet
    EXPECT_FALSE(shared.ReloadIfChangedOnDisk());
    SaveAsAnotherCommand("Theirs", "t");
    SetText(*shared.Hive(), "Mine", "m");
    ASSERT_TRUE(shared.ReloadIfChangedOnDisk());
    EXPECT_EQ(Formatted("[HKEY_CURRENT_USER\\H]\n\"Theirs\"=\"t\"\n\"Mine\"=\"m\"\n"),
              FormatRegistryText(*shared.Hive()));
    EXPECT_FALSE(shared.ReloadIfChangedOnDisk());
    // Its own write is no change to read again.
    EXPECT_TRUE(shared.CommitChanges());
    EXPECT_FALSE(shared.ReloadIfChangedOnDisk());
    EXPECT_EQ(FormatRegistryText(*shared.Hive()), FileText());
    // Rewound to a copy taken earlier: what changed after it is not
    // written, what changed before it is.
    SetText(*shared.Hive(), "Kept", "k");
    const auto earlier = win32::CopyRegistryHive(*shared.Hive());
    SetText(*shared.Hive(), "Dropped", "d");
    SetText(*shared.Hive(), "Mine", "changed");
    shared.Rewind(*earlier);
    EXPECT_TRUE(shared.CommitChanges());
    EXPECT_EQ(
        Formatted("[HKEY_CURRENT_USER\\H]\n\"Theirs\"=\"t\"\n\"Mine\"=\"m\"\n\"Kept\"=\"k\"\n"),
        FileText());
}

TEST_F(SharedRegistryFileTest, ADamagedFileOnDiskLeavesTheHiveAsItWas) {
    support::WriteFile(path, Store("[HKEY_CURRENT_USER\\H]\n\"A\"=\"1\"\n\n"));
    SharedRegistryFile shared(path, NoWait());
    const String before = FormatRegistryText(*shared.Hive());
    support::WriteFile(path, "REGEDIT4\n\n[HKEY_CURRENT_USER\\H]\n\"A\"=\"cut");
    EXPECT_THROW(shared.ReloadIfChangedOnDisk(), ERegistryException);
    EXPECT_EQ(before, FormatRegistryText(*shared.Hive()));
    // Said once, not again until the file changes.
    EXPECT_FALSE(shared.ReloadIfChangedOnDisk());
}

} // namespace
