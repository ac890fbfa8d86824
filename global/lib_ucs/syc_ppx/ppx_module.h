// The pre-processing module template: the registry rows of the nine
// pre-processors, built with the module kit on the task context
// PpxContext.
//
//   global init  sets the engine's pre-processing switch (-p clears it)
//   open         prepares the context for the instance and the hooks
//   exec         the item loop (ppx_step for each item)
//   close        releases what the context holds
//   interrupts   SYC_INT_CLEAR and SYC_INT_RESET reset the context
#pragma once

#include <cstdint>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/syc/sykimpl.h"

int ppx_init_gbl(int32_t* declaration, int argc, char** argv, SycProcess* engine);
// Prepares a value-initialised context; false (reported) when a cell list
// cannot be had or an option is wrong.
bool ppx_open(PpxContext* context, SycTask* task, const PpxInstance& instance, const PpxHooks& hooks,
              int32_t* voices, int argc, char** argv);
// One item of the item loop.
void ppx_step(SycTask* task, PpxContext* context);
// Releases the held items' payloads and the cell lists.
void ppx_close(PpxContext* context);
// 1 for SYC_INT_CLEAR and SYC_INT_RESET (argument: the voice index to make
// current, when 0 or more), 0 for any other code.
int ppx_intr(SycTask* task, PpxContext* context, int code, void* argument);

// The task context of one instance with its language's hooks.
template <const PpxInstance& kInstance, const PpxHooks& kHooks>
struct PpxModule : PpxContext {
  static constexpr const char* kSource = "global/lib_ucs/syc_ppx/ppx_exec";
  static int InitGlobal(int32_t* declaration, int argc, char** argv, SycProcess* engine) {
    return ppx_init_gbl(declaration, argc, argv, engine);
  }
  bool Open(SycTask* task, int32_t* voices, int argc, char** argv) {
    return ppx_open(this, task, kInstance, kHooks, voices, argc, argv);
  }
  void Step(SycTask* task) { ppx_step(task, this); }
  int Intr(SycTask* task, int code, void* argument) { return ppx_intr(task, this, code, argument); }
  ~PpxModule() { ppx_close(this); }
};

// The registry row of a pre-processor: its instance's descriptor text and
// the template's entries, opened with the instance and the hooks.
template <const PpxInstance& kInstance, const PpxHooks& kHooks>
SycModuleDesc ppx_module_row() {
  return syc::ModuleRow<PpxModule<kInstance, kHooks>>(kInstance.descriptor);
}

// The rows of the module list. A language that brings its scanner defines
// its row in its own folder, ppx_module_row<ppx_xxxx, xxxx_hooks>(), and
// removes its line from ppx_rows.cpp.
SycModuleDesc spps_module_desc();
SycModuleDesc ippi_module_desc();
SycModuleDesc pppp_module_desc();
SycModuleDesc rppr_module_desc();
SycModuleDesc gppg_module_desc();
SycModuleDesc etkz_module_desc();
SycModuleDesc bppb_module_desc();
SycModuleDesc fppf_module_desc();
SycModuleDesc pnld_module_desc();
