// The program that makes the test framework's precompiled header, which
// every test program reuses (tests/CMakeLists.txt). It has no test.
#include <gtest/gtest.h>
