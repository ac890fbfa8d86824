#include "server/fdlimit.h"

#include <sys/resource.h>

namespace {

// Descriptors the server keeps for itself: standard streams, the listening
// socket, the dispatcher, engine logs and data files being opened.
constexpr uint64_t kReserved = 64;
constexpr uint64_t kPerConnection = 2;

}  // namespace

DescriptorBudget RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  DescriptorBudget budget;
  budget.limit = limit.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<uint64_t>(limit.rlim_cur);
  budget.connections = budget.limit > kReserved ? (budget.limit - kReserved) / kPerConnection : 0;
  return budget;
}
