// kvxfeed: writes the items a test scripted, at most 1500 a turn, then
// ends its input (see tests/bench/bench_modules.h). A scripted purge
// (kvx::test::Purge) ends the turn's items before it, so that the modules
// after the feeder take them first; the feeder's next turn then purges the
// chain as a stop does (the engine's purge request) and goes on with the
// script.
#include <algorithm>
#include <cstring>
#include <vector>

#include "global/syc/sycengine.h"
#include "tests/bench/bench_modules.h"

namespace {

// Items written per turn: a ring between two tasks holds 1799.
constexpr size_t kItemsPerTurn = 1500;

// Purge(); a SYC_PURGE item with a payload (the payload sweeps) is written
// as it is.
bool is_purge(const kvx::test::ScriptItem& s) { return s.kind == SYC_PURGE && s.payload.empty(); }

// The engine's purge request, for no voice in particular: every task's
// input dropped and its interrupt called with SYC_INT_CLEAR.
void purge_chain(SycProcess* engine) {
  SycMastMsg request;
  std::memset(&request, 0, sizeof request);
  request.length = SYC_MAST_HEADER;
  request.path = 1;
  request.msg_class = SYC_MSG_RQT;
  request.type = SYC_MSG_PURGE;
  SycProcessRequest(engine, &request);
}

struct FeedCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxfeed/syc_feed";
  size_t next = 0;  // the next scripted item to write

  bool Open(SycTask* task, int32_t*, int, char**) { return SycSetInputMethod(task, 0) != 0; }

  void Step(SycTask* task) {
    const std::vector<kvx::test::ScriptItem>& script = kvx::test::feed_script();
    if (next < script.size() && is_purge(script[next])) {
      purge_chain(task->engine);
      ++next;
    }
    if (next >= script.size()) {
      SykFlushed(task);
      SycPutFin(task, SYC_FIN_STREAM);
      return;
    }
    const size_t end = std::min(script.size(), next + kItemsPerTurn);
    for (; next < end && !is_purge(script[next]); ++next) {
      const kvx::test::ScriptItem& s = script[next];
      SycItem item = s.payload.empty()
                         ? SycItemMake(s.kind, s.value)
                         : SycItemWithPayload(s.kind, static_cast<int16_t>(s.payload.size()), s.payload.data());
      SycPut(task, &item);
    }
    SykFlushed(task);
  }
};

}  // namespace

SycModuleDesc kvxfeed_module_desc() { return syc::ModuleRow<FeedCtx>("kvxfeed"); }
