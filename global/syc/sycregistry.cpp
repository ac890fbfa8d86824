// Registry rows: a module's row from its entries, and the row of a module
// that is not part of this build. The registry itself is the module list
// (global/modules).
#include "global/syc/sycbib_internal.h"

namespace {

// Tasks of an absent module refuse to open.
int absent_open(SycTask* task, int32_t*, int, char**, SycProcess* engine) {
  SYC_TASK_WHERE(task);
  SycMsg(engine, 5, "Module %s non disponible dans ce moteur.\n", task->module_text);
  return 0;
}
int absent_exec(SycTask*) { return SYC_ST_FAULT; }
int absent_close(SycTask* task) {
  SycClose(task);
  return 1;
}
int absent_intr(SycTask*, int, void*) { return 0; }

}  // namespace

SycModuleDesc syc_module_row(const char* text, SycInitGblFn init_gbl, SycOpenFn open, SycExecFn exec,
                             SycCloseFn close, SycCloseGblFn close_gbl, SycIntrFn intr) {
  SycModuleDesc row{};
  row.init_gbl = init_gbl;
  row.open = open;
  row.exec = exec;
  row.close = close;
  row.close_gbl = close_gbl;
  row.intr = intr;
  row.text = text;
  return row;
}

SycModuleDesc syc_absent_module(const char* text) {
  return syc_module_row(text, nullptr, absent_open, absent_exec, absent_close, nullptr, absent_intr);
}
