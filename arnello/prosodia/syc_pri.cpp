// The Italian prosody ipri: gathers the transcribed helper items of a
// sentence and, when the sentence ends, speaks it: every word becomes its
// timed and pitched phonemes (SYC_PHO), punctuation a short pause phoneme
// or a silence (SYC_SIL). On an Italian voice the helper records are not
// passed on; every other item is, in input order. On any other voice every
// item passes through unchanged.
#include <array>
#include <cstring>
#include <vector>

#include "arnello/fonetisore/ipho_sentence.h"
#include "arnello/prosodia/syll_prosody.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/syc/sykimpl.h"

namespace {

constexpr const char* kText = "ipri   2.0     21/04/98 (tagger - Italian)";
constexpr const char* kSource = "arnello/prosodia/syc_pri";

constexpr int kCells = 500;
constexpr int kMostCells = 165;    // a sentence is spoken past this many items
constexpr int kMostPending = 98;   // or past this many pending items
constexpr int kCapacity = 1023;
constexpr int32_t kSilenceMs = 1000;
constexpr int kPauseMs = 200;

bool is_placeholder(cell* c) { return ipho_has(c, Lng_HLP_unknown); }

// Punctuation that gets the short pause phoneme rather than a silence.
bool takes_pause(const char* p) {
  return std::strcmp(p, ",") == 0 || std::strcmp(p, "(") == 0 || std::strcmp(p, "\"") == 0 ||
         std::strcmp(p, ")") == 0;
}

// A full stop that does not end the sentence.
bool is_open_stop(const char* p, cell* c) {
  const char* eos = cell_pget(Lng_HLP_eos, c);
  return std::strcmp(p, ".") == 0 && eos != nullptr && (std::strcmp(eos, "no") == 0 || std::strcmp(eos, "maybe") == 0);
}

// The SYC_SGM of a phrase or a larger unit (unit: the value's upper half).
bool ends_phrase(const SycItem& item) {
  return static_cast<int16_t>(static_cast<uint32_t>(SycItemValue(item)) >> 16) >= SYC_SGM_PHR;
}

struct IpriCtx {
  static constexpr const char* kSource = ::kSource;

  ~IpriCtx() {
    if (m_task != nullptr) drop_all(m_task);
    cell_array_free(m_store, kCells);
  }

  bool Open(SycTask* task, int32_t* voices, int /*argc*/, char** /*argv*/) {
    m_task = task;
    m_store = cell_array_new(kCells);
    if (m_store == nullptr) return false;
    m_cells.reserve(kCells);
    for (int i = 0; i < kCells; ++i) m_cells.push_back(&m_store[i]);
    m_voices.open(task, voices);
    select_voice(m_voices.first());
    return true;
  }

  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);

 private:
  void select_voice(int32_t index) {
    m_voice = index;
    m_cur_ok = m_voices.serves(m_task, index);
  }
  void store_item(SycTask* task, SycItem item);
  void put_pending(SycTask* task, cell* placeholder);
  void speak_sentence(SycTask* task);
  void speak_punctuation(SycTask* task, cell* c);
  void speak_word(SycTask* task, int k, char* work);
  void drop_all(SycTask* task);

  SycTask* m_task = nullptr;
  int32_t m_voice = -1;
  ItalianVoices m_voices;
  bool m_cur_ok = false;
  std::array<SycItem, SENTENCE_PENDING_SLOTS> m_pending{};
  int m_pending_count = 0;
  cell* m_store = nullptr;  // the kCells cells, in one block
  std::vector<cell*> m_cells;
  int m_count = 0;
  bool m_has_helper = false;
  // The pitch carried from word to word, reset at punctuation.
  int32_t m_pitch = 0;
  int32_t m_target = 0;
};

void IpriCtx::Step(SycTask* task) {
  SycItem item = SycGet(task);
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_VOX:
      speak_sentence(task);
      select_voice(SycItemValue(item));
      SycPut(task, &item);
      SykFlushed(task);
      return;
    case SYC_SGM:
      if (!ends_phrase(item)) break;
      [[fallthrough]];
    case SYC_FLUSH:
    case SYC_NIP:
      speak_sentence(task);
      SycPut(task, &item);
      SykFlushed(task);
      return;
    case SYC_FIN:
      speak_sentence(task);
      SycPutFin(task, SycItemValue(item));
      return;
    default:
      break;
  }
  if (m_cur_ok) {
    store_item(task, item);
    return;
  }
  if (item.length != 0) SycKeep(task, &item);
  SycPut(task, &item);
}

