/*
 * Confirms that the test binary builds against the stream reader header.
 */
#include <gtest/gtest.h>

#include "swf/stream_reader.h"

TEST(Smoke, Builds) { SUCCEED(); }
