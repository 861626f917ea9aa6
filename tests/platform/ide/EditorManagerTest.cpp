/*
 * Tests how the editor manager opens, finds, changes and closes files, and what the interfaces
 * handed to the add-in then report. The first group feeds it texts from a map through a text
 * loader; the second lets it read through an installed file system, in memory or on the host.
 * Tests set up the state through the manager and mostly read it back through module, editor, view
 * and reader interfaces. The interfaces sit in holders that release them at the end of the test,
 * before the fixture compares the count of live objects.
 */
#include "platform/ide/EditorManager.h"
#include "expert/InterfaceHolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileSystem.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/MemoryVolume.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

class EditorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        before = ide::EditorObjects().Live();
        editors.SetTextLoader([this](const String& name) -> std::optional<String> {
            const auto found = files.find(name);
            if (found == files.end()) {
                // No value stands for a file that cannot be read, which makes OpenFile answer
                // false.
                return std::nullopt;
            }
            return found->second;
        });
    }
    void TearDown() override {
        editors.CloseAll();
        // With all files closed, the count must be back where SetUp found it; an interface left
        // unreleased by a test shows up here.
        EXPECT_EQ(ide::EditorObjects().Live(), before);
    }

    ide::EditorManager editors;
    std::map<String, String> files{{"C:\\Src\\Unit1.pas", "unit Unit1;"},
                                   {"C:\\Src\\Unit2.pas", "unit Unit2;"}};
    Integer before = 0;
};

TEST_F(EditorManagerTest, OpenFileLoadsTheTextLogsTheRequestAndActivatesTheFile) {
    EXPECT_EQ(editors.GetCurrentFile(), "");
    EXPECT_TRUE(editors.OpenFile("C:\\Src\\Unit1.pas"));
    // Asked for in another case on purpose: open files are found whatever the case of the name.
    EXPECT_EQ(editors.Text("c:\\src\\UNIT1.pas"), "unit Unit1;");
    EXPECT_EQ(editors.GetCurrentFile(), "C:\\Src\\Unit1.pas");
    EXPECT_TRUE(editors.OpenFile("C:\\Src\\Unit2.pas"));
    EXPECT_EQ(editors.GetCurrentFile(), "C:\\Src\\Unit2.pas");
    // An open file is activated again, not opened twice.
    EXPECT_TRUE(editors.OpenFile("C:\\SRC\\UNIT1.PAS"));
    EXPECT_EQ(editors.GetCurrentFile(), "C:\\Src\\Unit1.pas");
    EXPECT_EQ(editors.ViewCount("C:\\Src\\Unit1.pas"), 1);
    // A file that cannot be read opens nothing, yet the request is logged.
    EXPECT_FALSE(editors.OpenFile("C:\\Src\\Missing.pas"));
    EXPECT_FALSE(editors.IsOpen("C:\\Src\\Missing.pas"));
    EXPECT_EQ(editors.GetModuleInterface("C:\\Src\\Missing.pas"), nullptr);
    // The log keeps order, repeats and the spelling of each request, even where the open file goes
    // on under its first name.
    const std::vector<String> requested{"C:\\Src\\Unit1.pas", "C:\\Src\\Unit2.pas",
                                        "C:\\SRC\\UNIT1.PAS", "C:\\Src\\Missing.pas"};
    EXPECT_EQ(editors.OpenRequests(), requested);
}

TEST_F(EditorManagerTest, ViewsHaveTheirOwnCursorAndShareTheBlock) {
    editors.OpenBuffer("C:\\Src\\Unit1.pas", "abc\r\ndef");
    EXPECT_EQ(editors.AddView("C:\\Src\\Unit1.pas"), 2);
    // The manager numbers views from 1, whereas GetView below counts from 0: view 1 here is
    // GetView(0).
    editors.SetCursor("C:\\Src\\Unit1.pas", 1, 1, 2);
    editors.SetCursor("C:\\Src\\Unit1.pas", 2, 2, 3);
    editors.SetBlock("C:\\Src\\Unit1.pas", 2, 1, 2, 3);
    TInterfaceHolder<TIModuleInterface> module(editors.GetModuleInterface("C:\\Src\\Unit1.pas"));
    TInterfaceHolder<TIEditorInterface> editor(module->GetEditorInterface());
    ASSERT_EQ(editor->GetViewCount(), 2);
    TInterfaceHolder<TIEditView> first(editor->GetView(0));
    TInterfaceHolder<TIEditView> second(editor->GetView(1));
    EXPECT_EQ(editor->GetView(2), nullptr);
    EXPECT_EQ(editor->GetView(-1), nullptr);
    EXPECT_EQ(first->GetPos(0).Col, 2);
    EXPECT_EQ(second->GetPos(0).Col, 3);
    EXPECT_EQ(second->GetPos(0).Line, 2);
    EXPECT_EQ(editor->GetBlockStart().Line, 2);
    EXPECT_EQ(editor->GetBlockStart().CharIndex, 0);
    EXPECT_EQ(editor->GetBlockAfter().CharIndex, 2);
    editors.ClearBlock("C:\\Src\\Unit1.pas");
    // A cleared block is one whose start and end coincide; where it lies is left open.
    EXPECT_EQ(editor->GetBlockStart().CharIndex, editor->GetBlockAfter().CharIndex);
    EXPECT_EQ(editor->GetBlockStart().Line, editor->GetBlockAfter().Line);
}

