// dmor, the German morphology module: its registry row, the global load of
// the morphology into static data and the task's item loop.
#include <cstdlib>
#include <new>

#include "zadedarar/morph/mor_context.h"
#include "zadedarar/morph/mor_global.h"

namespace {

constexpr const char* kName = "dmor";

struct DmorTask : MorContext {
  static constexpr const char* kSource = "zadedarar/morph/syc_mor";

  ~DmorTask() {
    if (task != nullptr) buffer.Drop(task);
  }

  static int InitGlobal(int32_t*, int, char**, SycProcess* engine) { return dmor_load_morphology(engine) ? 1 : 0; }

  bool Open(SycTask* t, int32_t*, int argc, char** argv) {
    task = t;
    int index = 0;
    for (int option; (option = SycGetOpt(t->engine, argc, argv, &index)) != 0;) {
      if (option == 'd' && index + 1 < argc) debug = static_cast<int>(std::strtol(argv[++index], nullptr, 10));
    }
    data = dmor_morphology(t->engine);
    // Scratch areas that every analysis sets up for the word it analyses
    // (about 200 KB): not cleared here.
    work.reset(new (std::nothrow) MorWork);
    if (data == nullptr || work == nullptr) {
      SycMsgWhere(t, kSource, __LINE__);
      SycMsg(t->engine, SYC_LVL_PERTE, "-> malloc() impossible pour les donnees propres dans SycOpen().\n");
      task = nullptr;
      return false;
    }
    buffer.buffering = true;
    return true;
  }

  void Step(SycTask* t) {
    buffer.Step(t, [this](SycTask*) { dmor_treat_sentence(*this); });
  }

  int Intr(SycTask* t, int code, void*) {
    if (code != SYC_INT_CLEAR) return 0;
    buffer.Drop(t);
    return 1;
  }
};

}  // namespace

SycModuleDesc dmor_module_desc() { return syc::ModuleRow<DmorTask>(kName); }
