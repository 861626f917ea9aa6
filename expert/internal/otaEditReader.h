#pragma once
// A read-only stream over an editor buffer, reading through the editor's
// reader interface. Positions are character offsets from the buffer's start.

#include "expert/InterfaceHolder.h"
#include "platform/ide/toolsapi/EditIntf.h"
#include "platform/rtl/Stream.h"

class TEditReaderStream : public TStream {
public:
    // Creates its own reader from the editor.
    explicit TEditReaderStream(TIEditorInterface* AEditIntf);
    // Releases the reader.
    ~TEditReaderStream() override;

    // Copies up to Count characters from the position on; answers how many.
    Integer Read(void* Buffer, Integer Count) override;
    // Always fails: the stream is read-only.
    Integer Write(const void* Buffer, Integer Count) override;
    // Origin 0 from the start, 1 from the position, 2 from the end. Any
    // position is stored and answered, negative or past the end.
    Integer Seek(Integer Offset, Word Origin) override;

    // The next character, or the character 0 when none could be read.
    char ReadChar();
    // The number of characters in the buffer, learned from a short read or
    // by bisection over the offsets, then kept.
    Integer GetSize();

private:
    Integer FSize;
    Integer FPosition;
    TInterfaceHolder<TIEditReader> FReader;
};
