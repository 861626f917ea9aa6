#include "expert/internal/otaEditReader.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

namespace {

// The reader is never asked for more characters at once.
constexpr Integer MaxReadChunk = 0x7C00;

// 32-bit addition that wraps around as the platform's integers do.
Integer WrappingAdd(Integer left, Integer right) {
    return static_cast<Integer>(static_cast<Cardinal>(left) + static_cast<Cardinal>(right));
}

} // namespace

TEditReaderStream::TEditReaderStream(TIEditorInterface* AEditIntf)
    : FSize(-1), FPosition(0), FReader(AEditIntf->CreateReader()) {}

TEditReaderStream::~TEditReaderStream() = default;

Integer TEditReaderStream::Read(void* Buffer, Integer Count) {
    auto* target = static_cast<char*>(Buffer);
    Integer total = 0;
    Integer remaining = Count;
    while (remaining > 0) {
        const Integer asked = std::min(remaining, MaxReadChunk);
        const Integer copied = FReader->GetText(FPosition, target, asked);
        if (copied <= 0) {
            break;
        }
        FPosition = WrappingAdd(FPosition, copied);
        target += copied;
        total += copied;
        remaining -= copied;
        if (FSize < 0 && copied < asked) {
            FSize = FPosition;
        }
    }
    return total;
}

Integer TEditReaderStream::Write(const void* /*Buffer*/, Integer /*Count*/) {
    throw Exception("Attempt to write to read-only stream!");
}

Integer TEditReaderStream::Seek(Integer Offset, Word Origin) {
    switch (Origin) {
    case soFromBeginning:
        FPosition = Offset;
        break;
    case soFromCurrent:
        FPosition = WrappingAdd(FPosition, Offset);
        break;
    case soFromEnd:
        FPosition = WrappingAdd(Offset, GetSize());
        break;
    default:
        throw Exception(Format("Invalid seek origin, %d", static_cast<int>(Origin)));
    }
    return FPosition;
}

char TEditReaderStream::ReadChar() {
    char character = 0;
    if (Read(&character, 1) != 1) {
        return 0;
    }
    return character;
}

Integer TEditReaderStream::GetSize() {
    if (FSize >= 0) {
        return FSize;
    }
    // The largest offset with a character below it is found by bisection.
    // The midpoint is taken as low + (high - low) / 2: the same probe as
    // (low + high) / 2, without the sum overflowing 32 bits once low has
    // moved up while high is still the largest offset.
    Integer low = 0;
    Integer high = 0x7FFFFFFF;
    while (low <= high) {
        const Integer middle = low + (high - low) / 2;
        char character = 0;
        if (FReader->GetText(middle, &character, 1) == 1) {
            if (middle == 0x7FFFFFFF) {
                // A character at the largest offset: nothing lies above.
                low = high;
                break;
            }
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    FSize = low;
    return FSize;
}
