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

// One view of a buffer: its cursor and the edit window that shows it.
struct EditorViewState {
    TEditPos Cursor{1, 1};
    std::unique_ptr<EditorWindow> Window;

    EditorViewState();
    ~EditorViewState();
};

class EditorBuffer {
public:
    EditorBuffer(String fileName, const String& text);

    const String& FileName() const { return FFileName; }
    const String& Text() const { return FText; }
    Integer Size() const { return static_cast<Integer>(FText.size()); }
    // Replaces the whole text, as a user's typing does; block and cursors
    // stay where they were.
    void SetText(const String& text);

    // Copies up to count characters from position on; answers how many.
    Integer CopyText(Integer position, char* buffer, Integer count) const;
    // The buffer offset of a character position (line from 1, character
    // index from 0); a position beyond its line or beyond the last line is
    // taken as the end of that line or of the buffer.
    Integer OffsetOf(TCharPos position) const;

    TCharPos BlockStart;
    TCharPos BlockAfter;
    std::vector<std::shared_ptr<EditorViewState>> Views;
    // The view last made active, or null.
    std::weak_ptr<EditorViewState> LastActiveView;

private:
    String FFileName;
    String FText;
    // Offset of the first character of each line; lines end in CR LF.
    std::vector<Integer> FLineStarts;
};

// The text with every line break (CR LF, LF or a lone CR) made CR LF.
String WithEditorLineBreaks(const String& text);

} // namespace ide
