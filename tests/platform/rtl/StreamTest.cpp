/*
 * Writes a short text to a memory stream and follows position and size through seeking, reading,
 * overwriting, shrinking and copying; the steps build on the position left before.
 */
#include "platform/rtl/Stream.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(Stream, SeekOriginsPositionAndSize) {
    TMemoryStream stream;
    stream.WriteBuffer("Hello, world", 12);
    EXPECT_EQ(stream.Position(), 12);
    EXPECT_EQ(stream.Size(), 12);
    EXPECT_EQ(stream.Position(), 12); // Size keeps the position
    EXPECT_EQ(stream.Seek(-5, soFromEnd), 7);
    EXPECT_EQ(stream.Seek(1, soFromCurrent), 8);
    char buffer[16] = {};
    // From position 8 only 4 of 12 bytes remain: Read returns fewer, where ReadBuffer raises.
    EXPECT_EQ(stream.Read(buffer, 16), 4);
    EXPECT_STREQ(buffer, "orld");
    EXPECT_EQ(stream.Read(buffer, 16), 0);
    EXPECT_EQ(stream.Seek(0, soFromBeginning), 0);
    stream.WriteBuffer("J", 1);
    EXPECT_EQ(stream.DataString(), "Jello, world");
    stream.SetSize(5);
    EXPECT_EQ(stream.DataString(), "Jello");
    stream.SetPosition(3);
    EXPECT_THROW(stream.ReadBuffer(buffer, 3), EStreamError);

    TMemoryStream copy;
    // A count of 0 copies the whole source from its start, whatever its position.
    EXPECT_EQ(copy.CopyFrom(stream, 0), 5);
    EXPECT_EQ(copy.DataString(), "Jello");
}
