// The French tagger's module entries: open, the run loop of the item
// stock, close, interrupts.
#include "global/syc/sycprocess.h"
#include "seilune/ftag/ftag_module.h"

namespace {

// Links the tagger to the task system: open, run, close and interrupt calls go straight to
// FtagStock, and the global entries only report success. The stock's policy hooks come back here
// to tag a block and write an entry.
int ftag_init_gbl(int32_t*, int, char**, SycProcess*) { return 1; }
int ftag_close_gbl() { return 1; }

int ftag_open(SycTask* task, int32_t* voiceUse, int argc, char** argv, SycProcess*) {
  return FtagStock::open(task, voiceUse, argc, argv) != nullptr ? 1 : 0;
}

int ftag_exec(SycTask* task) { return FtagStock::exec(task); }

int ftag_close(SycTask* task) {
  FtagStock::close(task);
  return 1;
}

int ftag_intr(SycTask* task, int code, void* argument) { return FtagStock::intr(task, code, argument); }

}  // namespace

bool FtagPolicy::process(FtagStock& stock) {
  // The engine switch is turned round here: plain_typography 0 gives full 1, any other value gives
  // 0.
  const int full = SycEngineSwitchesOf(stock.head.task->engine)->plain_typography == 0 ? 1 : 0;
  ftag_tag_block(stock, full);
  return true;
}

void FtagPolicy::put_helper(SycTask* task, cell* c) { ftag_put_entry(task, c); }

SycModuleDesc ftag_module_desc() {
  return syc_module_row(FTAG_DESCRIPTOR, ftag_init_gbl, ftag_open, ftag_exec, ftag_close, ftag_close_gbl, ftag_intr);
}
