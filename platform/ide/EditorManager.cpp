/*
 * Keeps the list of open buffers and the numbered edit windows that show their views. Opening goes
 * from OpenFile through the text loader to Open, which registers the buffer, and on to AddViewTo,
 * which attaches a view to a window and activates it. An open buffer has at least one view, since
 * views are only cleared when the buffer itself is dropped. Find looks buffers up by their stored
 * name; queries treat a file that is not open as an ordinary answer, while operations that need
 * the buffer go through Require, which throws.
 */
#include "platform/ide/EditorManager.h"

#include "platform/ide/internal/EditorBuffer.h"
#include "platform/ide/internal/EditorInterfaces.h"
#include "platform/ide/internal/EditorWindow.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAttributes.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/HostFileSystem.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ide {

namespace {

bool SameFileName(const String& left, const String& right) {
    return SameText(left, right);
}

// Brings a view to the front and records it, so that a later OpenBuffer returns to it. The view
// must already have its window.
void Activate(EditorBuffer& buffer, const std::shared_ptr<EditorViewState>& view) {
    view->Window->Select(*view);
    view->Window->Activate();
    buffer.LastActiveView = view;
}

std::shared_ptr<EditorViewState> ViewOf(const EditorBuffer& buffer, Integer viewNumber) {
    if (viewNumber < 1 || viewNumber > static_cast<Integer>(buffer.Views.size())) {
        throw Exception("View " + std::to_string(viewNumber) + " of " + buffer.FileName() +
                        " does not exist");
    }
    return buffer.Views[static_cast<std::size_t>(viewNumber - 1)];
}

// The full path of a file name, resolved against the current directory.
String FullName(const String& fileName) {
    rtl::WindowsPath path;
    // Without a file system, or when the name does not resolve, the name is used as it was given.
    if (!rtl::HasFileSystem() || !rtl::CurrentFileSystem().Resolve(fileName, path)) {
        return fileName;
    }
    return path.Text();
}

// Reads a file through the current file system. The host's file system
// gives the file's text; a volume that keeps no contents gives an empty
// text for a file it has.
std::optional<String> LoadFromFileSystem(const String& fileName) {
    if (!rtl::HasFileSystem()) {
        return std::nullopt;
    }
    rtl::WindowsPath path;
    rtl::FileEntry entry;
    auto& fileSystem = rtl::CurrentFileSystem();
    // The order matters: Resolve fills path for Lookup, and Lookup fills entry for the directory
    // test.
    if (!fileSystem.Resolve(fileName, path) || !fileSystem.Lookup(path, entry) ||
        (entry.attributes & faDirectory) != 0) {
        return std::nullopt;
    }
    auto* host = dynamic_cast<win32::HostFileSystem*>(&fileSystem);
    if (host == nullptr) {
        return String();
    }
    const auto tooLarge = [&fileName](const String& size) {
        return EStreamError("Cannot open file \"" + fileName + "\": it holds " + size +
                            " bytes; the editor opens files of at most " +
                            std::to_string(MaxEditorFileSize / (1024 * 1024)) + " MiB");
    };
    // Checking the recorded size first refuses a large file before it is opened.
    if (entry.size > MaxEditorFileSize) {
        throw tooLarge(std::to_string(entry.size));
    }
    const int file = win32::OpenNativePath(host->ToNativePath(fileName), O_RDONLY);
    if (file < 0) {
        return std::nullopt;
    }
    // Read up to one byte beyond the bound: a file that grew since it was
    // looked up is refused as well.
    String text;
    char block[65536];
    ssize_t got = 0;
    // An interrupted read gives -1 with EINTR; max turns that into an append of 0 bytes and the
    // loop reads again. End of file (0) or another error ends the loop.
    while ((got = read(file, block, sizeof block)) > 0 || (got < 0 && errno == EINTR)) {
        text.append(block, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        // Checked after each block, so the text held passes the bound by at most one block of
        // 65536 bytes. The descriptor is a plain int that nothing closes on a throw, hence the
        // close before it.
        if (static_cast<Int64>(text.size()) > MaxEditorFileSize) {
            close(file);
            throw tooLarge("more than " + std::to_string(MaxEditorFileSize));
        }
    }
    close(file);
    // An error partway discards what was read, so a truncated text is not opened as if it were the
    // whole file.
    if (got < 0) {
        return std::nullopt;
    }
    return text;
}

} // namespace

EditorManager::EditorManager() : FTextLoader(LoadFromFileSystem) {}

EditorManager::~EditorManager() {
    CloseAll();
}

TIModuleInterface* EditorManager::GetModuleInterface(const String& fileName) {
    // The name is not expanded here: it has to match the name the buffer was opened under, apart
    // from case.
    const auto buffer = Find(fileName);
    if (!buffer) {
        return nullptr;
    }
    return new ModuleObject(buffer);
}

String EditorManager::GetCurrentFile() {
    // The edit window highest in z-order shows the current file.
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window != nullptr;
         window = GetWindow(window, GW_HWNDNEXT)) {
        for (const auto& editWindow : FWindows) {
            // Slots of closed windows are null and must be skipped.
            if (editWindow && editWindow->Handle() == window) {
                const auto buffer = editWindow->CurrentBuffer();
                return buffer ? buffer->FileName() : String();
            }
        }
    }
    return {};
}

