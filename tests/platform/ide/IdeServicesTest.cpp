/*
 * Checks the services a running IDE offers to add-ins: the global ToolServices, the main form,
 * error reporting and the registered experts, along with their end at Shutdown. The fixture starts
 * one IDE per test and shuts it down afterwards, so a test may shut it down itself and look at
 * what remains. ReleaseException is tested on its own, without an IDE.
 */
#include "IdeTestFixture.h"

#include "expert/InterfaceHolder.h"
#include "platform/ide/IdeSettings.h"
#include "platform/ide/LibraryExperts.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using IdeServicesTest = IdeTestFixture;

TEST_F(IdeServicesTest, ServicesExistExactlyWhileTheIdeRuns) {
    EXPECT_EQ(ide::Ide::Current(), &Ide());
    ASSERT_NE(ToolServices, nullptr);
    // The refused second IDE must leave the running one's services in place, as the next line
    // checks.
    EXPECT_THROW(ide::Ide second, EInvalidOperation);
    EXPECT_NE(ToolServices, nullptr);
    Ide().Shutdown();
    EXPECT_EQ(ToolServices, nullptr);
    EXPECT_EQ(ide::Ide::Current(), nullptr);
    // A repeated Shutdown must do no harm; the fixture's destructor calls it once more after this.
    Ide().Shutdown();
}

TEST_F(IdeServicesTest, MainFormIsTheApplicationsAppBuilder) {
    TComponent* appBuilder = Application->FindComponent("AppBuilder");
    ASSERT_NE(appBuilder, nullptr);
    EXPECT_EQ(appBuilder, Ide().MainForm());
    EXPECT_EQ(Application->MainForm(), Ide().MainForm());
    // The item is owned by the form, so it is looked up there and not in Application.
    EXPECT_NE(appBuilder->FindComponent("ToolsOptionsItem"), nullptr);
    EXPECT_EQ(Ide().MainForm()->Menu(), Ide().MainForm()->MainMenu());
}

TEST_F(IdeServicesTest, AnswersTheBaseKeyTheProjectAndTheEditorsFiles) {
    EXPECT_EQ(ToolServices->GetBaseRegistryKey(), "Software\\Delphi\\4.0");
    EXPECT_EQ(ToolServices->GetProjectName(), "");
    Ide().SetProjectName("C:\\Src\\Project1.dpr");
    EXPECT_EQ(ToolServices->GetProjectName(), "C:\\Src\\Project1.dpr");

    // The loader compares the exact spelling, but the module lookup below succeeds in another case
    // because it searches the files already open.
    Ide().Editors().SetTextLoader([](const String& fileName) -> std::optional<String> {
        if (fileName == "C:\\Src\\Unit1.pas") {
            return String("unit Unit1;");
        }
        return std::nullopt;
    });
    EXPECT_EQ(ToolServices->GetCurrentFile(), "");
    EXPECT_TRUE(ToolServices->OpenFile("C:\\Src\\Unit1.pas"));
    EXPECT_FALSE(ToolServices->OpenFile("C:\\Src\\Missing.pas"));
    EXPECT_EQ(ToolServices->GetCurrentFile(), "C:\\Src\\Unit1.pas");
    TInterfaceHolder<TIModuleInterface> module(
        ToolServices->GetModuleInterface("c:\\src\\unit1.PAS"));
    EXPECT_TRUE(module);
    // The temporary holder turns the null pointer into false and would release an interface if one
    // did come back.
    EXPECT_FALSE(TInterfaceHolder<TIModuleInterface>(
        ToolServices->GetModuleInterface("C:\\Src\\Missing.pas")));
}

TEST_F(IdeServicesTest, RaiseExceptionIsRecordedAndPassedToTheSink) {
    std::vector<String> sunk;
    // The fixture cleared the sink; with one set, the message goes both to the list the IDE keeps
    // and to the sink.
    Ide().SetErrorSink([&sunk](const String& message) { sunk.push_back(message); });
    ToolServices->RaiseException("Something failed.");
    EXPECT_EQ(Ide().ReportedErrors(), std::vector<String>{"Something failed."});
    EXPECT_EQ(sunk, std::vector<String>{"Something failed."});
}

// An expert that counts its releases.
class CountingExpert : public TIExpert {
public:
    explicit CountingExpert(std::vector<String>& destroyed, String name)
        : FDestroyed(destroyed), FName(std::move(name)) {}
    // Adding the name on destruction makes the list show the order of the releases, not just their
    // number.
    ~CountingExpert() override { FDestroyed.push_back(FName); }
    String GetName() override { return FName; }
    String GetAuthor() override { return ""; }
    String GetComment() override { return ""; }
    String GetPage() override { return ""; }
    HICON GetGlyph() override { return nullptr; }
    TExpertStyle GetStyle() override { return esAddIn; }
    TExpertState GetState() override { return 0; }
    String GetIDString() override { return FName; }
    String GetMenuText() override { return ""; }
    void Execute() override {}

private:
    // Refers to the test's own list, which must outlive the expert.
    std::vector<String>& FDestroyed;
    String FName;
};

TEST_F(IdeServicesTest, ShutdownReleasesTheRegisteredExperts) {
    std::vector<String> destroyed;
    RegisterLibraryExpert(new CountingExpert(destroyed, "First"));
    RegisterLibraryExpert(new CountingExpert(destroyed, "Second"));
    EXPECT_EQ(ide::RegisteredExperts().size(), 2U);
    EXPECT_TRUE(destroyed.empty());
    // Called inside the test because the experts write to a local list, which would be gone by the
    // time the fixture shuts the IDE down. The experts go in reverse order of registration.
    Ide().Shutdown();
    EXPECT_EQ(destroyed, (std::vector<String>{"Second", "First"}));
    EXPECT_TRUE(ide::RegisteredExperts().empty());
}

// Outside a handler the answer is empty. Inside one, both the library's own exceptions and
// standard ones give their message, and a thrown value that is no exception object, such as 42,
// gives a fixed text.
TEST(ReleaseExceptionTest, AnswersTheMessageOfTheExceptionBeingHandled) {
    EXPECT_EQ(ReleaseException(), "");
    try {
        throw EConvertError("'x' is not a valid integer value");
    } catch (...) {
        EXPECT_EQ(ReleaseException(), "'x' is not a valid integer value");
    }
    try {
        throw std::runtime_error("from the standard library");
    } catch (...) {
        EXPECT_EQ(ReleaseException(), "from the standard library");
    }
    try {
        throw 42;
    } catch (...) {
        EXPECT_EQ(ReleaseException(), "Unknown exception");
    }
}

} // namespace
