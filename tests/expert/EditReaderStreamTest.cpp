#include "expert/internal/otaEditReader.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A reader over a buffer of a given size whose characters are computed, so
// that a buffer of more than a gigabyte costs nothing. It records every
// call and the references it is given back.
class FakeReader : public TIEditReader {
public:
    explicit FakeReader(Integer size) : FSize(size) {}

    struct Call {
        Integer position;
        Integer count;
    };

    Integer GetText(Integer Position, char* Buffer, Integer Count) override {
        // Recorded before the range check, so requests that yield nothing, such as probes past the
        // end, are in the list too.
        Calls.push_back({Position, Count});
        if (Position < 0 || Count <= 0 || Position >= FSize) {
            return 0;
        }
        // The position is below FSize here, so the difference is at least 1. With size 70000,
        // position 63488 and count 6522, 6512 characters are copied.
        const Integer copied = std::min(Count, FSize - Position);
        for (Integer index = 0; index < copied; ++index) {
            // The character tells its position modulo 26: position 9 gives 'j' and position 26
            // gives 'a' again.
            Buffer[index] = static_cast<char>('a' + (Position + index) % 26);
        }
        return copied;
    }
    Integer AddRef() override { return ++References; }
    // Only counts. The reader is a member of FakeEditor and is destroyed with it, so it must not
    // delete itself at zero.
    Integer Release() override { return --References; }

    std::vector<Call> Calls;
    Integer References = 0;

private:
    Integer FSize;
};

class FakeEditor : public TIEditorInterface {
public:
    explicit FakeEditor(Integer size) : Reader(size) {}
    TIEditReader* CreateReader() override {
        // The caller receives a reference of its own and has to release it, which the tests check
        // through the count.
        Reader.AddRef();
        return &Reader;
    }
    String FileName() override { return "C:\\Fake.pas"; }
    Integer GetViewCount() override { return 0; }
    TIEditView* GetView(Integer) override { return nullptr; }
    TCharPos GetBlockAfter() override { return {}; }
    TCharPos GetBlockStart() override { return {}; }

    FakeReader Reader;
};

TEST(EditReaderStream, SeekStoresAnyPositionAndRefusesOtherOrigins) {
    FakeEditor editor(10);
    TEditReaderStream stream(&editor);
    EXPECT_EQ(stream.Seek(-2, soFromCurrent), -2);
    EXPECT_EQ(stream.Seek(0, soFromCurrent), -2);
    EXPECT_EQ(stream.ReadChar(), '\0');
    EXPECT_EQ(stream.Seek(0, soFromCurrent), -2) << "a failed read moves nothing";
    EXPECT_EQ(stream.Seek(25, soFromBeginning), 25);
    // The size is 10, so one before the end is position 9, the last character. The read after that
    // stands at 10 and gets nothing.
    EXPECT_EQ(stream.Seek(-1, soFromEnd), 9);
    EXPECT_EQ(stream.ReadChar(), 'j');
    EXPECT_EQ(stream.ReadChar(), '\0');
    EXPECT_EQ(stream.Seek(5, soFromEnd), 15);
    try {
        stream.Seek(0, 3);
        ADD_FAILURE() << "origin 3 accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Invalid seek origin, 3");
    }
    try {
        stream.Write("x", 1);
        ADD_FAILURE() << "write accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Attempt to write to read-only stream!");
    }
    // Neither refused call has moved the position from 10 + 5.
    EXPECT_EQ(stream.Seek(0, soFromCurrent), 15);
}

