/*
 * A single empty test that passes whenever the test binary runs.
 */
#include <gtest/gtest.h>
TEST(BppbSycrun, Placeholder) {}
