// The text input module wininput (see syc_win.h).
#include "front/winin/syc_win.h"
#include "global/syc/sycregistry.h"

#include <cstring>

#include "base/bounded.h"
#include "base/byteio.h"
#include "global/appl/vox.h"
#include "global/engchan/enginebridge.h"

namespace {

constexpr const char* kSource = "front/winin/syc_win";
constexpr int kEndOfInput = SYC_FIN_STREAM;  // 2
constexpr int kUnknownVerdictFin = 48;
constexpr int kLastPiece = 1;

WininputCtx* context_of(SycTask* task) { return static_cast<WininputCtx*>(SycData(task)); }

int put_value(SycTask* task, int16_t kind, int32_t value) {
  SycItem item = SycItemMake(kind, value);
  return SycPut(task, &item);
}

// The flush stays counted as written: the turn then hands the text
// downstream before the module looks for more text. Clearing it would end
// the turn with the text still waiting in the next task's ring while the
// engine thread sleeps for the client's next text.
void put_flush(SycTask* task) { put_value(task, SYC_FLUSH, 0); }

// The first voice the channel marks with flag 1, else the current default.
int32_t channel_voice(SycProcess* engine, const int32_t* voices) {
  for (int i = 0; voices != nullptr && i < engine->voice_count && i < MAX_SYC_VOX; ++i) {
    if (voices[i] == 1) return i;
  }
  return vox_index(engine, nullptr);
}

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

// One read step of the item loop.
void read_step(WininputCtx* ctx) {
  SycTask* task = ctx->task;
  SycProcess* engine = task->engine;
  if (ctx->generation < 0) put_generation_mark(ctx);

  char text[WININPUT_TEXT_SIZE];
  text[0] = '\0';
  const int n = BridgeGetText(engine, text, sizeof text);
  ctx->last_result = n;
  if (n > 0 && (n & WININPUT_CONTROL_BIT) != 0) {
    put_control(task, n, text);
  } else if (n > 0) {
    put_text(task, n, text);
  } else if (n == 0) {
    // Nothing pending: the engine thread sleeps until the server side posts
    // text or a command.
    ctx->last_result = 1;
    BridgeWaitText(engine);
    SykStarved(task);
  } else {
    ctx->last_result = 1;
    ctx->input_ended = 1;
    SykFlushed(task);
    SycPutFin(task, kEndOfInput);
  }
}

void report(SycTask* task, int line, const char* text) {
  SycMsgWhere(task, kSource, line);
  SycMsg(task->engine, SYC_LVL_PERTE, "%s", text);
}

}  // namespace

int wininput_init_gbl(int32_t* /*declaration*/, int /*argc*/, char** /*argv*/, SycProcess* engine) {
  BridgeInit(engine);
  return 1;
}

int wininput_open(SycTask* task, int32_t* voices, int argc, char** argv, SycProcess* engine) {
  // The module has no options: every one is skipped.
  for (int index = 0; SycGetOpt(engine, argc, argv, &index) != 0;) {
  }
  const int32_t voice = channel_voice(engine, voices);
  auto* ctx = static_cast<WininputCtx*>(SycOpen(task, sizeof(WininputCtx), 0));
  if (ctx == nullptr) return 0;
  if (!SycSetInputMethod(task, 0)) {
    report(task, __LINE__, "Impossible de forcer a SYC_ITF_NULL la methode d'entree\n");
    SycClose(task);
    return 0;
  }
  ctx->task = task;
  ctx->voice = voice;
  ctx->coding = 0;
  ctx->last_result = 0;
  ctx->input_ended = 0;
  ctx->generation = -1;

  const SycItem initial[] = {SycItemMake(SYC_VOX, voice), SycItemMake(SYC_ALPHA, ctx->coding),
                             SycItemMake(SYC_SGM, 1)};
  for (SycItem item : initial) {
    if (SycPut(task, &item) < 0) {
      report(task, __LINE__, " erreur d'ecriture d'item sur le stream de sortie a l'initialisation.\n");
      SycClose(task);
      return 0;
    }
    SykClear(task);
  }
  return 1;
}

int wininput_exec(SycTask* task) {
  WininputCtx* ctx = context_of(task);
  SycProcess* engine = task->engine;
  for (;;) {
    const int verdict = SykGo(engine, task);
    if (verdict == SYK_GO_ITEM) {
      read_step(ctx);
    } else if (verdict == SYK_GO_PASS) {
      SykPass(task);
    } else if (verdict == SYK_GO_END) {
      return SykEnd(task);
    } else {
      report(task, __LINE__, "Unknown SykGo return value \n");
      SycPutFin(task, kUnknownVerdictFin);
    }
  }
}

int wininput_close(SycTask* task) {
  SycClose(task);
  return 1;
}

int wininput_close_gbl() { return 1; }

int wininput_intr(SycTask* task, int code, void* argument) {
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  WininputCtx* ctx = context_of(task);
  if (ctx == nullptr) return 1;
  BridgeEndText(task->engine);
  // The next turn writes the mark of the next generation.
  int next = (ctx->generation < 0 ? -ctx->generation : ctx->generation) + 1;
  if (next > INT16_MAX) next = 1;
  ctx->generation = static_cast<int16_t>(-next);
  ctx->last_result = 0;
  if (code == SYC_INT_RESET && argument != nullptr) {
    const int32_t voice = kvx::load_native<int32_t>(argument);
    if (put_value(task, SYC_VOX, voice < 0 ? ctx->voice : voice) < 0) {
      report(task, __LINE__, " erreur d'ecriture d'item sur le stream de sortie\n");
    }
  }
  if (ctx->input_ended) SycPutFin(task, kEndOfInput);
  return 1;
}

SycModuleDesc wininput_module_desc() {
  return syc_module_row("wininput", wininput_init_gbl, wininput_open, wininput_exec, wininput_close,
                        wininput_close_gbl, wininput_intr);
}
