// The parser module's entries: the common open, the run loop of the item
// stock, close, interrupts.
#include "thamwick3/parser/parse_module.h"
#include "thamwick3/parser/parse_tables.h"

namespace {

int enlp_init_gbl(int32_t*, int, char**, SycProcess*) { return 1; }
int enlp_close_gbl() { return 1; }

int enlp_close(SycTask* task) {
  ParseStock::close(task);
  return 1;
}

int enlp_open(SycTask* task, int32_t* voiceUse, int argc, char** argv, SycProcess*) {
  return ParseStock::open(task, voiceUse, argc, argv) != nullptr ? 1 : 0;
}

int enlp_exec(SycTask* task) { return ParseStock::exec(task); }
int enlp_intr(SycTask* task, int code, void* argument) { return ParseStock::intr(task, code, argument); }

}  // namespace

SycModuleDesc enlp_module_desc() {
  return syc_module_row(ENLP_DESCRIPTOR, enlp_init_gbl, enlp_open, enlp_exec, enlp_close, enlp_close_gbl, enlp_intr);
}