TEST(EditReaderStream, ReadsInChunksAndLearnsTheSizeFromAShortRead) {
    FakeEditor editor(70000);
    {
        // The inner block ends the stream's life before the editor's, so the reference count can
        // be checked after the stream is gone.
        TEditReaderStream stream(&editor);
        EXPECT_EQ(editor.Reader.References, 1);
        std::vector<char> buffer(70010);
        EXPECT_EQ(stream.Read(buffer.data(), 70010), 70000);
        EXPECT_EQ(buffer[0], 'a');
        EXPECT_EQ(buffer[69999], static_cast<char>('a' + 69999 % 26));
        // The short third read is followed by one that answers nothing.
        ASSERT_EQ(editor.Reader.Calls.size(), 4u);
        EXPECT_EQ(editor.Reader.Calls[0].position, 0);
        EXPECT_EQ(editor.Reader.Calls[0].count, 31744);
        EXPECT_EQ(editor.Reader.Calls[1].position, 31744);
        EXPECT_EQ(editor.Reader.Calls[1].count, 31744);
        EXPECT_EQ(editor.Reader.Calls[2].position, 63488);
        // Two full chunks of 31744 reach 63488, which leaves 6522 of the 70010 requested. The
        // reader has just 6512 of them, and this shortfall reveals the end.
        EXPECT_EQ(editor.Reader.Calls[2].count, 70010 - 63488);
        EXPECT_EQ(editor.Reader.Calls[3].position, 70000);
        EXPECT_EQ(editor.Reader.Calls[3].count, 10);
        EXPECT_EQ(stream.Seek(0, soFromCurrent), 70000);
        EXPECT_EQ(stream.GetSize(), 70000);
        EXPECT_EQ(stream.Seek(0, soFromEnd), 70000);
        EXPECT_EQ(editor.Reader.Calls.size(), 4u) << "the size was known without probing";
    }
    EXPECT_EQ(editor.Reader.References, 0) << "the stream released its reader";
}

TEST(EditReaderStream, ReadingExactlyToTheEndTeachesNoSize) {
    FakeEditor editor(5);
    TEditReaderStream stream(&editor);
    char buffer[5];
    // The read gets exactly what it asked for, so nothing tells the stream whether more text
    // follows.
    EXPECT_EQ(stream.Read(buffer, 5), 5);
    const auto calls = editor.Reader.Calls.size();
    EXPECT_EQ(stream.GetSize(), 5);
    EXPECT_GT(editor.Reader.Calls.size(), calls) << "found by bisection";
}

// The bisection's probes are the true midpoints (low + high) / 2, computed
// here in 64 bits; above a gigabyte the 32-bit sum would overflow.
TEST(EditReaderStream, BisectionFindsEverySizeWithTheTrueMidpoints) {
    // From 0x40000000 on, the first probe at 0x3FFFFFFF finds text and low becomes 0x40000000.
    // Added to 0x7FFFFFFF that makes 3221225471, more than a signed 32-bit integer can hold.
    const Integer sizes[] = {0,          1,          2,          26,         31744,
                             0x3FFFFFFF, 0x40000000, 0x40000001, 1500000000, 0x7FFFFFFE};
    for (const Integer size : sizes) {
        SCOPED_TRACE(size);
        FakeEditor editor(size);
        TEditReaderStream stream(&editor);
        EXPECT_EQ(stream.GetSize(), size);
        std::vector<Integer> expected;
        Int64 low = 0;
        Int64 high = 0x7FFFFFFF;
        while (low <= high) {
            const Int64 middle = (low + high) / 2;
            expected.push_back(static_cast<Integer>(middle));
            // A character at middle means that the size is at least middle + 1. When the range is
            // used up, low equals the size.
            if (middle < size) {
                low = middle + 1;
            } else {
                high = middle - 1;
            }
        }
        std::vector<Integer> probed;
        for (const auto& call : editor.Reader.Calls) {
            EXPECT_EQ(call.count, 1);
            probed.push_back(call.position);
        }
        EXPECT_EQ(probed, expected);
        // For 0x7FFFFFFE, 30 probes narrow the range to the last two positions and the 31st, at
        // 0x7FFFFFFE, settles it.
        EXPECT_LE(probed.size(), 31u);
        EXPECT_EQ(stream.Seek(0, soFromCurrent), 0) << "probing leaves the position alone";
        // For the sizes below 3 this gives a negative position, which Seek accepts.
        EXPECT_EQ(stream.Seek(-3, soFromEnd), size - 3);
    }
}

} // namespace
