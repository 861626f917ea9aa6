// Runs `pathlark --picture` from the built program and reads the pictures
// back: each caption and text of the dialogs' layouts stands inside its
// control, a missing folder is red, a disabled button is drawn disabled and
// the focused control is marked.

#include "tests/end_to_end/ProgramRun.h"
#include "tests/end_to_end/SvgReader.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using endtoend::ReadFile;
using endtoend::ReadSvgPicture;
using endtoend::RunResult;
using endtoend::SvgPicture;
using endtoend::SvgText;
using endtoend::WindowsPath;
namespace fs = std::filesystem;

constexpr int CellHeight = 13;

struct Bounds {
    int left, top, width, height;
};

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

class PictureCommandTest : public endtoend::TemporaryFolderTest {
protected:
    PictureCommandTest()
        : TemporaryFolderTest("pathlark-picture"), FStore(FFolder / "registry.reg") {}

    // Runs in the temporary folder; `environment` changes the new process
    // first.
    RunResult Pathlark(
        std::vector<std::string> arguments, const std::function<void()>& environment = [] {}) {
        arguments.insert(arguments.begin(), {"--registry", FStore.string()});
        const fs::path folder = FFolder;
        return RunProgram(std::move(arguments), [&folder, &environment] {
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            environment();
        });
    }

    // A converter of our own first on PATH, as rsvg-convert is called: it
    // copies the SVG document to the PNG's name after a pause, long enough
    // for runs started together to overlap.
    std::function<void()> WithCopyingConverter() {
        const fs::path bin = FFolder / "bin";
        fs::create_directories(bin);
        std::ofstream(bin / "rsvg-convert") << "#!/bin/sh\n# rsvg-convert -o OUT IN\n"
                                               "sleep 0.2\ncat \"$3\" > \"$2\"\n";
        fs::permissions(bin / "rsvg-convert", fs::perms::owner_all);
        return [bin] {
            const char* path = std::getenv("PATH");
            setenv("PATH", (bin.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        };
    }
    // The names in the temporary folder that a picture's writing may leave.
    std::vector<std::string> WorkLeftovers() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(FFolder)) {
            if (entry.path().filename().string().find(".pathlark") != std::string::npos) {
                left.push_back(entry.path().filename().string());
            }
        }
        return left;
    }

    SvgPicture Picture(const std::string& name) const {
        return ReadSvgPicture(ReadFile(FFolder / name));
    }

    void WriteStore(const std::string& body) {
        std::ofstream(FStore, std::ios::binary) << "REGEDIT4\n\n" << body;
    }

    fs::path FStore;
};

// The one text equal to `text`, which must lie wholly inside the bounds, in
// the dialog font or one of the given character height (its cell 2 higher).
void ExpectTextInside(const SvgPicture& picture, const std::string& text, Bounds bounds,
                      int fontSize = 11) {
    const std::vector<SvgText> found = picture.TextsEqualTo(text);
    ASSERT_EQ(found.size(), 1u) << "\"" << text << "\"";
    const SvgText& shown = found.front();
    EXPECT_GE(shown.left, bounds.left) << text;
    EXPECT_LE(shown.left + shown.width, bounds.left + bounds.width) << text;
    EXPECT_GE(shown.top, bounds.top) << text;
    EXPECT_LE(shown.top + fontSize + 2, bounds.top + bounds.height) << text;
    EXPECT_EQ(shown.fontSize, fontSize) << text;
}

// The caption's accelerator is underlined: one pixel high, one character
// wide, one pixel below the baseline, in the text's colour.
void ExpectUnderlined(const SvgPicture& picture, const std::string& text) {
    const std::vector<SvgText> found = picture.TextsEqualTo(text);
    ASSERT_EQ(found.size(), 1u) << text;
    const SvgText& shown = found.front();
    int underlines = 0;
    for (const endtoend::SvgRect& rect : picture.rects) {
        if (rect.height == 1 && rect.y == shown.top + endtoend::PictureAscent + 1 &&
            rect.x >= shown.left && rect.x + rect.width <= shown.left + shown.width &&
            rect.width >= 2 && rect.width <= 11 && rect.fill == shown.fill) {
            ++underlines;
        }
    }
    EXPECT_EQ(underlines, 1) << text;
}

