// kvxpass: passes every item on (see tests/bench/bench_modules.h).
#include <csignal>

#include "tests/bench/bench_modules.h"

namespace {

struct PassCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxpass/syc_pass";

  bool Open(SycTask*, int32_t*, int, char**) { return true; }

  void Step(SycTask* task) {
    SycItem item = SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    if (item.length != 0) SycKeep(task, &item);
    if (kvx::test::is_crash_text(item)) raise(SIGSEGV);
    kvx::test::pass_on(task, &item);
  }
};

}  // namespace

SycModuleDesc kvxpass_module_desc() { return syc::ModuleRow<PassCtx>("kvxpass 1.0 (test - pass)"); }
