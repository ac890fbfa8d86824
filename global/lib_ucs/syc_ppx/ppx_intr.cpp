// Interrupts of a pre-processing task: clear and reset.
#include <cstring>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

constexpr int kTraceLevel = 7;  // interrupts are traced above this debug level

const char* request_name(int code) {
  if (code == SYC_INT_RESET) return "SYC_INT_RESET";
  if (code == SYC_INT_CLEAR) return "SYC_INT_CLEAR";
  return "non traitee";
}

// Back to the state of an open task, the voice and options kept; a voice
// index of 0 or more becomes current.
void reset(SycTask* task, PpxContext* context, const int32_t* voice) {
  if (voice != nullptr && *voice >= 0) ppx_set_voice(context, *voice);
  ppx_release_held(task, context);
  for (int i = 0; i < context->cell_count; ++i) cell_clear(context->cells[i]);
  context->words[0] = context->words[1] = '\0';
  context->words_len = 0;
  context->cell_count = 0;
  context->positions = 0;
  context->inputs = 0;
  context->align_count = 0;
  context->text_seen = 0;
  context->mode = ppx_default_reading_mode;
  context->except_held = 0;
  context->hold_next_except = 0;
  context->except_queued = 0;
  context->text[0] = '\0';
  context->stop_after_except = 0;
  context->except_active = 0;
  context->last_expansion[0] = '\0';
  context->title_pending = 0;
  context->align_new = 0;
  context->after_abbreviation = 0;
  context->number_is_one = 0;
  context->spell_state = 0;
  context->ordinal_weak = 0;
  context->ordinal_nominative = 0;
  context->last_category = 0;
  context->cells_exhausted = 0;
  context->resume_at = -1;
  // The rest of a stretch and the item waiting for it go with the text.
  context->rounds_left = 0;
  context->waiting = SycItem{SYC_NULL, 0, 0};
  context->flush_after_scan = 0;
  context->sentence_start = 1;
  context->phrase_counter = 1;
}

}  // namespace

int ppx_intr(SycTask* task, PpxContext* context, int code, void* argument) {
  SycProcess* engine = task->engine;
  if (SycEngineDebug(engine) > kTraceLevel) {
    SycMsgWhere(task, kPpxIntrSource, __LINE__);
    SycMsg(engine, SYC_LVL_TRACE, "Interruption requete %s\n", request_name(code));
  }
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  reset(task, context, code == SYC_INT_RESET ? static_cast<const int32_t*>(argument) : nullptr);
  return 1;
}
