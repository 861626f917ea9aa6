#pragma once
// An editor buffer: the text of one open file, its block and its views.
// Interface objects share the buffer, so it outlives the file's closing
// while the add-in still holds them.

#include "platform/ide/toolsapi/EditIntf.h"
#include "platform/rtl/SysTypes.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

namespace ide {

class EditorWindow;

// One view of a buffer: its cursor, the line and column shown at the top
// left of its edit window, the other end of a selection the user is making
// with the keys or the mouse, and the edit window that shows it (owned by
// the editor manager; null once the window went).
struct EditorViewState {
    TEditPos Cursor{1, 1};
    TEditPos TopLeft{1, 1};
    TEditPos Anchor{1, 1};
    EditorWindow* Window = nullptr;

    EditorViewState();
    ~EditorViewState();
};

class EditorBuffer {
public:
    EditorBuffer(String fileName, const String& text);

    const String& FileName() const { return FFileName; }
    const String& Text() const { return FText; }
    Integer Size() const { return static_cast<Integer>(FText.size()); }

    // Copies up to count characters from position on; answers how many.
    Integer CopyText(Integer position, char* buffer, Integer count) const;
    // The buffer offset of a character position (line from 1, character
    // index from 0); a position beyond its line or beyond the last line is
    // taken as the end of that line or of the buffer.
    Integer OffsetOf(TCharPos position) const;
    // The character position of an offset (clamped into the buffer).
    TCharPos PositionOf(Integer offset) const;

    // Lines, from 1, without their line break.
    Integer LineCount() const { return static_cast<Integer>(FLineStarts.size()); }
    String Line(Integer line) const;
    Integer LineLength(Integer line) const;
    // The length of the longest line.
    Integer LongestLine() const;

    // Editing in memory (nothing is written to any file): replaces `count`
    // characters at `offset` with `text`, whose line breaks become CR LF.
    // The block keeps its text where it lay outside the change.
    void Replace(Integer offset, Integer count, const String& text);
    // Whether the text was edited since it was opened.
    bool Modified() const { return FModified; }

    TCharPos BlockStart;
    TCharPos BlockAfter;
    std::vector<std::shared_ptr<EditorViewState>> Views;
    // The view last made active, or null.
    std::weak_ptr<EditorViewState> LastActiveView;

private:
    void IndexLines();
    String FFileName;
    String FText;
    bool FModified = false;
    // Offset of the first character of each line; lines end in CR LF.
    std::vector<Integer> FLineStarts;
};

// The text with every line break (CR LF, LF or a lone CR) made CR LF.
String WithEditorLineBreaks(const String& text);

} // namespace ide
