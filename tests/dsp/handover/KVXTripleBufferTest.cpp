/*
 * Checks that KVXTripleBuffer's reader gets nullptr before any write and afterwards always the
 * latest written value, including on repeated reads with nothing new written.
 */
#include "dsp/handover/KVXTripleBuffer.h"

#include <gtest/gtest.h>

TEST (KVXTripleBuffer, ReaderSeesTheNewestRecord)
{
    KVXTripleBuffer<int> buffer;
    EXPECT_EQ (buffer.read(), nullptr);

    buffer.write (1);
    buffer.write (2);
    ASSERT_NE (buffer.read(), nullptr);
    EXPECT_EQ (*buffer.read(), 2);

    // Nothing new: the latest record stays readable.
    EXPECT_EQ (*buffer.read(), 2);

    buffer.write (3);
    EXPECT_EQ (*buffer.read(), 3);
}
