// The word splitter module ini: its task context's entries and its
// registry row.
#include "front/pretrait/syc_ptm.h"

#include <algorithm>

#include "base/byteio.h"
#include "global/appl/vox.h"

namespace {

constexpr int kLongWord = 256;
constexpr int kShortWord = 25;

// The languages whose words are split: those with a language engine.
bool split_language(int language) {
  return (language >= SYC_LNG_FRENCH && language <= SYC_LNG_SPANISH) ||
         (language >= SYC_LNG_RUSSIAN && language <= SYC_LNG_DUTCH);
}

// The entry of a voice; a voice outside the table is never split.
int32_t voice_entry(const IniCtx* ctx, const int32_t* table, int voice) {
  return voice >= 0 && voice < ctx->voice_count ? table[voice] : 0;
}

void pass_on(SycTask* task, SycItem* item) {
  if (item->length != 0) SycKeep(task, item);
  SycPut(task, item);
}

// One piece of the current text item; the item's end is a flush point when
// there is something to hand over. A text whose every word waits (a word
// hyphenated at its end) is no flush point: a flush with nothing written
// ends the turn, and the items behind the text (the flush that ends the
// client's text) would wait unread until the client sent more.
void split_step(IniCtx* ctx) {
  ini_split(ctx);
  if (ctx->pending == 0 && ctx->task->items_written > 0) SykFlushed(ctx->task);
}

void handle_item(IniCtx* ctx, SycItem* item) {
  SycTask* task = ctx->task;
  const bool inline_value = item->length == 0;
  switch (item->kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_VOX:
      ini_flush_word(ctx);
      ctx->active = voice_entry(ctx, ctx->voice_active, inline_value ? SycItemValue(*item) : -1);
      pass_on(task, item);
      return;
    case SYC_SGM: {
      const int unit = inline_value ? (SycItemValue(*item) >> 16) & 0xFFFF : 0;
      if (unit < SYC_SGM_PRG || unit >= SYC_SGM_LOG) break;
      ini_flush_word(ctx);
      pass_on(task, item);
      SykFlushed(task);
      return;
    }
    case SYC_FLUSH:
    case SYC_NIP:
      ini_flush_word(ctx);
      pass_on(task, item);
      SykFlushed(task);
      return;
    case SYC_FIN:
      ini_flush_word(ctx);
      SycPutFin(task, inline_value ? SycItemValue(*item) : SYC_FIN_STREAM);
      return;
    default:
      break;
  }
  if (!ctx->active) {
    pass_on(task, item);
  } else if (item->kind == SYC_TXT) {
    ctx->pending = SycItemSize(*item);
    split_step(ctx);
  } else {
    if (item->length != 0) SycKeep(task, item);
    if (ctx->word[0] != '\0') {
      ini_flush_word(ctx);
      ctx->state = INI_STATE_NONE;
    }
    SycPut(task, item);
    if (item->kind == SYC_EXCEPT) {
      SycItem separator = SycItemWithPayload(SYC_PTM_SEPR, 1, " ");
      SycPut(task, &separator);
      ctx->state = INI_STATE_EXCEPTION;
    }
  }
}

}  // namespace

bool IniCtx::Open(SycTask* owner, int32_t* voices, int /*argc*/, char** /*argv*/) {
  SycProcess* engine = owner->engine;
  task = owner;
  const SycVoice* table = SycEngineVoices(engine);
  voice_count = table != nullptr ? std::min(SycEngineVoiceCount(engine), MAX_SYC_VOX) : 0;
  for (int i = 0; i < voice_count; ++i) {
    const int32_t flag = voices != nullptr ? voices[i] : 0;
    voice_language[i] = table[i].language;
    voice_active[i] = flag >= 1 && flag <= 3 && split_language(voice_language[i]);
  }
  open_voice = vox_channel_voice(engine, voices, VoxPick::last);
  active = voice_entry(this, voice_active, open_voice);
  max_word = split_language(voice_entry(this, voice_language, open_voice)) ? kLongWord : kShortWord;
  return true;
}

void IniCtx::Step(SycTask* owner) {
  if (pending > 0) {
    split_step(this);
    return;
  }
  SycItem item = SycGet(owner);
  handle_item(this, &item);
  if (pending == 0) SycRelease(owner, &item);
}

int IniCtx::Intr(SycTask* /*owner*/, int code, void* argument) {
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  state = INI_STATE_NONE;
  word[0] = '\0';
  pending = 0;
  if (argument != nullptr) {
    const int32_t voice = kvx::load_native<int32_t>(argument);
    if (voice >= 0) active = voice_entry(this, voice_active, voice);
  }
  return 1;
}

SycModuleDesc ini_module_desc() { return syc::ModuleRow<IniCtx>("ini"); }
