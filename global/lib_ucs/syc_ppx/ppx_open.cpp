// Opening and closing a pre-processing task.
#include <cstring>

#include "global/appl/vox.h"
#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"

namespace {

// Prepares a pre-processing context for one task and gives back what it held. Opening binds the
// task, instance and hooks, allocates the cell store, then applies the options and the table of
// voices before setting the reading state. The order matters, since the helpers read the instance
// and the task through the context. ppx_set_voice also serves later voice changes, copying one
// voice's entries into the cur_ fields.
constexpr const char* kSource = "global/lib_ucs/syc_ppx/ppx_open";

// The module's short name: the first word of its descriptor text.
void short_name(const PpxInstance& instance, char (&name)[16]) {
  size_t n = 0;
  // Stops one short of the array so the terminator fits: at most 15 bytes are kept. A tab ends the
  // name as well as a blank, which the German descriptor needs to yield "gppg".
  while (n + 1 < sizeof name && instance.descriptor[n] != '\0' && instance.descriptor[n] != ' ' &&
         instance.descriptor[n] != '\t') {
    name[n] = instance.descriptor[n];
    ++n;
  }
  name[n] = '\0';
}

// -a d[os] | i[so] and -d. False (reported) for a bad -a.
bool read_options(SycTask* task, PpxContext* context, int argc, char** argv) {
  const PpxInstance& instance = *context->instance;
  int index = 0;
  for (int c; (c = SycGetOpt(task->engine, argc, argv, &index)) != 0;) {
    if (c == 'a') {
      // Only the first letter of the value counts, in either case. A missing value becomes '\0'
      // and so ends in the parameter error below.
      const char* value = index + 1 < argc ? argv[index + 1] : nullptr;
      const char first = value != nullptr ? value[0] : '\0';
      if (first == 'd' || first == 'D') {
        context->coding = instance.coding_dos;
      } else if (first == 'i' || first == 'I') {
        context->coding = instance.coding_iso;
      } else {
        char name[16];
        short_name(instance, name);
        SycMsg(task->engine, SYC_LVL_INTERVENTION, "Parameter error for %s: -a { d[os] | i[so] }\n", name);
        return false;
      }
    } else if (c == 'd') {
      context->opt_d = 1;
    }
  }
  return true;
}

// The voices of the table: which the channel declares with the module's
// language; the last one it marks 1 becomes current, else the engine's
// default voice.
void read_voices(SycTask* task, PpxContext* context, const int32_t* voices) {
  SycProcess* engine = task->engine;
  int current = -1;
  const SycVoice* table = SycEngineVoices(engine);
  for (int j = 0; j < SycEngineVoiceCount(engine) && j < MAX_SYC_VOX; ++j) {
    // Without a voices table every voice counts as undeclared. Values 1 to 3 record the voice, but
    // only 1 can make it current: with 1, 2, 1 the current voice is index 2.
    const int declared = voices != nullptr ? voices[j] : 0;
    if (declared >= 1 && declared <= 3) {
      const SycVoice& voice = table[j];
      context->voice_handled[j] = voice.language == context->instance->language ? 1 : 0;
      context->voice_country[j] = voice.country;
      context->voice_coding[j] = voice.coding;
      if (declared == 1) current = j;
    } else {
      context->voice_handled[j] = 0;
      context->voice_country[j] = 0;
      context->voice_coding[j] = SYC_VOX_CODING_NONE;
    }
  }
  ppx_set_voice(context, current >= 0 ? current : vox_index(engine, nullptr));
}

}  // namespace

// The index is stored even when it lies outside the table; only the cur_ fields fall back to
// neutral values. context->task must already be set, as the voice count comes from its engine.
void ppx_set_voice(PpxContext* context, int index) {
  context->voice = index;
  if (index >= 0 && index < SycEngineVoiceCount(context->task->engine) && index < MAX_SYC_VOX) {
    context->cur_handled = context->voice_handled[index];
    context->cur_country = context->voice_country[index];
    context->cur_coding = context->voice_coding[index];
  } else {
    context->cur_handled = 0;
    context->cur_country = 0;
    context->cur_coding = SYC_VOX_CODING_NONE;
  }
}

bool ppx_open(PpxContext* context, SycTask* task, const PpxInstance& instance, const PpxHooks& hooks,
              int32_t* voices, int argc, char** argv) {
  // Set before anything can fail: read_options and read_voices use these pointers, and ppx_close
  // takes a null instance to mean that nothing was opened.
  context->task = task;
  context->instance = &instance;
  context->hooks = &hooks;
  context->coding = instance.coding_default;
  context->resume_at = -1;
  context->cell_store = cell_array_new(instance.cell_capacity);
  if (context->cell_store == nullptr) {
    SycMsgWhere(task, kSource, __LINE__);
    SycMsg(task->engine, SYC_LVL_PERTE, "-> malloc() impossible pour les listes de cellules dans ppx_open().\n");
    return false;
  }
  for (int i = 0; i < instance.cell_capacity; ++i) context->cells[i] = &context->cell_store[i];
  // Runs after coding has its default, so that -a overrides it. On failure the cell store stays
  // with the context until ppx_close frees it.
  if (!read_options(task, context, argc, argv)) return false;
  read_voices(task, context, voices);
  context->mode = ppx_default_reading_mode;
  context->sentence_start = 1;
  context->phrase_counter = 1;
  return true;
}

void ppx_close(PpxContext* context) {
  if (context->instance == nullptr) return;
  // Held items are found through placeholder cells, so their payloads must be released before the
  // cells are freed.
  ppx_release_held(context->task, context);
  cell_array_free(context->cell_store, context->instance->cell_capacity);
  context->cell_store = nullptr;
}
