// Whether the test runs in the sanitizer build (AddressSanitizer, with the
// whole tree and the programs the tests start), and how much slower that
// build runs the engine: a wait that bounds a hang of a long text through
// a server is multiplied by it, so that it holds there too. Never a figure.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KVX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_TEST_SANITIZED 1
#endif
#endif

namespace kvx::test {

#ifdef KVX_TEST_SANITIZED
inline constexpr int kSanitizerSlowdown = 10;
#else
inline constexpr int kSanitizerSlowdown = 1;
#endif

}  // namespace kvx::test
