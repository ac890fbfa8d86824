// kvxfeed: writes the items a test scripted, at most 1500 a turn, then
// ends its input (see tests/bench/bench_modules.h).
#include <algorithm>
#include <vector>

#include "tests/bench/bench_modules.h"

namespace {

// Items written per turn: a ring between two tasks holds 1799.
constexpr size_t kItemsPerTurn = 1500;

struct FeedCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxfeed/syc_feed";
  size_t next = 0;  // the next scripted item to write

  bool Open(SycTask* task, int32_t*, int, char**) { return SycSetInputMethod(task, 0) != 0; }

  void Step(SycTask* task) {
    const std::vector<kvx::test::ScriptItem>& script = kvx::test::feed_script();
    if (next >= script.size()) {
      SykFlushed(task);
      SycPutFin(task, SYC_FIN_STREAM);
      return;
    }
    const size_t end = std::min(script.size(), next + kItemsPerTurn);
    for (; next < end; ++next) {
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
