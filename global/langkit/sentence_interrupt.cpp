// The interrupt codes of the sentence modules (see sentence_interrupt.h).
#include "global/langkit/sentence_interrupt.h"

// Tells the two handled interrupt codes from the others and pulls the voice out of a reset's
// argument, tracing the request first.
bool sentence_interrupt_code(SycTask* task, const char* source, int code, const void* argument, int32_t* voice) {
  if (SycEngineDebug(task->engine) > 7) {
    SycMsgWhere(task, source, __LINE__);
    SycMsg(task->engine, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET ? "SYC_INT_RESET" : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR" : "non traitee");
  }
  *voice = -1;
  // *voice is already -1 here, so an unhandled code leaves it defined too.
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return false;
  if (code == SYC_INT_RESET && argument != nullptr) *voice = *static_cast<const int32_t*>(argument);
  return true;
}