bool EditorManager::OpenFile(const String& requestedName) {
    // Logged before anything can fail, so requests for unreadable files are in the log too.
    FOpenRequests.push_back(requestedName);
    const String fileName = FullName(requestedName);
    if (Find(fileName)) {
        // The empty text is ignored, because the file is already open and OpenBuffer only
        // activates it.
        OpenBuffer(fileName, {});
        return true;
    }
    // With an empty loader set, only files that are already open succeed.
    if (!FTextLoader) {
        return false;
    }
    const auto text = FTextLoader(fileName);
    if (!text) {
        return false;
    }
    Open(fileName, *text);
    return true;
}

void EditorManager::SetTextLoader(TextLoader loader) {
    FTextLoader = std::move(loader);
}

void EditorManager::OpenBuffer(const String& fileName, const String& text) {
    if (const auto buffer = Find(fileName)) {
        auto view = buffer->LastActiveView.lock();
        // The weak pointer is empty when the view is gone; the first view then takes its place.
        Activate(*buffer, view ? view : buffer->Views.front());
        return;
    }
    Open(fileName, text);
}

bool EditorManager::IsOpen(const String& fileName) const {
    return Find(fileName) != nullptr;
}

void EditorManager::ReplaceText(const String& fileName, const String& text) {
    const auto buffer = Require(fileName);
    buffer->Replace(0, buffer->Size(), text);
}

String EditorManager::Text(const String& fileName) const {
    return Require(fileName)->Text();
}

Integer EditorManager::AddView(const String& fileName) {
    const auto buffer = Require(fileName);
    AddViewTo(buffer);
    return static_cast<Integer>(buffer->Views.size());
}

void EditorManager::AddViewTo(const std::shared_ptr<EditorBuffer>& buffer) {
    auto view = std::make_shared<EditorViewState>();
    buffer->Views.push_back(view);
    // Taken after the push, so the count is the new view's number from 1. A file's second view
    // gets number 2 and goes into FWindows[1], which is created here if that slot is missing or
    // null.
    const std::size_t number = buffer->Views.size();
    if (FWindows.size() < number) {
        FWindows.resize(number);
    }
    auto& window = FWindows[number - 1];
    if (!window) {
        window = std::make_unique<EditorWindow>(static_cast<Integer>(number));
    }
    // Has to come before Activate, which works through the view's window.
    window->Add(buffer, view);
    // The captions of the buffer's other views gain their numbers.
    for (const auto& other : buffer->Views) {
        // A window's caption belongs to its current tab, so views hidden behind another tab are
        // left alone.
        if (other->Window && other->Window->CurrentView() == other) {
            other->Window->UpdateCaption();
        }
    }
    Activate(*buffer, view);
}

bool EditorManager::CloseFile(const String& fileName) {
    const auto buffer = Find(fileName);
    if (!buffer) {
        return false;
    }
    for (auto& window : FWindows) {
        if (window) {
            window->Remove(*buffer);
            if (window->TabCount() == 0) {
                // The slot is emptied but not erased: erasing it would shift the later windows and
                // break the match between view number and window number.
                window.reset();
            }
        }
    }
    // Interface objects may still hold the buffer; clearing its views makes them report a view
    // count of 0.
    buffer->Views.clear();
    buffer->LastActiveView.reset();
    // The search cannot fail, as Find took the buffer from this same list.
    FBuffers.erase(std::find(FBuffers.begin(), FBuffers.end(), buffer));
    return true;
}

