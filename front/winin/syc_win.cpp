// The text input module wininput (see syc_win.h).
#include "front/winin/syc_win.h"

#include <cstring>

#include "base/bounded.h"
#include "base/byteio.h"
#include "global/appl/vox.h"
#include "global/syc/sychost.h"

namespace {

constexpr int kEndOfInput = SYC_FIN_STREAM;  // 2
constexpr int kLastPiece = 1;

int put_value(SycTask* task, int16_t kind, int32_t value) {
  SycItem item = SycItemMake(kind, value);
  return SycPut(task, &item);
}

// The flush stays counted as written: the turn then hands the text
// downstream before the module looks for more text. Clearing it would end
// the turn with the text still waiting in the next task's ring while the
// engine thread sleeps for the client's next text.
void put_flush(SycTask* task) { put_value(task, SYC_FLUSH, 0); }

void put_generation_mark(WininputCtx* ctx) {
  ctx->generation = static_cast<int16_t>(-ctx->generation);
  put_value(ctx->task, SYC_SGM, (SYC_SGM_LOG << 16) | static_cast<uint16_t>(ctx->generation));
  SykClear(ctx->task);
}

void put_control(SycTask* task, int result, const char* text) {
  if (text[0] != '\0') {
    // The record lives on this turn's stack; the item does not own it.
    unsigned char record[WININPUT_CONTROL_RECORD_SIZE] = {};
    kvx::store_native<int32_t>(record, result & 0x7f);
    kvx::bounded_copy(reinterpret_cast<char*>(record + sizeof(int32_t)), WININPUT_CONTROL_TEXT_SIZE, text);
    SycItem item = SycItemWithPayload(WININPUT_CONTROL_KIND, WININPUT_CONTROL_RECORD_SIZE, record);
    SycPut(task, &item);
  } else {
    put_value(task, WININPUT_CONTROL_EMPTY_KIND, 0);
  }
  put_flush(task);
  SykFlushed(task);
}

void put_text(SycTask* task, int result, const char* text) {
  // The item points into this turn's buffer and is written before the turn
  // goes on, so it does not own its payload. An empty text gives only its
  // flush.
  const int length = static_cast<int>(std::strlen(text));
  if (length > 0) {
    SycItem item = SycItemWithPayload(SYC_TXT, static_cast<int16_t>(length), text);
    SycPut(task, &item);
    SykClear(task);
  }
  if (result == kLastPiece) put_flush(task);
  SykFlushed(task);
}

void report(SycTask* task, int line, const char* text) {
  SycMsgWhere(task, WininputCtx::kSource, line);
  SycMsg(task->engine, SYC_LVL_PERTE, "%s", text);
}

}  // namespace

int WininputCtx::InitGlobal(int32_t* /*declaration*/, int /*argc*/, char** /*argv*/, SycProcess* engine) {
  BridgeInit(engine);
  return 1;
}

void WininputCtx::Step(SycTask* owner) {
  SycProcess* engine = owner->engine;
  if (generation < 0) put_generation_mark(this);

  char text[WININPUT_TEXT_SIZE];
  text[0] = '\0';
  const int n = BridgeGetText(engine, text, sizeof text);
  last_result = n;
  if (n > 0 && (n & WININPUT_CONTROL_BIT) != 0) {
    put_control(owner, n, text);
  } else if (n > 0) {
    put_text(owner, n, text);
  } else if (n == 0) {
    // Nothing pending: the engine thread sleeps until the server side posts
    // text or a command.
    last_result = 1;
    BridgeWaitText(engine);
    SykStarved(owner);
  } else {
    last_result = 1;
    input_ended = 1;
    SykFlushed(owner);
    SycPutFin(owner, kEndOfInput);
  }
}

bool WininputCtx::Open(SycTask* owner, int32_t* voices, int argc, char** argv) {
  SycProcess* engine = owner->engine;
  // The module has no options: every one is skipped.
  for (int index = 0; SycGetOpt(engine, argc, argv, &index) != 0;) {
  }
  if (!SycSetInputMethod(owner, 0)) {
    report(owner, __LINE__, "Impossible de forcer a SYC_ITF_NULL la methode d'entree\n");
    return false;
  }
  task = owner;
  voice = vox_channel_voice(engine, voices, VoxPick::first);
  coding = 0;
  last_result = 0;
  input_ended = 0;
  generation = -1;

  const SycItem initial[] = {SycItemMake(SYC_VOX, voice), SycItemMake(SYC_ALPHA, coding), SycItemMake(SYC_SGM, 1)};
  for (SycItem item : initial) {
    if (SycPut(owner, &item) < 0) {
      report(owner, __LINE__, " erreur d'ecriture d'item sur le stream de sortie a l'initialisation.\n");
      return false;
    }
    SykClear(owner);
  }
  return true;
}

int WininputCtx::Intr(SycTask* owner, int code, void* argument) {
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  BridgeEndText(owner->engine);
  // The next turn writes the mark of the next generation.
  int next = (generation < 0 ? -generation : generation) + 1;
  if (next > INT16_MAX) next = 1;
  generation = static_cast<int16_t>(-next);
  last_result = 0;
  // A purge (SYC_INT_CLEAR) and a reset carry a pointer to the voice index;
  // a mode change carries none. The text after a purge starts on its voice.
  if (argument != nullptr) {
    const int32_t named = kvx::load_native<int32_t>(argument);
    if (put_value(owner, SYC_VOX, named < 0 ? voice : named) < 0) {
      report(owner, __LINE__, " erreur d'ecriture d'item sur le stream de sortie\n");
    }
  }
  if (input_ended) SycPutFin(owner, kEndOfInput);
  return 1;
}

SycModuleDesc wininput_module_desc() { return syc::ModuleRow<WininputCtx>("wininput"); }
