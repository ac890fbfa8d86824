// The server's descriptor budget: every client connection holds two
// descriptors (its request socket and its notification connection), so the
// process's soft limit bounds the number of clients.
#pragma once

#include <cstdint>

struct DescriptorBudget {
  uint64_t limit = 0;        // the soft limit after raising it
  uint64_t connections = 0;  // client connections that limit allows
};

// Raises the soft descriptor limit to the hard limit and tells what it
// allows; the limit stays as it was when it cannot be read or raised.
DescriptorBudget RaiseDescriptorLimit();
