// kvxfeed: writes the items a test scripted, then ends its input (see
// tests/bench/bench_modules.h).
#include "tests/bench/bench_modules.h"

namespace {

struct FeedCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxfeed/syc_feed";
  bool fed = false;

  bool Open(SycTask* task, int32_t*, int, char**) { return SycSetInputMethod(task, 0) != 0; }

  void Step(SycTask* task) {
    if (fed) {
      SykFlushed(task);
      SycPutFin(task, SYC_FIN_STREAM);
      return;
    }
    fed = true;
    for (const kvx::test::ScriptItem& s : kvx::test::feed_script()) {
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
