// Fuzz target: the name at the editor cursor over arbitrary buffers and
// positions. The first bytes choose the cursor, a selection and a second
// view; the rest is the buffer's text. The name must be empty or an
// identifier (or, with a selection, a piece of the buffer), every interface
// must be released, and nothing may crash.
//
// Input: flags (1: selection, 2: a second view is the active one), line,
// column (2 bytes), selection end column (2 bytes), then the text.

#include "expert/internal/NameAtCursor.h"
#include "platform/ide/EditorManager.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/win32/WindowManager.h"
#include "platform/win32/Windows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const String FileName = "C:\\Src\\Unit1.pas";

class EditorServices : public TIToolServices {
public:
    explicit EditorServices(ide::EditorManager& editors) : FEditors(editors) {}
    String GetBaseRegistryKey() override { return "Software\\Delphi\\4.0"; }
    String GetCurrentFile() override { return FEditors.GetCurrentFile(); }
    TIModuleInterface* GetModuleInterface(const String& fileName) override {
        return FEditors.GetModuleInterface(fileName);
    }
    String GetProjectName() override { return {}; }
    bool OpenFile(const String& fileName) override { return FEditors.OpenFile(fileName); }
    TIMainMenuIntf* GetMainMenu() override { return nullptr; }
    void RaiseException(const String& message) override { throw Exception(message); }
    Integer AddRef() override { return 1; }
    Integer Release() override { return 1; }

private:
    ide::EditorManager& FEditors;
};

[[noreturn]] void Finding(const char* what, const String& name) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, name.c_str());
    std::abort();
}

bool IsIdentifier(const String& name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

Integer Number(const std::uint8_t* data) {
    return static_cast<Integer>(data[0]) | (static_cast<Integer>(data[1]) << 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) {
        return 0;
    }
    const bool selection = (data[0] & 1) != 0;
    const bool secondView = (data[0] & 2) != 0;
    const Integer line = 1 + data[1] % 16;
    const Integer column = 1 + Number(data + 2) % 300;
    const Integer endColumn =
        std::min<Integer>(column + Number(data + 4) % 300, ide::MaxEditorColumn - 1);
    const String text(reinterpret_cast<const char*>(data + 6), size - 6);

    win32::ResetWindowManager();
    const ide::EditorObjectCounts before = ide::EditorObjects();
    String name;
    String buffer;
    {
        ide::EditorManager editors;
        EditorServices services(editors);
        ToolServices = &services;
        editors.OpenBuffer(FileName, text);
        Integer view = 1;
        if (secondView) {
            view = editors.AddView(FileName);
        }
        if (selection) {
            editors.SetBlock(FileName, line, column, line, endColumn + 1);
        }
        editors.SetCursor(FileName, view, line, selection ? endColumn + 1 : column);
        editors.ActivateView(FileName, view);
        name = NameAtCursor();
        buffer = editors.Text(FileName);
        ToolServices = nullptr;
        editors.CloseAll();
    }
    const ide::EditorObjectCounts after = ide::EditorObjects();
    if (after.Live() != before.Live() || after.ExtraReleases != before.ExtraReleases ||
        after.UsesAfterRelease != before.UsesAfterRelease) {
        Finding("an editor interface was not released, or used after its release", name);
    }
    if (selection && column != endColumn + 1) {
        if (buffer.find(name) == String::npos) {
            Finding("the selected name is no piece of the buffer", name);
        }
    } else if (!name.empty() && !IsIdentifier(name)) {
        Finding("the name at the cursor is no identifier", name);
    }
    win32::ResetWindowManager();
    return 0;
}
