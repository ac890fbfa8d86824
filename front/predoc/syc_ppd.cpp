// The document pre-processing module predoc: its task context's entries
// and its registry row.
#include "front/predoc/syc_ppd.h"

#include <algorithm>
#include <cstring>

#include "base/byteio.h"
#include "front/predoc/predoc.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"

namespace {

// Connects the text pre-processor to the engine through the entries of its task context.
// InitGlobal sets the accent switch for the whole engine, and Open copies the voice table, picks
// voice and coding, and writes the first voice items. Step then either passes one item to the
// dispatcher or, for text, works through it in chunks counted by pending. Intr changes the mark
// character or returns the context to a starting state through predoc_reset.
constexpr int kMarkParam = MOD_MARK;

// Reads the -c option; false on a coding letter it does not know.
bool read_options(SycTask* task, int argc, char** argv, char* choice) {
  SycProcess* engine = task->engine;
  *choice = 'i';
  int index = 0;
  for (int option; (option = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    // A -c without a following argument is ignored like the other options, so argv is not read
    // past its end.
    if (option != 'c' || index + 1 >= argc) continue;  // -j and the others have no effect here
    // Setting bit 0x20 makes the letter lower case, so "-c D" equals "-c d". If the option is
    // repeated, the last one holds.
    const char letter = static_cast<char>(argv[index + 1][0] | 0x20);
    if (letter != 'a' && letter != 'd' && letter != 'i') {
      SycMsg(engine, SYC_LVL_INTERVENTION,
             "Erreur de parametre de codage pour %s ( -c { d[os] | i[so] | a[rabtex] }\t)\n",
             module_short_name(engine, task->module_text));
      return false;
    }
    *choice = letter;
  }
  return true;
}

}  // namespace

int predoc_accent_switch(const SycProcess* engine) {
  return SycEngineFrontSwitch(engine, SycFrontSwitch::predoc_accents);
}

int PredocCtx::InitGlobal(int32_t* /*declaration*/, int argc, char** argv, SycProcess* engine) {
  SycEngineSetFrontSwitch(engine, SycFrontSwitch::predoc_accents, 1);
  int index = 0;
  for (int option; (option = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    // With the switch at 0 the contexts set unaccent, so -p is what turns on the removal of
    // diacritics.
    if (option == 'p') SycEngineSetFrontSwitch(engine, SycFrontSwitch::predoc_accents, 0);
  }
  return 1;
}

bool PredocCtx::Open(SycTask* owner, int32_t* voices, int argc, char** argv) {
  SycProcess* engine = owner->engine;
  task = owner;
  const SycVoice* table = SycEngineVoices(engine);
  // The count is capped at MAX_SYC_VOX, the bound for the per-voice entries filled below. A given
  // voices array must have an entry for each voice counted.
  voice_count = table != nullptr ? std::min(SycEngineVoiceCount(engine), MAX_SYC_VOX) : 0;
  for (int i = 0; i < voice_count; ++i) {
    voice_language[i] = table[i].language;
    voice_country[i] = table[i].country;
    voice_usable[i] = voices != nullptr ? voices[i] : 0;
  }
  // open_voice keeps this choice so that a later reset can return to it, while voice is the
  // current one.
  open_voice = vox_channel_voice(engine, voices, VoxPick::first);
  voice = open_voice;
  if (!read_options(owner, argc, argv, &coding_choice)) return false;
  // The coding choice and the voice must both be set by now, so this call cannot move above them.
  predoc_choose_coding(this);
  unaccent = predoc_accent_switch(engine) != 1;
  mark_char = 1;
  blank_lines = 2;
  predoc_set_limits(this);
  predoc_clear_buffer(this);
  opening = PREDOC_OPENING_WAIT_VOX;
  if (predoc_put_voice_items(this) < 0) {
    SycMsgWhere(owner, kSource, __LINE__);
    SycMsg(engine, SYC_LVL_PERTE, " erreur d'ecriture d'item sur le stream de sortie a l'initialisation.\n");
    return false;
  }
  return true;
}

void PredocCtx::Step(SycTask* owner) {
  // A new item is taken only when the previous text is used up; until then each step goes on
  // reading the same one.
  if (pending == 0) {
    SycItem item = SycGet(owner);
    const int32_t before = opening;
    // The opening state follows the first real items: a SYC_VOX moves it from waiting to
    // after-voice, and whatever comes next ends it. Only a SYC_ALPHA directly behind that first
    // SYC_VOX is swallowed; a later one is dispatched as usual. An empty read changes nothing.
    if (item.kind != SYC_NULL && before != PREDOC_OPENING_DONE) {
      opening = item.kind == SYC_VOX && before == PREDOC_OPENING_WAIT_VOX ? PREDOC_OPENING_AFTER_VOX
                                                                          : PREDOC_OPENING_DONE;
      // wininput's opening SYC_ALPHA leaves predoc's own coding choice alone.
      if (item.kind == SYC_ALPHA && before == PREDOC_OPENING_AFTER_VOX) return;
    }
    if (item.kind != SYC_TXT) {
      // An item with a payload is kept before the dispatch and released only after it, because the
      // dispatcher still works with the item.
      if (item.length != 0) SycKeep(owner, &item);
      predoc_dispatch(this, &item, PredocOrigin::input);
      SycRelease(owner, &item);
      return;
    }
    pending = SycItemSize(item);
  }
  if (pending > 0) predoc_read_chunk(this);
}

int PredocCtx::Intr(SycTask* /*owner*/, int code, void* argument) {
  switch (code) {
    case SYC_INT_PARAM:
      if (argument != nullptr && kvx::load_native<int16_t>(argument) == kMarkParam) {
        // The argument holds two 16-bit values, the parameter's code and then its value, of which
        // the low byte becomes the mark character.
        mark_char = static_cast<char>(kvx::load_native<int16_t>(static_cast<uint8_t*>(argument) + 2) & 0xFF);
      }
      return 0;
    case SYC_INT_CLEAR:
      predoc_reset(this, nullptr, false);
      return 1;
    case SYC_INT_RESET:
      predoc_reset(this, static_cast<int32_t*>(argument), true);
      return 1;
    default:
      return 0;
  }
}

void predoc_reset(PredocCtx* ctx, int32_t* voice, bool with_voice) {
  ctx->blank_lines = 2;
  ctx->paragraph_count = 0;
  ctx->chapter_count = 0;
  ctx->rspl_count = 0;
  ctx->emph_count = 0;
  ctx->repr_count = 0;
  ctx->unaccent = predoc_accent_switch(ctx->task->engine) != 1;
  if (with_voice) {
    int32_t index = voice != nullptr ? *voice : -1;
    // A missing or negative index selects the voice from open, and the caller's variable is
    // updated to the index really used.
    if (index < 0) {
      index = ctx->open_voice;
      if (voice != nullptr) *voice = index;
    }
    ctx->voice = index;
    // The new voice must be stored before this call and before the voice items are written, as
    // both work from the context.
    predoc_choose_coding(ctx);
    predoc_put_voice_items(ctx);
  }
  // Text still waiting in the buffer is discarded on both kinds of reset.
  predoc_clear_buffer(ctx);
}

SycModuleDesc predoc_module_desc() { return syc::ModuleRow<PredocCtx>("predoc"); }
