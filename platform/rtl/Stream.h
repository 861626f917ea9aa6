#pragma once
// Streams: TStream is the abstract byte stream with a position; TMemoryStream
// keeps its bytes in memory. Offsets, sizes and counts are 32-bit, as the
// platform had them.

#include "platform/rtl/SysObject.h"
#include "platform/rtl/SysTypes.h"

#include <vector>

// Seek origins.
inline constexpr Word soFromBeginning = 0;
inline constexpr Word soFromCurrent = 1;
inline constexpr Word soFromEnd = 2;

class TStream : public TObject {
public:
    ~TStream() override;

    // Reads up to Count bytes; returns how many were read (0 at the end).
    virtual Integer Read(void* Buffer, Integer Count) = 0;
    // Writes up to Count bytes; returns how many were written.
    virtual Integer Write(const void* Buffer, Integer Count) = 0;
    // Moves the position relative to the origin; returns the new position.
    virtual Integer Seek(Integer Offset, Word Origin) = 0;

    Integer Position() { return Seek(0, soFromCurrent); }
    void SetPosition(Integer position) { Seek(position, soFromBeginning); }
    // The size, found by seeking to the end and back.
    Integer Size();
    virtual void SetSize(Integer newSize);

    // Read or write exactly Count bytes, else raise EStreamError.
    void ReadBuffer(void* Buffer, Integer Count);
    void WriteBuffer(const void* Buffer, Integer Count);
    // Copies Count bytes from the source's position (0: the whole source from
    // its start); returns the number copied.
    Integer CopyFrom(TStream& source, Integer Count);
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    Integer Read(void* Buffer, Integer Count) override;
    Integer Write(const void* Buffer, Integer Count) override;
    Integer Seek(Integer Offset, Word Origin) override;
    void SetSize(Integer newSize) override;
    void Clear();

    // The bytes as a text.
    String DataString() const { return String(FData.begin(), FData.end()); }

private:
    std::vector<char> FData;
    Integer FPosition = 0;
};