EditorWindow* EditorManager::Window(Integer number) const {
    if (number < 1 || number > static_cast<Integer>(FWindows.size())) {
        return nullptr;
    }
    return FWindows[static_cast<std::size_t>(number - 1)].get();
}

Integer EditorManager::ViewCount(const String& fileName) const {
    const auto buffer = Find(fileName);
    return buffer ? static_cast<Integer>(buffer->Views.size()) : 0;
}

HWND EditorManager::ViewWindow(const String& fileName, Integer viewNumber) const {
    const auto buffer = Find(fileName);
    if (!buffer || viewNumber < 1 || viewNumber > static_cast<Integer>(buffer->Views.size())) {
        return nullptr;
    }
    EditorWindow* window = buffer->Views[static_cast<std::size_t>(viewNumber - 1)]->Window;
    return window ? window->Handle() : nullptr;
}

void EditorManager::SetCursor(const String& fileName, Integer viewNumber, Integer line,
                              Integer column) {
    // Checked before the cast to 16 bits, which could not hold a larger column. The line is not
    // checked against the text.
    if (column < 1 || column > MaxEditorColumn) {
        throw EInvalidOperation("The editor has no column " + std::to_string(column));
    }
    ViewOf(*Require(fileName), viewNumber)->Cursor = TEditPos{static_cast<SmallInt>(column), line};
}

void EditorManager::SetBlock(const String& fileName, Integer startLine, Integer startColumn,
                             Integer afterLine, Integer afterColumn) {
    for (Integer column : {startColumn, afterColumn}) {
        // One column more than for a cursor is allowed, because the block stores column - 1:
        // column 32768 becomes index 32767, which still fits. Both columns are checked before
        // either end is stored, so a refused call leaves the old block in place.
        if (column < 1 || column > MaxEditorColumn + 1) {
            throw EInvalidOperation("The editor has no column " + std::to_string(column));
        }
    }
    const auto buffer = Require(fileName);
    buffer->BlockStart = TCharPos{static_cast<SmallInt>(startColumn - 1), startLine};
    buffer->BlockAfter = TCharPos{static_cast<SmallInt>(afterColumn - 1), afterLine};
}

void EditorManager::ClearBlock(const String& fileName) {
    const auto buffer = Require(fileName);
    buffer->BlockStart = TCharPos{};
    buffer->BlockAfter = TCharPos{};
}

void EditorManager::ActivateView(const String& fileName, Integer viewNumber) {
    const auto buffer = Require(fileName);
    Activate(*buffer, ViewOf(*buffer, viewNumber));
}

void EditorManager::CloseAll() {
    // Windows go first, while the buffers and views they show still exist.
    FWindows.clear();
    for (const auto& buffer : FBuffers) {
        for (const auto& view : buffer->Views) {
            view->Window = nullptr;
        }
        buffer->Views.clear();
        buffer->LastActiveView.reset();
    }
    FBuffers.clear();
}

std::shared_ptr<EditorBuffer> EditorManager::Find(const String& fileName) const {
    for (const auto& buffer : FBuffers) {
        if (SameFileName(buffer->FileName(), fileName)) {
            return buffer;
        }
    }
    return nullptr;
}

std::shared_ptr<EditorBuffer> EditorManager::Require(const String& fileName) const {
    auto buffer = Find(fileName);
    if (!buffer) {
        throw Exception(fileName + " is not open in the editor");
    }
    return buffer;
}

// Does not look for a buffer of the same name; callers must have done so with Find, or a second
// buffer would be added that Find never reaches while the first is open.
std::shared_ptr<EditorBuffer> EditorManager::Open(const String& fileName, const String& text) {
    auto buffer = std::make_shared<EditorBuffer>(fileName, text);
    FBuffers.push_back(buffer);
    AddViewTo(buffer);
    return buffer;
}

} // namespace ide