// Whether one of the converters the program tries is on the machine and
// turns an SVG document into a PNG file.
bool ConverterWorks(const fs::path& folder) {
    const fs::path svg = folder / "probe.svg";
    const fs::path png = folder / "probe.png";
    std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                          "<rect width=\"4\" height=\"4\" fill=\"#c0c0c0\"/></svg>\n";
    const std::string in = "'" + svg.string() + "'";
    const std::string out = "'" + png.string() + "'";
    const std::string commands[] = {
        "rsvg-convert -o " + out + " " + in,
        "inkscape --export-type=png --export-filename=" + out + " " + in,
        "convert -density 96 " + in + " " + out,
    };
    for (const std::string& command : commands) {
        if (std::system((command + " >/dev/null 2>&1").c_str()) == 0 && fs::exists(png)) {
            return true;
        }
    }
    return false;
}

// A PNG file's width and height, from its header; 0, 0 when it is none.
std::pair<unsigned, unsigned> PngSize(const std::string& bytes) {
    const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    auto number = [&bytes](std::size_t at) {
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    return {number(16), number(20)};
}

} // namespace

TEST_F(PictureCommandTest, APngIsMadeByAConverterOnTheMachineOrRefusedLeavingTheFileAsItWas) {
    std::ofstream(FFolder / "dialog.png") << "the user's own file";
    const RunResult result = Pathlark({"--picture", "dialog.png", "history"});
    if (ConverterWorks(FFolder)) {
        ASSERT_EQ(result.status, 0) << result.err;
        // The dialog with its frame and title bar, pixel for pixel.
        EXPECT_EQ(PngSize(ReadFile(FFolder / "dialog.png")),
                  (std::pair<unsigned, unsigned>{377 + 6, 100 + 24}));
    } else {
        // Without a converter that works, no PNG: a message, and the file
        // stays as it was.
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("ask for a .svg picture"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(FFolder / "dialog.png"), "the user's own file");
    }
    // No file of the conversion is left behind.
    for (const auto& entry : fs::directory_iterator(FFolder)) {
        EXPECT_EQ(entry.path().string().find(".pathlark."), std::string::npos) << entry.path();
    }
}

TEST_F(PictureCommandTest, EitherFormatWritesThroughALinkAndNeverThroughOneBesideIt) {
    const std::function<void()> converter = WithCopyingConverter();
    fs::create_directories(FFolder / "made");
    std::ofstream(FFolder / "victim") << "the user's own file";
    for (const std::string format : {"svg", "png"}) {
        const std::string picture = "dialog." + format;
        // A link to a file not made yet, and links planted by another user
        // at names a picture's writing might use beside it.
        fs::create_symlink("made/picture." + format, FFolder / picture);
        for (const std::string planted : {".pathlark.svg", ".pathlark.png", ".tmp"}) {
            fs::create_symlink(FFolder / "victim", FFolder / (picture + planted));
        }
        const RunResult run = Pathlark({"--picture", picture, "history"}, converter);
        EXPECT_EQ(run.status, 0) << format << ": " << run.err;
        EXPECT_TRUE(fs::is_symlink(FFolder / picture)) << format;
        EXPECT_NE(ReadFile(FFolder / "made" / ("picture." + format)).find("<svg"),
                  std::string::npos)
            << format;
        EXPECT_EQ(ReadFile(FFolder / "victim"), "the user's own file") << format;
    }
}