void IpriCtx::store_item(SycTask* task, SycItem item) {
  if (item.kind == SYC_ITA_HLP) {
    if (item.length != 0) {
      yyy_hlp_read(task, &item, m_cells[static_cast<size_t>(m_count)]);
      ++m_count;
      m_has_helper = true;
    }
    SycRelease(task, &item);
  } else {
    if (item.length != 0) SycKeep(task, &item);
    m_pending[static_cast<size_t>(m_pending_count)] = item;
    cell* slot = m_cells[static_cast<size_t>(m_count)];
    cell_iset(Lng_HLP_unknown, m_pending_count, slot);
    cell_iset(Lng_HLP_type, item.kind, slot);
    ++m_pending_count;
    ++m_count;
    if (!m_has_helper) {
      // No sentence is being gathered: everything leaves at once.
      for (int k = 0; k < m_count; ++k) {
        put_pending(task, m_cells[static_cast<size_t>(k)]);
        cell_clear(m_cells[static_cast<size_t>(k)]);
      }
      m_count = 0;
    }
  }
  if (m_pending_count > kMostPending || m_count > kMostCells) speak_sentence(task);
}

void IpriCtx::put_pending(SycTask* task, cell* placeholder) {
  SycItem& item = m_pending[static_cast<size_t>(cell_iget(Lng_HLP_unknown, placeholder))];
  SycPut(task, &item);
  item = SycItem{};
}

void IpriCtx::speak_sentence(SycTask* task) {
  char work[kCapacity + 1] = {};
  m_pitch = 0;
  m_target = 0;
  for (int k = 0; k < m_count; ++k) {
    cell* c = m_cells[static_cast<size_t>(k)];
    if (is_placeholder(c)) {
      put_pending(task, c);
    } else if (ipho_has(c, Lng_HLP_punct)) {
      speak_punctuation(task, c);
    } else if (ipho_has(c, Lng_HLP_word)) {
      speak_word(task, k, work);
    }
  }
  for (int k = 0; k < m_count; ++k) cell_clear(m_cells[static_cast<size_t>(k)]);
  m_count = 0;
  m_pending_count = 0;
  m_has_helper = false;
  SykFlushed(task);
}

void IpriCtx::speak_punctuation(SycTask* task, cell* c) {
  const char* p = cell_pget(Lng_HLP_punct, c);
  if (p == nullptr) p = "";
  if (takes_pause(p)) {
    uint8_t record[SYLL_PHO_SIZE];
    syll_phoneme_record(record, "# ", 0, kPauseMs, 0);
    SycItem pause = SycItemWithPayload(SYC_PHO, SYLL_PHO_SIZE, record);
    SycPut(task, &pause);
  } else if (!is_open_stop(p, c)) {
    SycItem silence = SycItemMake(SYC_SIL, kSilenceMs);
    SycPut(task, &silence);
  }
  m_pitch = 0;
  m_target = 0;
}

void IpriCtx::speak_word(SycTask* task, int k, char* work) {
  cell* c = m_cells[static_cast<size_t>(k)];
  const char* word = cell_pget(Lng_HLP_word, c);
  // What follows the word: the next item that is not a placeholder.
  const char* next_tag = nullptr;
  for (int j = k + 1; j < m_count; ++j) {
    cell* next = m_cells[static_cast<size_t>(j)];
    if (is_placeholder(next)) continue;
    next_tag = ipho_word_context(next);
    if (next_tag == nullptr && ipho_has(next, Lng_HLP_bracket)) next_tag = "FW";
    break;
  }
  const char* tag = cell_pget(Lng_HLP_tag, c);
  const char* transcription = cell_pget(Lng_HLP_xsc, c);
  char* end = transcription != nullptr ? syll_run(task, transcription, work, tag, kCapacity) : nullptr;
  if (end == nullptr || end == work) {
    SycMsg(task->engine, SYC_LVL_ATTENTION, "%s (%d): failed to transcribe \"%s\"\n", kSource, __LINE__, word);
    return;
  }
  if (end == work + kCapacity) {
    SycMsg(task->engine, SYC_LVL_ATTENTION, "%s (%d): maximum transciption length exceeded for \"%s\"\n", kSource,
           __LINE__, word);
    return;
  }
  cell_pset(Lng_HLP_xsc, work, c);
  char code[4];
  syll_word_code(work, tag, next_tag, code);
  cell_pset(Lng_HLP_comment, code, c);
  syll_emit_phonemes(task, code, work, &m_pitch, &m_target);
}

// Clears every buffered cell list and releases the payloads of the pending
// items that were never sent.
void IpriCtx::drop_all(SycTask* task) {
  for (int k = 0; k < m_count; ++k) {
    cell* c = m_cells[static_cast<size_t>(k)];
    if (is_placeholder(c)) {
      SycItem& pending = m_pending[static_cast<size_t>(cell_iget(Lng_HLP_unknown, c))];
      if (pending.length < 0) SycRelease(task, &pending);
      pending = SycItem{};
    }
    cell_clear(c);
  }
  m_count = 0;
  m_pending_count = 0;
  m_has_helper = false;
}

int IpriCtx::Intr(SycTask* task, int code, void* argument) {
  int32_t voice = -1;
  if (!sentence_interrupt_code(task, kSource, code, argument, &voice)) return 0;
  if (voice >= 0) select_voice(voice);
  drop_all(task);
  return 1;
}

}  // namespace

SycModuleDesc ipri_module_desc() { return syc::ModuleRow<IpriCtx>(kText); }
