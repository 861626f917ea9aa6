#include "expert/internal/NameAtCursor.h"

#include "expert/InterfaceHolder.h"
#include "expert/internal/otaEditReader.h"
#include "platform/ide/toolsapi/ExptIntf.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Windows.h"

#include <algorithm>

namespace {

bool IsIdentifierCharacter(char character) {
    const char upper = UpCase(character);
    return (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || upper == '_';
}

// The text of a block that lies on one line; empty for any other block.
String SelectedText(TIEditorInterface* editor, TIEditView* view) {
    const TCharPos blockAfter = editor->GetBlockAfter();
    const TCharPos blockStart = editor->GetBlockStart();
    if (blockStart.Line != blockAfter.Line || blockStart.CharIndex == blockAfter.CharIndex) {
        return {};
    }
    const Integer start = view->CharPosToPos(blockStart);
    // A negative length would turn into a huge size in the conversion below, hence the floor of 0.
    const Integer length = std::max<Integer>(view->CharPosToPos(blockAfter) - start, 0);
    TInterfaceHolder<TIEditReader> reader(editor->CreateReader());
    String text(static_cast<std::size_t>(length), '\0');
    const Integer copied = reader->GetText(start, text.data(), length);
    // The reader may deliver fewer characters than asked for, so the text is cut to what was
    // copied.
    text.resize(static_cast<std::size_t>(std::clamp<Integer>(copied, 0, length)));
    return text;
}

// The identifier that contains, ends at or starts at the view's cursor.
String IdentifierAtCursor(TIEditorInterface* editor, TIEditView* view) {
    TEditPos editPos = view->GetPos(0);
    TCharPos charPos;
    view->ConvertPos(true, editPos, charPos);
    const Integer cursor = view->CharPosToPos(charPos);

    TEditReaderStream stream(editor);
    if (cursor > 0) {
        // Step back over identifier characters to the identifier's start.
        stream.Seek(cursor - 1, soFromBeginning);
        for (;;) {
            const char character = stream.ReadChar();
            if (stream.Seek(-2, soFromCurrent) < 0) {
                // The buffer's first character: the name starts there only
                // if it can be part of one.
                stream.Seek(IsIdentifierCharacter(character) ? 0 : 1, soFromBeginning);
                break;
            }
            if (!IsIdentifierCharacter(character)) {
                stream.Seek(2, soFromCurrent);
                break;
            }
        }
    }
    // The name grows while it stays a valid identifier: no digit first, then
    // identifier characters. Each character is checked once as it comes, so
    // a long identifier costs its length.
    String name;
    for (;;) {
        const char character = stream.ReadChar();
        if (!IsIdentifierCharacter(character) ||
            (name.empty() && character >= '0' && character <= '9')) {
            break;
        }
        name += character;
    }
    return name;
}

} // namespace

String NameAtCursor() {
    if (ToolServices == nullptr) {
        return {};
    }
    TInterfaceHolder<TIModuleInterface> module(
        ToolServices->GetModuleInterface(ToolServices->GetCurrentFile()));
    if (!module) {
        return {};
    }
    TInterfaceHolder<TIEditorInterface> editor(module->GetEditorInterface());
    if (!editor) {
        return {};
    }
    const Integer viewIndex = ActiveViewIndex(editor.Get());
    if (viewIndex < 0) {
        return {};
    }
    TInterfaceHolder<TIEditView> view(editor->GetView(viewIndex));
    if (!view) {
        return {};
    }
    String name = SelectedText(editor.Get(), view.Get());
    // A selection that spans lines also comes back empty and falls through to the cursor.
    if (name.empty()) {
        name = IdentifierAtCursor(editor.Get(), view.Get());
    }
    return name;
    // The holders release the view, the editor and the module, in this order.
}

Integer ActiveViewIndex(TIEditorInterface* Editor) {
    const Integer viewCount = Editor->GetViewCount();
    if (viewCount == 1) {
        return 0;
    }
    const String fileName = UpperCase(ExtractFileName(Editor->FileName()));
    HWND found = nullptr;
    Integer viewNumber = 0;
    // Walks the top-level windows until there is no next one, which IsWindow rejects as null.
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); IsWindow(window);
         window = GetWindow(window, GW_HWNDNEXT)) {
        char className[255] = {};
        GetClassName(window, className, sizeof className);
        if (String(className).find("TEditWindow") == String::npos) {
            continue;
        }
        char caption[256] = {};
        GetWindowText(window, caption, sizeof caption);
        const String upperCaption = UpperCase(caption);
        // Several edit windows can show the same file, so the caption alone does not decide: the
        // window must also be the active one.
        if (upperCaption.find(fileName) == String::npos || window != GetActiveWindow()) {
            continue;
        }
        // The view number follows the last ':'; a caption without one
        // shows the file's first view.
        const auto colon = upperCaption.rfind(':');
        viewNumber = colon == String::npos ? 1 : StrToInt(upperCaption.substr(colon + 1));
        found = window;
        break;
    }
    // Captions count views from 1 and the editor from 0: with two views, ":2" gives index 1, while
    // ":3" is refused.
    if (found == nullptr || !IsWindow(found) || viewNumber > viewCount) {
        return -1;
    }
    return viewNumber - 1;
}
