// The README's pictures are made by docs/make-pictures from the demo; this
// runs the script with the built program and compares what it makes with
// the pictures in the repository, so a change that alters them fails here
// until they are made anew.

#include "tests/end_to_end/ProgramRun.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ReadmePicturesTest : public endtoend::TemporaryFolderTest {
protected:
    ReadmePicturesTest() : TemporaryFolderTest("pathlark-readme-pictures") {}
};

} // namespace

TEST_F(ReadmePicturesTest, TheScriptMakesThePicturesTheReadmeShows) {
    const char* source = std::getenv("PATHLARK_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path docs = fs::path(source) / "docs";
    const fs::path made = FFolder / "pictures";
    const endtoend::RunResult result = support::RunProgram(
        "/bin/sh", {(docs / "make-pictures").string(), made.string(), PATHLARK_EXECUTABLE}, FFolder,
        [] {});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> pictures = {
        "ide.svg", "open-file.svg", "configuration-custom.svg", "configuration-library.svg"};
    for (const std::string& picture : pictures) {
        ASSERT_TRUE(fs::exists(made / picture)) << picture;
        EXPECT_TRUE(endtoend::ReadFile(made / picture) == endtoend::ReadFile(docs / picture))
            << picture << " differs from the one in docs/: run docs/make-pictures";
    }
    // The screen shows the main form, the demo's text and the dialog; each
    // other picture its dialog, the configuration form its missing folders red.
    const std::string screen = endtoend::ReadFile(made / "ide.svg");
    for (const char* shown : {">Delphi 4 - Project1</text>", ">D:\\App.dpr</text>",
                              ">Greeter;</text>", ">Open File</text>"}) {
        EXPECT_NE(screen.find(shown), std::string::npos) << shown;
    }
    EXPECT_NE(endtoend::ReadFile(made / "open-file.svg").find(">Open File</text>"),
              std::string::npos);
    EXPECT_NE(endtoend::ReadFile(made / "configuration-custom.svg")
                  .find("fill=\"#ff0000\">D:\\old-units</text>"),
              std::string::npos);
    EXPECT_NE(endtoend::ReadFile(made / "configuration-library.svg")
                  .find("fill=\"#ff0000\">D:\\shared</text>"),
              std::string::npos);
}