TEST_F(EditorManagerTest, ReplacedTextIsWhatTheReaderGives) {
    const String file = "C:\\Src\\Unit1.pas";
    editors.OpenBuffer(file, "abc");
    TInterfaceHolder<TIModuleInterface> module(editors.GetModuleInterface(file));
    TInterfaceHolder<TIEditorInterface> editor(module->GetEditorInterface());
    TInterfaceHolder<TIEditView> view(editor->GetView(0));
    editors.ReplaceText(file, "uses\nSecond;");
    EXPECT_EQ(editors.Text(file), "uses\r\nSecond;");
    // Line 2 starts after the CR LF that the editor made of the LF.
    EXPECT_EQ(view->CharPosToPos(TCharPos{0, 2}), 6);
    TInterfaceHolder<TIEditReader> reader(editor->CreateReader());
    // One byte more than is read: the seven characters of "Second;" fill the first seven, and the
    // last stays zero to end the string.
    char text[8] = {};
    EXPECT_EQ(reader->GetText(6, text, 7), 7);
    EXPECT_EQ(String(text), "Second;");

    EXPECT_TRUE(editors.CloseFile("c:\\src\\unit1.PAS"));
    // Changing the text of a file that is no longer open throws instead of opening it again.
    EXPECT_THROW(editors.ReplaceText(file, "x"), Exception);
}

TEST_F(EditorManagerTest, AColumnThePositionCannotHoldIsRefusedNotWrapped) {
    const String file = "C:\\Src\\Unit1.pas";
    editors.OpenBuffer(file, "abc");
    editors.SetCursor(file, 1, 1, ide::MaxEditorColumn);
    // The end of a block may be one column further than a cursor, since it is kept as a CharIndex
    // from 0: column MaxEditorColumn + 1 becomes CharIndex MaxEditorColumn.
    editors.SetBlock(file, 1, 1, 1, ide::MaxEditorColumn + 1);
    // Zero lies before the first column, and the next value is one past the last. Cut to 16 bits,
    // 65542 would turn into 6 and pass for a real column.
    for (const Integer column : {0, ide::MaxEditorColumn + 1, 65542}) {
        SCOPED_TRACE(column);
        EXPECT_THROW(editors.SetCursor(file, 1, 1, column), EInvalidOperation);
    }
    EXPECT_THROW(editors.SetBlock(file, 1, 1, 1, ide::MaxEditorColumn + 2), EInvalidOperation);
    TInterfaceHolder<TIModuleInterface> module(editors.GetModuleInterface(file));
    TInterfaceHolder<TIEditorInterface> editor(module->GetEditorInterface());
    TInterfaceHolder<TIEditView> view(editor->GetView(0));
    EXPECT_EQ(view->GetPos(0).Col, ide::MaxEditorColumn) << "the refused column left it alone";
    EXPECT_EQ(editor->GetBlockAfter().CharIndex, ide::MaxEditorColumn);
}

} // namespace

namespace {

TEST(EditorManagerFiles, OpenFileReadsThroughTheCurrentFileSystemUnderTheFullName) {
    win32::MemoryVolume volume;
    volume.AddFolder("C:\\Src");
    volume.AddFile("C:\\Src\\Unit1.pas");
    // The test opens a bare name, which is completed from this folder. The full name keeps the
    // spelling of the request, "unit1.pas", not that of the volume.
    ASSERT_TRUE(volume.SetCurrentDirectory("C:\\Src"));
    rtl::ScopedFileSystem installed(volume);
    ide::EditorManager editors;
    EXPECT_TRUE(editors.OpenFile("unit1.pas"));
    EXPECT_EQ(editors.GetCurrentFile(), "C:\\Src\\unit1.pas");
    EXPECT_TRUE(editors.IsOpen("C:\\SRC\\UNIT1.PAS"));
    EXPECT_FALSE(editors.OpenFile("C:\\Src\\Unit2.pas"));
    EXPECT_FALSE(editors.OpenFile("C:\\Src")) << "a folder is no file";
    // The log has the name as it was given, not the full name made from it.
    EXPECT_EQ(editors.OpenRequests().front(), "unit1.pas");
}

TEST(EditorManagerFiles, TheHostFileSystemGivesTheFilesText) {
    const TemporaryFolder folder("pathlark-editor");
    support::WriteFile(folder.Root() / "Unit1.pas", "unit Unit1;\ninterface\n");
    win32::HostFileSystem host;
    rtl::ScopedFileSystem installed(host);
    ide::EditorManager editors;
    const String name = host.ToWindowsPath((folder.Root() / "Unit1.pas").string());
    EXPECT_TRUE(editors.OpenFile(name));
    // The file was written with bare LF line ends; the editor's text has CR LF.
    EXPECT_EQ(editors.Text(name), "unit Unit1;\r\ninterface\r\n");
}

TEST(EditorManagerFiles, AFileBeyondTheLargestTheEditorOpensIsRefused) {
    const TemporaryFolder folder("pathlark-editor");
    support::WriteFile(folder.Root() / "Larger.pas", "");
    // Sets the size without writing the content, one byte above the limit.
    std::filesystem::resize_file(folder.Root() / "Larger.pas", ide::MaxEditorFileSize + 1);
    win32::HostFileSystem host;
    rtl::ScopedFileSystem installed(host);
    ide::EditorManager editors;
    const String larger = host.ToWindowsPath((folder.Root() / "Larger.pas").string());
    // Unlike a missing file, which gives false, a file that is too large throws, and it must not
    // be left half open.
    EXPECT_THROW(editors.OpenFile(larger), EStreamError);
    EXPECT_FALSE(editors.IsOpen(larger));
}

} // namespace
