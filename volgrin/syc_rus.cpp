// volgrin's registry row, channel open and close, interrupts and the item
// loop: the words of the helper records and of the front end gathered in
// the accumulator and cut into the text input, text items read in chunks,
// flushes and the end of the input, and the synthetic separator and flush
// items of the loop's states.
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "volgrin/volgrin.h"

namespace {

// The loop's states: 0 reads the input; 1 and 2 cut the accumulator before
// a flush (a separator, then a new flush item); 3 and 4 before a text item
// (a separator, then the held text item).
enum LoopState : int32_t {
  kReadInput = 0,
  kFlushSeparator = 1,
  kFlushItem = 2,
  kTextSeparator = 3,
  kHeldText = 4,
};

constexpr int kReadErrorFin = 2112;

bool only_blanks(const char* text) {
  for (; *text != '\0'; ++text) {
    if (std::strchr(" \r\n\t", *text) == nullptr) return false;
  }
  return true;
}

void read_failed(Canal* canal, int line) {
  SycMsgWhere(canal->Task, VOLGRIN_SOURCE, line);
  SycMsg(canal->Engine, SYC_LVL_PERTE, "ERREUR SycRead\n");
  SycPutFin(canal->Task, kReadErrorFin);
}

// The text of a word item (at most 99 bytes), in cp866.
void word_item_text(Canal* canal, const SycItem& item, char* text) {
  int length = std::abs(static_cast<int>(item.length));
  if (length > VOLGRIN_WORD_ITEM) {
    SycMsgWhere(canal->Task, VOLGRIN_SOURCE, VOLGRIN_LINE_WORD_LONG);
    SycMsg(canal->Engine, SYC_LVL_ATTENTION,
           "L'item lu d\xE9passe la longueur maximale fixee pour un mot, i_item_data_len = %d\n", length);
    length = VOLGRIN_WORD_ITEM;
  }
  if (length == 0) return;
  const int got = SycRead(canal->Task, text, length);
  if (got < 0) {
    read_failed(canal, VOLGRIN_LINE_WORD_READ);
    text[0] = '\0';
    return;
  }
  text[got] = '\0';
  ucs_cp1251_to_cp866(text);
}

// The text of a helper record: its word and a blank, else its
// punctuation (and a blank unless it is one blank itself); counts the
// words into AccuWords.
void helper_item_text(Canal* canal, const SycItem& item, char* text, size_t cap) {
  auto record = std::make_unique<LngHlpRecord>();
  std::memset(record.get(), 0, sizeof *record);
  const int length = std::min(std::abs(static_cast<int>(item.length)), static_cast<int>(sizeof *record));
  const int got = length > 0 ? SycRead(canal->Task, record.get(), length) : 0;
  if (got < 0) {
    read_failed(canal, VOLGRIN_LINE_HELPER_READ);
    return;
  }
  const int data_used = std::max(0, got - LNG_HLP_HEADER_SIZE);
  const char* word = hlp_field(*record, HLP_WORD, data_used);
  const char* punct = hlp_field(*record, HLP_PUNCT, data_used);
  const char* piece = word != nullptr ? word : punct;
  if (piece == nullptr) return;
  kvx::bounded_copy(text, cap - 1, piece);
  ucs_cp1251_to_cp866(text);
  if (word != nullptr || std::strcmp(text, " ") != 0) {
    kvx::bounded_append(text, cap, " ");
    ++canal->AccuWords;
  }
}

// The accumulator into the text input (unless it holds only blanks); it
// is then empty.
void cut(Canal* canal) {
  char copy[VOLGRIN_ACCU + 1];
  kvx::bounded_copy(copy, sizeof copy, canal->Accu);
  if (!only_blanks(copy)) volgrin_sentence_input(canal, copy);
  canal->Accu[0] = '\0';
  canal->CutFlag = 0;
}

// Words and separators: into the accumulator, cut into the text input at
// punctuation, at 154 characters and at 78 words.
void word_handling(Canal* canal, SycItem* item) {
  char text[VOLGRIN_ACCU] = "";
  if (item->kind == SYC_PTM_SEPR) {
    std::strcpy(text, " ");
  } else if (item->kind == SYC_PTM_WORD) {
    word_item_text(canal, *item, text);
  } else {
    helper_item_text(canal, *item, text, sizeof text);
  }
  SycRelease(canal->Task, item);
  if (std::strchr(text, ',') != nullptr) canal->CutFlag = 1;
  if (std::strpbrk(text, ".;!?") != nullptr) {
    canal->CutFlag = 1;
    canal->AccuWords = 0;
  }
  const size_t text_length = std::strlen(text);
  if (std::strlen(canal->Accu) + text_length > VOLGRIN_ACCU_CUT) canal->CutFlag = 1;
  if (std::strlen(canal->Accu) + text_length > VOLGRIN_ACCU_LIMIT) {
    // The piece would pass the accumulator's limit: what was gathered is
    // cut first; the piece, past 154 characters with it, is cut after it.
    cut(canal);
    canal->CutFlag = 1;
  }
  if (text_length > VOLGRIN_ACCU_LIMIT) {
    SycMsg(canal->Engine, SYC_LVL_PERTE, "ERREUR syc_rus buffer 256 overflow \n");
    SycPutFin(canal->Task, kReadErrorFin);
    return;
  }
  kvx::bounded_append(canal->Accu, sizeof canal->Accu, text);
  if (canal->AccuWords > VOLGRIN_ACCU_WORDS) {
    canal->CutFlag = 1;
    kvx::bounded_append(canal->Accu, sizeof canal->Accu, " ; ");
    canal->AccuWords = 0;
  }
  if (canal->CutFlag != 0 && canal->Accu[0] != '\0') cut(canal);
}

// The next item of the loop's state.
SycItem next_item(Canal* canal) {
  switch (canal->LoopState) {
    case kFlushSeparator:
    case kTextSeparator:
      canal->CutFlag = 1;
      canal->LoopState = canal->LoopState == kFlushSeparator ? kFlushItem : kHeldText;
      return SycItemMake(SYC_PTM_SEPR, 0);
    case kFlushItem:
      canal->LoopState = kReadInput;
      return SycItemMake(SYC_FLUSH, 0);
    case kHeldText: {
      canal->LoopState = kReadInput;
      const SycItem held = canal->HeldItem;
      canal->HeldItem = SycItem{};
      canal->Held = false;
      return held;
    }
    default: return SycGet(canal->Task);
  }
}

void pass_on(SycTask* task, SycItem* item) {
  if (item->length != 0) SycKeep(task, item);
  SycPut(task, item);
}

void step(Canal* canal) {
  SycTask* task = canal->Task;
  const bool from_input = canal->LoopState == kReadInput;
  SycItem item = next_item(canal);
  switch (item.kind) {
    case SYC_NULL: SykStarved(task); break;
    case SYC_TXT:
      // The text's own copy of its payload (a held text item has it).
      if (from_input && item.length != 0) SycKeep(task, &item);
      if (canal->Accu[0] != '\0') {
        canal->HeldItem = item;
        canal->Held = true;
        canal->LoopState = kTextSeparator;
      } else {
        volgrin_text_item(canal, &item);
      }
      break;
    case SYC_RUS_HLP:
    case SYC_PTM_WORD:
    case SYC_PTM_SEPR: word_handling(canal, &item); break;
    case SYC_FLUSH:
    case SYC_NIP:
      if (canal->Accu[0] != '\0') {
        canal->LoopState = kFlushSeparator;
        SycRelease(task, &item);
      } else {
        volgrin_flush_text(canal, &item);
        pass_on(task, &item);
        SykFlushed(task);
      }
      break;
    case SYC_FIN:
      // The end of the input says what was gathered, as a flush does.
      if (canal->Accu[0] != '\0') cut(canal);
      volgrin_flush_text(canal, &item);
      SycPutFin(task, SycItemValue(item));
      break;
    default: pass_on(task, &item); break;
  }
}

Canal* canal_of(SycTask* task) { return syc::ContextOf<Canal>(task); }

int volgrin_init_gbl(int32_t*, int, char**, SycProcess*) { return 1; }
int volgrin_close_gbl() { return 1; }

// The work buffers of the sentence stages.
int volgrin_alloc_buffers(Canal* canal) {
  canal->WordInfo.assign(VOLGRIN_WORDS, VolgrinWordInfo{});
  canal->WordLink.assign(VOLGRIN_WORDS, 0);
  canal->WordPause.assign(VOLGRIN_WORDS, VolgrinPause{});
  canal->WordTune.assign(VOLGRIN_WORDS, 0);
  canal->WordStress.assign(VOLGRIN_WORDS * 3, 0);
  canal->Words.assign(VOLGRIN_WORDS, std::array<char, VOLGRIN_WORD>{});
  canal->PendCount = 0;
  canal->PendSent = 0;
  return 1;
}

int volgrin_open(SycTask* task, int32_t*, int, char**, SycProcess*) {
  Canal* canal = syc::OpenContext<Canal>(task, 0);
  if (canal == nullptr) return 0;
  canal->Task = task;
  canal->Engine = task->engine;
  int ok = 0;
  try {
    ok = volgrin_load_data(canal);
    if (ok != 0) {
      VolgrinGlobals* globals = canal->Globals;
      globals->StartPitch = 83;
      globals->TransferCount = std::min(349, globals->TransferPairs);
      const uint8_t flags[VOLGRIN_DUR_FLAGS] = {0, 1, 1, 1, 1, 1, 1};
      std::memcpy(globals->DurFlags, flags, sizeof flags);
      canal->SentLen = 0;
      volgrin_pending_alloc(canal);
      volgrin_alloc_buffers(canal);
    }
  } catch (const std::bad_alloc&) {
    volgrin_memory_error(task->engine, "wd");
    ok = 0;
  }
  if (ok == 0) {
    syc::CloseContext<Canal>(task);
    return 0;
  }
  return 1;
}

int volgrin_exec(SycTask* task) {
  Canal* canal = canal_of(task);
  return syc::RunTurn(task, VOLGRIN_SOURCE, [&] { step(canal); }, VOLGRIN_LINE_VERDICT);
}

int volgrin_close(SycTask* task) {
  if (Canal* canal = canal_of(task)) {
    // Items still held back are released with the task.
    if (canal->Held) SycRelease(task, &canal->HeldItem);
  }
  return syc::CloseContext<Canal>(task);
}

// A stopped or reset text leaves nothing behind: the words gathered, the
// sentence begun, a text item held back with the loop's pending cut, and
// the silence and sentence skips its commands asked for; the next text
// starts as on a fresh channel. The channel's settings stay.
void drop_text(Canal* canal) {
  if (canal->Held) SycRelease(canal->Task, &canal->HeldItem);
  canal->HeldItem = SycItem{};
  canal->Held = false;
  canal->LoopState = kReadInput;
  canal->Accu[0] = '\0';
  canal->CutFlag = 0;
  canal->AccuWords = 0;
  canal->SentText[0] = '\0';
  canal->SentLen = 0;
  canal->SentEnd[0] = '\0';
  canal->MuteMs = 0.0;
  canal->SkipCount = 0;
}

int volgrin_intr(SycTask* task, int code, void*) {
  Canal* canal = canal_of(task);
  if (canal == nullptr || (code != SYC_INT_CLEAR && code != SYC_INT_RESET)) return 0;
  volgrin_pending_release(canal);
  drop_text(canal);
  return 1;
}

}  // namespace

SycModuleDesc volgrin_module_desc() {
  return syc_module_row(VOLGRIN_DESCRIPTOR, volgrin_init_gbl, volgrin_open, volgrin_exec, volgrin_close,
                        volgrin_close_gbl, volgrin_intr);
}
