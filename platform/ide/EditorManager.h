#pragma once
// The IDE's source editors: one module with an editor buffer per open file,
// one or more views of each buffer, shown in top-level edit windows of class
// "TEditWindow" (EditorWindow.h): the first view of every file as a tab of
// the first edit window, a view numbered N as a tab of the N-th window.
//
// Buffer text keeps its lines separated by CR LF, as the editor always
// stores them (a file read with LF or lone CR line ends is converted on
// loading). Offsets into the buffer count characters from 0. Lines and
// columns given to this class count from 1, as the editor's status line
// shows them; a tab counts as one column.
//
// An edit window is captioned with the file name as it was opened (the
// full path) and, while the file has more than one view, ":N" with the
// view's number from 1 ("C:\Src\Unit1.pas:2").

#include "platform/ide/EditorObject.h"
#include "platform/ide/toolsapi/EditIntf.h"
#include "platform/rtl/SysTypes.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ide {

// The last column an editor position holds: its column is a 16-bit number.
inline constexpr Integer MaxEditorColumn = 32767;

// The largest file the editor opens, in bytes: far beyond any source file,
// and with its line ends doubled still well inside the 32-bit offsets of
// the editor's reader. A larger file is refused before any of it is read.
inline constexpr Int64 MaxEditorFileSize = Int64{64} * 1024 * 1024;

class EditorBuffer;
class EditorWindow;

class EditorManager {
public:
    // Answers the text of a file, or nothing when it cannot be read.
    using TextLoader = std::function<std::optional<String>(const String& fileName)>;

    EditorManager();
    ~EditorManager();
    EditorManager(const EditorManager&) = delete;
    EditorManager& operator=(const EditorManager&) = delete;

    // --- What the IDE's services forward to -----------------------------

    // A new reference on the module of that file, or null when the file is
    // not open. File names compare without regard to case.
    TIModuleInterface* GetModuleInterface(const String& fileName);
    // The file of the active edit window (the edit window highest in
    // z-order); empty when no file is open.
    String GetCurrentFile();
    // Loads the file's text and opens it under its full name (expanded
    // against the current directory) in an editor with one view in its own
    // edit window, which becomes the active window. An open file is only
    // activated. Answers false when the file cannot be read; raises
    // EStreamError for a file larger than MaxEditorFileSize. Every call is
    // logged (OpenRequests) with the name as requested.
    bool OpenFile(const String& requestedName);

    // --- For the command line and tests ---------------------------------

    // Replaces how OpenFile reads a file's text. By default it reads
    // through the current file system: the host's gives the file's text, an
    // in-memory volume (which keeps no contents) an empty text.
    void SetTextLoader(TextLoader loader);
    // Opens a buffer with the given text as OpenFile would, without reading
    // any file and without logging a request. An open file keeps its text
    // and is only activated.
    void OpenBuffer(const String& fileName, const String& text);
    bool IsOpen(const String& fileName) const;
    // Replaces the text of an open file's buffer, as the user's edits do
    // (line breaks become CR LF); its block and cursors stay.
    void ReplaceText(const String& fileName, const String& text);
    // The buffer's text as the editor holds it (CR LF line ends).
    String Text(const String& fileName) const;
    // Adds a view in a new edit window, which becomes active; answers the
    // new view's number (from 1).
    Integer AddView(const String& fileName);
    Integer ViewCount(const String& fileName) const;
    // The edit window of a view (numbered from 1), null when there is none.
    HWND ViewWindow(const String& fileName, Integer viewNumber) const;
    // Puts a view's cursor at a line and column (both from 1). A column the
    // editor's position cannot hold (above MaxEditorColumn) raises
    // EInvalidOperation.
    void SetCursor(const String& fileName, Integer viewNumber, Integer line, Integer column);
    // Sets the editor's block (selection): its first character and the
    // position after its last one, lines and columns from 1. A start equal
    // to the end means no block. Columns above MaxEditorColumn + 1 raise
    // EInvalidOperation.
    void SetBlock(const String& fileName, Integer startLine, Integer startColumn, Integer afterLine,
                  Integer afterColumn);
    // Removes the block.
    void ClearBlock(const String& fileName);
    // Makes a view's tab current in its edit window and that window the
    // active window, on top of the z-order.
    void ActivateView(const String& fileName, Integer viewNumber);
    // Closes a file: its tabs go, and an edit window left without tabs.
    // Nothing is saved: an edited buffer's changes are dropped. Answers
    // false when the file is not open.
    bool CloseFile(const String& fileName);
    // The edit window of that number (from 1), null when there is none.
    EditorWindow* Window(Integer number) const;
    // Every file name OpenFile was asked for, in order.
    const std::vector<String>& OpenRequests() const { return FOpenRequests; }
    // Empties that log, for a program that runs for long and reads it after
    // each gesture.
    void ForgetOpenRequests() { FOpenRequests.clear(); }
    // Closes every edit window and buffer. Interface objects still held
    // stay valid; their editors then have no views.
    void CloseAll();

private:
    std::shared_ptr<EditorBuffer> Find(const String& fileName) const;
    std::shared_ptr<EditorBuffer> Require(const String& fileName) const;
    std::shared_ptr<EditorBuffer> Open(const String& fileName, const String& text);
    void AddViewTo(const std::shared_ptr<EditorBuffer>& buffer);

    TextLoader FTextLoader;
    std::vector<std::shared_ptr<EditorBuffer>> FBuffers;
    // By number from 1; a window left without tabs is gone (null).
    std::vector<std::unique_ptr<EditorWindow>> FWindows;
    std::vector<String> FOpenRequests;
};

} // namespace ide
