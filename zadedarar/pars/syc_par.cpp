// dpar, the German phrasing and accent module: its registry row, open, the
// item loop on the German modules' sentence buffering, and interrupts.
#include <cstdlib>

#include "zadedarar/pars/dpar.h"

namespace {

struct DparTask : DparContext {
  static constexpr const char* kSource = "zadedarar/pars/syc_par";

  ~DparTask() {
    if (task != nullptr) buffer.Drop(task);
  }

  bool Open(SycTask* t, int32_t* /*voices*/, int argc, char** argv) {
    task = t;
    int index = 0;
    for (int option; (option = SycGetOpt(t->engine, argc, argv, &index)) != 0;) {
      if (option == 'd' && index + 1 < argc) debug = static_cast<int>(std::strtol(argv[++index], nullptr, 10));
    }
    buffer.buffering = true;
    return true;
  }

  void Step(SycTask* t) {
    buffer.Step(t, [this](SycTask*) { dpar_treat_sentence(*this); });
  }

  int Intr(SycTask* t, int code, void*) {
    if (code != SYC_INT_CLEAR) return 0;
    buffer.Drop(t);
    return 1;
  }
};

}  // namespace

SycModuleDesc dpar_module_desc() { return syc::ModuleRow<DparTask>("dpar"); }
