// Global initialisation of a pre-processing module.
#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

// Turns preprocessing on for the engine, then lets a p option turn it off again; the declaration
// can only trigger a message, and the result is 1 in either case.
int ppx_init_gbl(int32_t* declaration, int argc, char** argv, SycProcess* engine) {
  SycEngineSwitchesOf(engine)->preprocessing = 1;
  if (declaration != nullptr && declaration[0] == 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): vox is not to be processed by the channel\n", kPpxInitSource,
           __LINE__);
  }
  int index = 0;
  for (int c; (c = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    if (c == 'p') SycEngineSwitchesOf(engine)->preprocessing = 0;
  }
  return 1;
}
