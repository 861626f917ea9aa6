// A session of the command: the file system and the settings store it
// installs for the IDE, and what a session that cannot start leaves.

#include "cli/Session.h"

#include "platform/ide/Ide.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/win32/MemoryVolume.h"
#include "platform/win32/RegistryHive.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(SessionTest, ASessionThatFailsToStartLeavesTheFileSystemAndTheStoreAsTheyWere) {
    TemporaryFolder folder("pathlark_session");
    win32::MemoryVolume volume;
    rtl::ScopedFileSystem installed(volume);
    const auto hive = std::make_shared<win32::RegistryHive>();
    const auto previousHive = win32::SetCurrentRegistryHive(hive);
    {
        // Another IDE runs in the process: the session's own cannot start,
        // which it finds once it installed its file system and its store.
        ide::Ide running([](const String& path) { return path; });
        cli::GlobalOptions options;
        options.RegistryFile = (folder.Root() / "store.reg").string();
        try {
            cli::Session session(options, false);
            ADD_FAILURE() << "the session started beside a running IDE";
        } catch (const EInvalidOperation& error) {
            EXPECT_EQ(error.Message(), "The IDE is already running");
        }
        EXPECT_EQ(&rtl::CurrentFileSystem(), &volume);
        EXPECT_EQ(win32::CurrentRegistryHive().get(), hive.get());
        running.Shutdown();
    }
    win32::SetCurrentRegistryHive(previousHive);
}

} // namespace
