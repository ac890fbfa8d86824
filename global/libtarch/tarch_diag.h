// Diagnostic hook of the container library.
//
// The containers report misuse (unknown keys, NULL cells, bad locations)
// through this hook. In the engine these reports are discarded: the
// operations already answer with the documented results, and the engine
// has its own message function for what matters to a user.
#pragma once

namespace tarch {

// Name the container diagnostics carry as their "%s" prefix.
inline constexpr const char* kDiagOrigin = "libtarch";

inline void diag(const char* /*fmt*/, ...) __attribute__((format(printf, 1, 2)));
inline void diag(const char* /*fmt*/, ...) {}

}  // namespace tarch
