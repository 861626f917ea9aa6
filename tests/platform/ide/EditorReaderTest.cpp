/*
 * Checks what an add-in sees of an open buffer through the module, editor, reader and view
 * interfaces. Each test opens a buffer in the EditorManager, asks for the interfaces and compares
 * text, positions or reference counts. The fixture also compares the global object counts before
 * and after, so a test must give back each reference it takes and must account for any misuse it
 * provokes on purpose.
 */
#include "expert/InterfaceHolder.h"
#include "platform/ide/EditorManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const String fileName = "C:\\Src\\Unit1.pas";

class EditorReaderTest : public ::testing::Test {
protected:
    void SetUp() override { before = ide::EditorObjects(); }
    // Releasing once too often or calling through a released interface fails the test here too,
    // even if its own expectations held.
    void TearDown() override {
        editors.CloseAll();
        const auto after = ide::EditorObjects();
        EXPECT_EQ(after.Live(), before.Live());
        EXPECT_EQ(after.ExtraReleases, before.ExtraReleases);
        EXPECT_EQ(after.UsesAfterRelease, before.UsesAfterRelease);
    }

    // Steps from the file to its editor interface. The module reference is dropped on return, so
    // the caller holds only the editor. The buffer must be open, since the module pointer is used
    // unchecked.
    TInterfaceHolder<TIEditorInterface> Editor() {
        TInterfaceHolder<TIModuleInterface> module(editors.GetModuleInterface(fileName));
        return TInterfaceHolder<TIEditorInterface>(module->GetEditorInterface());
    }

    ide::EditorManager editors;
    ide::EditorObjectCounts before;
};

TEST_F(EditorReaderTest, GetTextCopiesTheFullCountInsideAndFewerPastTheEnd) {
    editors.OpenBuffer(fileName, "0123456789");
    auto editor = Editor();
    TInterfaceHolder<TIEditReader> reader(editor->CreateReader());
    struct Case {
        Integer position;
        Integer count;
        const char* expected;
    };
    // A count past the end is cut to what is left: position 7 with count 10 copies the 3
    // characters "789". A negative position copies nothing, even where the range would reach into
    // the text, as -1 with count 3 would.
    const Case cases[] = {
        {0, 4, "0123"},
        {3, 3, "345"},
        {0, 10, "0123456789"},
        {7, 10, "789"},
        {9, 1, "9"},
        {10, 1, ""},
        {10, 5, ""},
        {11, 3, ""},
        {-1, 3, ""},
        {-5, 10, ""},
        {4, 0, ""},
        {2, -1, ""},
        {0, 0x7FFFFFFF, "0123456789"},
        {0x7FFFFFFE, 1, ""},
    };
    for (const auto& test : cases) {
        // Never more than the 10 characters of the text are copied, so a
        // large count still fits the buffer.
        char buffer[32];
        // The text holds no '#', so the first byte after the copied characters shows whether
        // GetText wrote further, for instance a terminating zero.
        std::memset(buffer, '#', sizeof buffer);
        const Integer copied = reader->GetText(test.position, buffer, test.count);
        SCOPED_TRACE(::testing::Message()
                     << "position " << test.position << " count " << test.count);
        EXPECT_EQ(copied, static_cast<Integer>(std::strlen(test.expected)));
        EXPECT_EQ(String(buffer, static_cast<std::size_t>(copied < 0 ? 0 : copied)), test.expected);
        EXPECT_EQ(buffer[copied < 0 ? 0 : copied], '#') << "wrote past the characters it answered";
    }
}

TEST_F(EditorReaderTest, LinesEndInCrLfAndPositionsConvertToOffsets) {
    editors.OpenBuffer(fileName, "unit A;\nuses\r\n  B.C;\rend.");
    EXPECT_EQ(editors.Text(fileName), "unit A;\r\nuses\r\n  B.C;\r\nend.");
    editors.SetCursor(fileName, 1, 3, 4);
    auto editor = Editor();
    TInterfaceHolder<TIEditView> view(editor->GetView(0));
    const TEditPos cursor = view->GetPos(0);
    EXPECT_EQ(cursor.Line, 3);
    EXPECT_EQ(cursor.Col, 4);
    TEditPos editPos = cursor;
    TCharPos charPos;
    // With true the conversion runs from editPos to charPos: column 4, counted from 1, becomes
    // index 3, counted from 0.
    view->ConvertPos(true, editPos, charPos);
    EXPECT_EQ(charPos.Line, 3);
    EXPECT_EQ(charPos.CharIndex, 3);
    struct Case {
        Integer line;
        SmallInt charIndex;
        Integer offset;
    };
    const Case cases[] = {
        {1, 0, 0},  {1, 7, 7},  {1, 50, 7}, // past the line's end: its end
        {2, 0, 9},  {3, 3, 18}, {4, 0, 23},
        {4, 4, 27}, {5, 0, 27}, // past the last line: the buffer's end
        {0, 3, 0},  {1, -2, 0},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(view->CharPosToPos(TCharPos{test.charIndex, test.line}), test.offset)
            << "line " << test.line << " index " << test.charIndex;
    }
    // TEditPos takes the column first and then the line, as TCharPos takes the index first.
    view->SetPos(0, TEditPos{2, 4});
    EXPECT_EQ(view->GetPos(0).Col, 2);
    EXPECT_EQ(view->GetPos(0).Line, 4);
}

TEST_F(EditorReaderTest, InterfacesOutliveTheFileAndCountTheirReferences) {
    editors.OpenBuffer(fileName, "text");
    const auto opened = ide::EditorObjects();
    TIModuleInterface* module = editors.GetModuleInterface("c:\\SRC\\unit1.PAS");
    ASSERT_NE(module, nullptr);
    TIEditorInterface* editor = module->GetEditorInterface();
    TIEditReader* reader = editor->CreateReader();
    // The three are the module, the editor and the reader, each handed out with one reference.
    EXPECT_EQ(ide::EditorObjects().Live(), opened.Live() + 3);
    EXPECT_EQ(editor->FileName(), fileName);
    EXPECT_EQ(editor->AddRef(), 2);
    EXPECT_EQ(editor->Release(), 1);

    editors.CloseAll();
    EXPECT_EQ(editors.GetModuleInterface(fileName), nullptr);
    // Once the file is closed the editor answers with no views, while the reader below still
    // delivers the text it was created on.
    EXPECT_EQ(editor->GetViewCount(), 0);
    EXPECT_EQ(editor->GetView(0), nullptr);
    char text[8];
    EXPECT_EQ(reader->GetText(0, text, 8), 4);

    EXPECT_EQ(reader->Release(), 0);
    EXPECT_EQ(editor->Release(), 0);
    EXPECT_EQ(module->Release(), 0);
    EXPECT_EQ(ide::EditorObjects().Live(), opened.Live());

    // A release of a reference never taken, and a call through a stale
    // pointer, are caught, not undefined.
    const auto released = ide::EditorObjects();
    module->Release();
    EXPECT_EQ(editor->GetViewCount(), 0);
    EXPECT_EQ(ide::EditorObjects().ExtraReleases, released.ExtraReleases + 1);
    EXPECT_EQ(ide::EditorObjects().UsesAfterRelease, released.UsesAfterRelease + 1);
    // The two misuses above were intended, so the baseline is raised by one each; otherwise
    // TearDown would report them.
    before.ExtraReleases += 1;
    before.UsesAfterRelease += 1;
}

} // namespace
