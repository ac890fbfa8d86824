// kvxpass: passes every item on (see tests/bench/bench_modules.h).
#include <cstdlib>

#include "tests/bench/bench_modules.h"

namespace {

struct PassCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxpass/syc_pass";

  bool Open(SycTask*, int32_t*, int, char**) { return true; }

  // A block nothing points to once this returns: the sanitizer build must
  // report it (the volatile keeps the allocation from being optimised out).
  static void PlantLeak() {
    void* volatile block = std::malloc(kLeakBytes);
    static_cast<void>(block);
  }
  static constexpr size_t kLeakBytes = 4321;

  void Step(SycTask* task) {
    SycItem item = SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    if (item.length != 0) SycKeep(task, &item);
    kvx::test::fault_on_crash_text(task, &item);
    if (kvx::test::text_starts_with(item, "LEAK")) PlantLeak();
    kvx::test::pass_on(task, &item);
  }
};

}  // namespace

SycModuleDesc kvxpass_module_desc() { return syc::ModuleRow<PassCtx>("kvxpass 1.0 (test - pass)"); }
