#pragma once
// The editor's interface objects as the add-in receives them: module,
// editor, view and reader, each over a shared editor buffer.

#include "platform/ide/EditorObject.h"
#include "platform/ide/internal/EditorBuffer.h"

#include <memory>

namespace ide {

class ModuleObject final : public EditorObject<TIModuleInterface> {
public:
    explicit ModuleObject(std::shared_ptr<EditorBuffer> buffer);
    TIEditorInterface* GetEditorInterface() override;

private:
    void DropReferences() override { FBuffer.reset(); }
    std::shared_ptr<EditorBuffer> FBuffer;
};

class EditorInterfaceObject final : public EditorObject<TIEditorInterface> {
public:
    explicit EditorInterfaceObject(std::shared_ptr<EditorBuffer> buffer);
    TIEditReader* CreateReader() override;
    String FileName() override;
    Integer GetViewCount() override;
    // The view of that index (from 0), null when there is none.
    TIEditView* GetView(Integer Index) override;
    TCharPos GetBlockAfter() override;
    TCharPos GetBlockStart() override;

private:
    void DropReferences() override { FBuffer.reset(); }
    std::shared_ptr<EditorBuffer> FBuffer;
};

class EditViewObject final : public EditorObject<TIEditView> {
public:
    EditViewObject(std::shared_ptr<EditorBuffer> buffer, std::shared_ptr<EditorViewState> view);
    // Index 0 is the cursor, 1 the top left corner of the window.
    TEditPos GetPos(Integer Index) override;
    void SetPos(Integer Index, TEditPos Value) override;
    Integer CharPosToPos(TCharPos CharPos) override;
    // Columns count from 1, character indexes from 0; a tab is one column.
    void ConvertPos(bool EdPosToCharPos, TEditPos& EditPos, TCharPos& CharPos) override;

private:
    void DropReferences() override {
        FBuffer.reset();
        FView.reset();
    }
    std::shared_ptr<EditorBuffer> FBuffer;
    std::shared_ptr<EditorViewState> FView;
};

class EditReaderObject final : public EditorObject<TIEditReader> {
public:
    explicit EditReaderObject(std::shared_ptr<EditorBuffer> buffer);
    Integer GetText(Integer Position, char* Buffer, Integer Count) override;

private:
    void DropReferences() override { FBuffer.reset(); }
    std::shared_ptr<EditorBuffer> FBuffer;
};

} // namespace ide
