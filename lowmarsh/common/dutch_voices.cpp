// The Dutch modules' voices and interrupts (see dutch_voices.h).
#include "lowmarsh/common/dutch_voices.h"

#include "global/appl/vox.h"

namespace {

// Works out which voices of the channel are Dutch and usable, and tracks the current one. open
// fills the flags and then calls set; a reset request reaches set through dutch_interrupt. The
// active flag that set derives decides whether the item loop in DutchModule handles an item or
// passes it on.
constexpr int kTraceLevel = 7;

const char* request_name(int code) {
  if (code == SYC_INT_RESET) return "SYC_INT_RESET";
  if (code == SYC_INT_CLEAR) return "SYC_INT_CLEAR";
  return "non traitee";
}

}  // namespace

void DutchVoices::open(SycTask* task, const int32_t* uses) {
  SycProcess* engine = task->engine;
  int start = -1;
  for (int i = 0; i < SycEngineVoiceCount(engine) && i < MAX_SYC_VOX; ++i) {
    const int32_t use = uses != nullptr ? uses[i] : 0;
    // The last voice marked 1 wins: uses of 1, 2, 1 start on voice 2. Without uses no voice is
    // flagged as Dutch.
    if (use == 1) start = i;
    const bool usable = use >= 1 && use <= 3;
    dutch[i] = usable && SycEngineVoices(engine)[i].language == SYC_LNG_DUTCH ? 1 : 0;
  }
  set(task, start >= 0 ? start : vox_index(engine, nullptr));
}

void DutchVoices::set(SycTask* task, int32_t v) {
  voice = v;
  active = v >= 0 && v < SycEngineVoiceCount(task->engine) && v < MAX_SYC_VOX ? dutch[v] : 0;
}

bool dutch_interrupt(SycTask* task, const char* source, int line, int code, const void* argument,
                     DutchVoices* voices) {
  SycProcess* engine = task->engine;
  if (SycEngineDebug(engine) > kTraceLevel) {
    SycMsgWhere(task, source, line);
    SycMsg(engine, SYC_LVL_TRACE, "Interruption requete %s\n", request_name(code));
  }
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return false;
  // A clear request, a null argument or a negative index keeps the current voice, yet the result
  // is still true, so the caller drops its open sentence.
  if (code == SYC_INT_RESET && argument != nullptr) {
    const int32_t index = *static_cast<const int32_t*>(argument);
    if (index >= 0) voices->set(task, index);
  }
  return true;
}
