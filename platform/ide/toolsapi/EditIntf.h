#pragma once
// The IDE's editor interfaces: modules, source editors, their views and
// read-only access to the buffer text.

#include "platform/ide/toolsapi/VirtIntf.h"

struct TCharPos {
    SmallInt CharIndex = 0;
    Integer Line = 0;
};

struct TEditPos {
    SmallInt Col = 0;
    Integer Line = 0;
};

class TIEditReader : public TInterface {
public:
    // Copies up to Count characters from Position on; answers the number
    // copied: fewer past the end of the buffer, 0 from the end on and for a
    // position before the start.
    virtual Integer GetText(Integer Position, char* Buffer, Integer Count) = 0;
};

class TIEditView : public TInterface {
public:
    virtual TEditPos GetPos(Integer Index) = 0;
    virtual void SetPos(Integer Index, TEditPos Value) = 0;
    virtual Integer CharPosToPos(TCharPos CharPos) = 0;
    virtual void ConvertPos(bool EdPosToCharPos, TEditPos& EditPos, TCharPos& CharPos) = 0;
};

class TIEditorInterface : public TInterface {
public:
    virtual TIEditReader* CreateReader() = 0;
    virtual String FileName() = 0;
    virtual Integer GetViewCount() = 0;
    virtual TIEditView* GetView(Integer Index) = 0;
    virtual TCharPos GetBlockAfter() = 0;
    virtual TCharPos GetBlockStart() = 0;
};

class TIModuleInterface : public TInterface {
public:
    // The module's source editor, or null when it has none.
    virtual TIEditorInterface* GetEditorInterface() = 0;
};
