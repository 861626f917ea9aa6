/*
 * Gives callers interface objects through which they reach an open buffer: a module leads to its
 * editor, and the editor to readers and views. The objects share ownership of the EditorBuffer and
 * copy none of its text, so they see later edits. Calls check Alive() first and answer null, zero
 * or an empty value when it fails.
 */
#include "platform/ide/internal/EditorInterfaces.h"

namespace ide {

ModuleObject::ModuleObject(std::shared_ptr<EditorBuffer> buffer)
    : EditorObject(EditorObjectKind::Module), FBuffer(std::move(buffer)) {}

TIEditorInterface* ModuleObject::GetEditorInterface() {
    if (!Alive()) {
        return nullptr;
    }
    return new EditorInterfaceObject(FBuffer);
}

EditorInterfaceObject::EditorInterfaceObject(std::shared_ptr<EditorBuffer> buffer)
    : EditorObject(EditorObjectKind::Editor), FBuffer(std::move(buffer)) {}

TIEditReader* EditorInterfaceObject::CreateReader() {
    if (!Alive()) {
        return nullptr;
    }
    return new EditReaderObject(FBuffer);
}

String EditorInterfaceObject::FileName() {
    if (!Alive()) {
        return {};
    }
    return FBuffer->FileName();
}

Integer EditorInterfaceObject::GetViewCount() {
    if (!Alive()) {
        return 0;
    }
    return static_cast<Integer>(FBuffer->Views.size());
}

TIEditView* EditorInterfaceObject::GetView(Integer Index) {
    // Index counts from 0 here, while EditorManager numbers views from 1. The count is read from
    // the buffer's current list, so once the file is closed no index is valid.
    if (!Alive() || Index < 0 || Index >= GetViewCount()) {
        return nullptr;
    }
    return new EditViewObject(FBuffer, FBuffer->Views[static_cast<std::size_t>(Index)]);
}

TCharPos EditorInterfaceObject::GetBlockAfter() {
    if (!Alive()) {
        return {};
    }
    return FBuffer->BlockAfter;
}

TCharPos EditorInterfaceObject::GetBlockStart() {
    if (!Alive()) {
        return {};
    }
    return FBuffer->BlockStart;
}

// Sharing the view state keeps the cursor readable and writable after CloseFile has emptied the
// buffer's list of views.
EditViewObject::EditViewObject(std::shared_ptr<EditorBuffer> buffer,
                               std::shared_ptr<EditorViewState> view)
    : EditorObject(EditorObjectKind::View), FBuffer(std::move(buffer)), FView(std::move(view)) {}

TEditPos EditViewObject::GetPos(Integer Index) {
    if (!Alive()) {
        return {};
    }
    switch (Index) {
    case 0:
        return FView->Cursor;
    case 1:
        return FView->TopLeft;
    default:
        return {};
    }
}

void EditViewObject::SetPos(Integer Index, TEditPos Value) {
    // Only index 0, the cursor, can be set; other indexes are ignored. The value is stored without
    // comparing it with the text.
    if (Alive() && Index == 0) {
        FView->Cursor = Value;
    }
}

Integer EditViewObject::CharPosToPos(TCharPos CharPos) {
    if (!Alive()) {
        return 0;
    }
    return FBuffer->OffsetOf(CharPos);
}

void EditViewObject::ConvertPos(bool EdPosToCharPos, TEditPos& EditPos, TCharPos& CharPos) {
    if (!Alive()) {
        return;
    }
    // The flag picks which argument is overwritten. Columns count from 1 and character indexes
    // from 0, so column 5 and index 4 are the same place; the text is not consulted.
    if (EdPosToCharPos) {
        CharPos.Line = EditPos.Line;
        CharPos.CharIndex = static_cast<SmallInt>(EditPos.Col - 1);
    } else {
        EditPos.Line = CharPos.Line;
        EditPos.Col = static_cast<SmallInt>(CharPos.CharIndex + 1);
    }
}

EditReaderObject::EditReaderObject(std::shared_ptr<EditorBuffer> buffer)
    : EditorObject(EditorObjectKind::Reader), FBuffer(std::move(buffer)) {}

Integer EditReaderObject::GetText(Integer Position, char* Buffer, Integer Count) {
    if (!Alive()) {
        return 0;
    }
    return FBuffer->CopyText(Position, Buffer, Count);
}

} // namespace ide
