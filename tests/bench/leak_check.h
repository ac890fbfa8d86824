// Leaks of the test process itself, for tests of code that must give back
// what it takes: in the sanitizer build LeakSanitizer looks for memory that
// nothing points to any more (and reports it on standard error); other
// builds cannot tell.
#pragma once

#include "tests/bench/sanitizer_build.h"

#ifdef KVX_TEST_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

namespace kvx::test {

// True when memory was lost since the process started (never in a build
// without the sanitizers).
inline bool leaks_found() {
#ifdef KVX_TEST_SANITIZED
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

}  // namespace kvx::test
