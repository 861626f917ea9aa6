/*
 * Builds the stream helpers on the virtual Read, Write and Seek, and implements those over a
 * growing byte vector. Size, the exact-count calls and CopyFrom work for any stream, and they move
 * its position as they go.
 */
#include "platform/rtl/Stream.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstring>

TStream::~TStream() = default;

Integer TStream::Size() {
    const Integer position = Seek(0, soFromCurrent);
    const Integer size = Seek(0, soFromEnd);
    // Puts the caller's position back, as finding the size moved it to the end.
    Seek(position, soFromBeginning);
    return size;
}

// Does nothing unless a stream that can be resized overrides it.
void TStream::SetSize(Integer) {}

void TStream::ReadBuffer(void* Buffer, Integer Count) {
    // A short read raises, but the bytes that did arrive are already in Buffer and the position
    // has moved.
    if (Count != 0 && Read(Buffer, Count) != Count) {
        throw EStreamError("Stream read error");
    }
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) {
        throw EStreamError("Stream write error");
    }
}

Integer TStream::CopyFrom(TStream& source, Integer Count) {
    // Zero means everything, so the source is rewound first and Count becomes its size.
    if (Count == 0) {
        source.SetPosition(0);
        Count = source.Size();
    }
    char buffer[4096];
    Integer left = Count;
    while (left > 0) {
        // A copy of 10,000 bytes goes in chunks of 4096, 4096 and 1808.
        const Integer chunk = std::min<Integer>(left, static_cast<Integer>(sizeof buffer));
        source.ReadBuffer(buffer, chunk);
        WriteBuffer(buffer, chunk);
        left -= chunk;
    }
    return Count;
}

TMemoryStream::~TMemoryStream() = default;

Integer TMemoryStream::Read(void* Buffer, Integer Count) {
    const auto size = static_cast<Integer>(FData.size());
    if (Count <= 0 || FPosition >= size) {
        return 0;
    }
    const Integer count = std::min(Count, size - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(count));
    FPosition += count;
    return count;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
    if (Count <= 0 || FPosition < 0) {
        return 0;
    }
    const auto end = static_cast<std::size_t>(FPosition) + static_cast<std::size_t>(Count);
    // Writing past the end fills the gap with zeros: 3 bytes at position 12 of a 10-byte stream
    // make it 15 long.
    if (end > FData.size()) {
        FData.resize(end);
    }
    std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition += Count;
    return Count;
}

Integer TMemoryStream::Seek(Integer Offset, Word Origin) {
    switch (Origin) {
    case soFromBeginning:
        FPosition = Offset;
        break;
    case soFromCurrent:
        FPosition += Offset;
        break;
    case soFromEnd:
        FPosition = static_cast<Integer>(FData.size()) + Offset;
        break;
    default:
        break;
    }
    return FPosition;
}

void TMemoryStream::SetSize(Integer newSize) {
    FData.resize(static_cast<std::size_t>(std::max(newSize, 0)));
    // Shrinking pulls the position back to the new end.
    FPosition = std::min(FPosition, static_cast<Integer>(FData.size()));
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}