TEST_F(PictureCommandTest, AFailedWriteNamesItsReasonAndLeavesTheOldPictureWhole) {
    const std::function<void()> converter = WithCopyingConverter();
    // No file of more than 4 KB can be written: the disk is as good as full.
    const auto smallFiles = [&converter] {
        converter();
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    for (const std::string picture : {"dialog.svg", "dialog.png"}) {
        std::ofstream(FFolder / picture) << "the old picture";
        const RunResult run = Pathlark({"--picture", picture, "history"}, smallFiles);
        EXPECT_EQ(run.status, 2) << picture;
        EXPECT_EQ(run.err, "pathlark: cannot write the picture " + picture + ": File too large\n");
        EXPECT_EQ(ReadFile(FFolder / picture), "the old picture");
        EXPECT_EQ(WorkLeftovers(), std::vector<std::string>()) << picture;
    }
}

TEST_F(PictureCommandTest, RunsMakingOnePictureTogetherEachMakeItAndWhatAKilledOneLeftGoes) {
    const std::function<void()> converter = WithCopyingConverter();
    // A work folder that a killed run left, and one a run still holds.
    for (const char* left : {".dialog.png.pathlark-KILLED", ".dialog.png.pathlark-ALIVE"}) {
        fs::create_directories(FFolder / left);
        std::ofstream(FFolder / left / "picture.svg") << "<svg/>";
    }
    const int held = open((FFolder / ".dialog.png.pathlark-ALIVE").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    std::vector<std::future<RunResult>> runs;
    for (int run = 0; run < 4; ++run) {
        const fs::path output = FFolder / ("run" + std::to_string(run));
        fs::create_directories(output);
        runs.push_back(std::async(std::launch::async, [this, output, converter] {
            return support::RunProgram(PATHLARK_EXECUTABLE,
                                       {"--registry", FStore.string(), "--picture",
                                        (FFolder / "dialog.png").string(), "history"},
                                       output, converter);
        }));
    }
    for (std::future<RunResult>& run : runs) {
        const RunResult result = run.get();
        EXPECT_EQ(result.status, 0) << result.err;
    }
    EXPECT_NE(ReadFile(FFolder / "dialog.png").find("<svg"), std::string::npos);
    EXPECT_EQ(WorkLeftovers(), std::vector<std::string>{".dialog.png.pathlark-ALIVE"});
    close(held);
}

TEST_F(PictureCommandTest, TheOpenFileDialogShowsItsLayoutWithTheNameInTheFocusedField) {
    const RunResult result = Pathlark({"--picture", "open.svg", "open", "NoSuchUnit"});
    ASSERT_EQ(result.status, 1) << result.err;
    const SvgPicture picture = Picture("open.svg");
    // The client area with the frame (3 pixels) and title bar (18) around it.
    EXPECT_EQ(picture.width, 377 + 6);
    EXPECT_EQ(picture.height, 100 + 24);
    ASSERT_EQ(picture.TextsEqualTo("Open File").size(), 1u);
    EXPECT_TRUE(picture.TextsEqualTo("Open File").front().bold);

    const struct {
        const char* text;
        Bounds bounds;
        bool underlined;
    } layout[] = {
        {"Enter name of file to be loaded:", {8, 11, 147, 13}, true},
        {"NoSuchUnit", {16 + 2, 27 + 2, 257 - 4 - 16, 21 - 4}, false},
        {"...", {274, 27, 21, 22}, false},
        {"Ok", {16, 66, 75, 25}, false},
        {"Cancel", {106, 66, 75, 25}, false},
        {"Clear history", {197, 66, 75, 25}, true},
        {"Remove", {287, 66, 75, 25}, true},
    };
    for (const auto& control : layout) {
        ExpectTextInside(picture, control.text, control.bounds);
        if (control.underlined) {
            ExpectUnderlined(picture, control.text);
        }
    }
    // The idle look: no "Press ESC" label.
    EXPECT_TRUE(picture.TextsEqualTo("Press ESC to abort search...").empty());

    // The focus is in the field: its text selected on the highlight, or the
    // caret; no button shows a focus rectangle.
    int marks = 0;
    for (const endtoend::SvgRect& rect : picture.rects) {
        const bool inField = rect.x >= 18 && rect.x + rect.width <= 16 + 257 - 18 && rect.y >= 29 &&
                             rect.y + rect.height <= 46;
        if (inField && (rect.fill == "#000080" ||
                        (rect.fill == "#000000" && rect.width == 1 && rect.height == CellHeight))) {
            ++marks;
        }
    }
    EXPECT_EQ(marks, 1);
    for (const endtoend::SvgLine& line : picture.lines) {
        EXPECT_FALSE(line.dotted) << line.x1 << "," << line.y1;
    }
}

TEST_F(PictureCommandTest, TheConfigurationFormShowsEachPageWithMissingFoldersInRed) {
    fs::create_directories(FFolder / "here");
    const std::string here = WindowsPath(FFolder / "here");
    const std::string gone = WindowsPath(FFolder / "gone");
    WriteStore("[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n\"Search Path\"=" +
               Quoted(here + ";" + gone) +
               "\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\CustomPaths]\n" +
               Quoted(gone) + "=dword:00000001\n" + Quoted(here) + "=dword:00000000\n");
    ASSERT_EQ(Pathlark({"--picture", "custom.svg", "paths"}).status, 0);
    ASSERT_EQ(
        Pathlark({"--picture", "library.svg", "--picture-page", "Library path", "paths"}).status,
        0);
    const SvgPicture custom = Picture("custom.svg");
    const SvgPicture library = Picture("library.svg");

    // Positions in the form: the page "Pathlark 4.1" has its origin at
    // (11, 44) (the page control at 7,20, its pages 4 right of and 24 below
    // its origin); Panel1 (113 high, at the bottom of the 289 high page)
    // starts at 176 on it, the list page control at 0.
    const int panel1Left = 11;
    const int panel1Top = 44 + 176;
    const struct {
        const char* text;
        Bounds bounds;
        bool underlined;
    } layout[] = {
        {"OK", {115, 351, 75, 25}, false},
        {"Cancel", {232, 351, 75, 25}, false},
        {"Pathlark 4.1", {7, 20, 410, 24}, false},
        {"Library path", {11, 44, 367, 24}, false},
        {"Custom search path", {11, 44, 367, 24}, false},
        {"Extensions:", {panel1Left + 7, panel1Top + 39, 90, 13}, true},
        {"Action hotkey:", {panel1Left + 7, panel1Top + 67, 90, 13}, true},
        {"AutoLoad", {panel1Left + 288, panel1Top + 66, 121, 17}, true},
        {"...via \"Environment Options\"", {panel1Left + 7, panel1Top + 93, 210, 17}, false},
        {"...via menu item", {panel1Left + 224, panel1Top + 93, 177, 17}, false},
        {"Ctrl + Shift + Enter", {panel1Left + 100, panel1Top + 64, 165, 22}, false},
    };
    for (const SvgPicture* picture : {&custom, &library}) {
        for (const auto& control : layout) {
            ExpectTextInside(*picture, control.text, control.bounds);
            if (control.underlined) {
                ExpectUnderlined(*picture, control.text);
            }
        }
    }
    for (const SvgPicture* picture : {&custom, &library}) {
        // The credit line across the top, bold in its own smaller font, and
        // the extensions field holding the start of the list of extensions.
        const auto credit =
            std::find_if(picture->texts.begin(), picture->texts.end(), [](const SvgText& text) {
                return text.text.rfind("Pathlark", 0) == 0 && text.bold && text.fontSize == 9;
            });
        ASSERT_NE(credit, picture->texts.end());
        ExpectTextInside(*picture, credit->text, {0, 0, 423, 17}, 9);
        EXPECT_NEAR(credit->left, (423 - credit->width) / 2, 1); // centred
        EXPECT_NEAR(credit->top, (17 - 11) / 2, 1);
        const auto extensions =
            std::find_if(picture->texts.begin(), picture->texts.end(),
                         [](const SvgText& text) { return text.text.rfind(".PAS;.INC;", 0) == 0; });
        ASSERT_NE(extensions, picture->texts.end());
        ExpectTextInside(*picture, extensions->text,
                         {panel1Left + 100 + 2, panel1Top + 36 + 2, 229 - 4, 21 - 4});
    }
    // Each list page's panel caption, at the bottom of the page (15, 68;
    // 359 x 148), and the list's entries: the missing folder red, the other
    // one black.
    const Bounds caption{15, 68 + 148 - 17, 359, 17};
    ExpectTextInside(custom, "Check item to recurse into folder", caption);
    ExpectTextInside(library, "Uncheck item to temporarily exclude from path", caption);
    EXPECT_TRUE(custom.TextsEqualTo("Uncheck item to temporarily exclude from path").empty());
    const Bounds list{15 + 12, 68 + 4, 359 - 16, 148 - 17 - 8};
    for (const SvgPicture* picture : {&custom, &library}) {
        ExpectTextInside(*picture, gone, list);
        ExpectTextInside(*picture, here, list);
        EXPECT_EQ(picture->TextsEqualTo(gone).front().fill, "#ff0000");
        EXPECT_EQ(picture->TextsEqualTo(here).front().fill, "#000000");
    }

    // "Add Known Package paths" works on the library path only: disabled on
    // the custom page, its glyph drawn in the disabled look (shadow and
    // highlight on the face), in its own colours on the library page.
    const auto isDisabledColour = [](const std::string& fill) {
        return fill == "#808080" || fill == "#ffffff" || fill == "#c0c0c0";
    };
    const std::vector<std::string> disabled = custom.FillsInside(384, 184, 25, 25);
    const std::vector<std::string> enabled = library.FillsInside(384, 184, 25, 25);
    ASSERT_FALSE(disabled.empty());
    for (const std::string& fill : disabled) {
        EXPECT_TRUE(isDisabledColour(fill)) << fill;
    }
    EXPECT_TRUE(std::any_of(enabled.begin(), enabled.end(),
                            [&](const std::string& fill) { return !isDisabledColour(fill); }));

    // The tab just clicked has the focus: its rectangle around the caption.
    const SvgText tab = library.TextsEqualTo("Library path").front();
    int focusLines = 0;
    for (const endtoend::SvgLine& line : library.lines) {
        if (line.dotted) {
            EXPECT_GE(std::min(line.x1, line.x2), tab.left - 3);
            EXPECT_LE(std::max(line.x1, line.x2), tab.left + tab.width + 3);
            EXPECT_GE(std::min(line.y1, line.y2), tab.top - 2);
            EXPECT_LE(std::max(line.y1, line.y2), tab.top + CellHeight + 2);
            ++focusLines;
        }
    }
    EXPECT_EQ(focusLines, 4);
}

TEST_F(PictureCommandTest, ThePageInEnvironmentOptionsIsPicturedInItsDialogAndTheChangeSaved) {
    fs::create_directories(FFolder / "here");
    const std::string here = WindowsPath(FFolder / "here");
    const RunResult result = Pathlark({"--picture", "options.svg", "--picture-page", "Library path",
                                       "paths", "library", "add", "here", "--via", "options"});
    ASSERT_EQ(result.status, 0) << result.err;
    const SvgPicture picture = Picture("options.svg");
    EXPECT_EQ(picture.TextsEqualTo("Environment Options").size(), 1u);
    EXPECT_EQ(picture.TextsEqualTo("Pathlark 4.1").size(), 1u);
    EXPECT_EQ(picture.TextsEqualTo("Uncheck item to temporarily exclude from path").size(), 1u);
    // The folder typed into the folder field and added to the list.
    ASSERT_EQ(picture.TextsEqualTo(here).size(), 2u);
    for (const SvgText& text : picture.TextsEqualTo(here)) {
        EXPECT_EQ(text.fill, "#000000");
    }
    const RunResult path = Pathlark({"library-path"});
    EXPECT_EQ(path.out, here + "\n");
}

TEST_F(PictureCommandTest, APictureOfNoDialogOrOfAPageItLacksFails) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--picture", "menu.svg", "menu"}, "no dialog of the add-in was shown"},
        {{"--picture", "x.svg", "--picture-page", "Nowhere", "history"}, "has no page \"Nowhere\""},
        {{"--picture-page", "Library path", "paths"}, "--picture-page needs --picture FILE"},
        {{"--screen", "paths"}, "--screen needs --picture FILE"},
        {{"--picture", "x.svg", "--screen", "menu"}, "no dialog of the add-in was shown"},
        {{"--picture", "help.svg", "help"}, "help shows no dialog to picture"},
    };
    for (const Case& c : cases) {
        const RunResult result = Pathlark(c.arguments);
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists(FFolder / "menu.svg"));
    EXPECT_FALSE(fs::exists(FFolder / "help.svg"));
}
