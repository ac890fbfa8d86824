// The Polish prosody module: its stock, the computation of a stretch and
// the emission of its phonemes among the other items.
#include "vistrel/ppros/pprp.h"

#include <cstring>
#include <string>

#include "global/langkit/item_stock.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/syc/sycmodkit.h"
#include "zezizo1/app/pho_record.h"

namespace {

constexpr int kPhoBytes = SYC_PHO_HEADER_SIZE + SYC_PHO_POINT_SIZE;  // one pitch point
static_assert(kPhoBytes == 12);

bool one_of(const char* text, const char* set) { return text[0] != '\0' && std::strchr(set, text[0]) != nullptr; }

bool forces(const SycItem& item) {
  return item.kind == SYC_FLUSH || item.kind == SYC_NIP ||
         (item.kind == SYC_SGM && ((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu) >= SYC_SGM_PHR);
}

// Whether a helper record takes part: words, and the seven marks (not a
// full stop that ends no sentence).
bool taken(cell* c) {
  const char* punct = cell_pget(Lng_HLP_punct, c);
  if (punct == nullptr) return true;
  if (!one_of(punct, "!,-.:;?")) return false;
  const char* eos = cell_pget(Lng_HLP_eos, c);
  return !(punct[0] == '.' && eos != nullptr && (std::strcmp(eos, "no") == 0 || std::strcmp(eos, "maybe") == 0));
}

bool ends_sentence(cell* c) {
  const char* punct = cell_pget(Lng_HLP_punct, c);
  const char* eos = cell_pget(Lng_HLP_eos, c);
  if (std::strcmp(punct, ".") == 0) return eos != nullptr && std::strcmp(eos, "yes") == 0;
  return std::strcmp(punct, ";") == 0 || std::strcmp(punct, "?") == 0 || std::strcmp(punct, "!") == 0;
}

// Appends text to the stretch's string when the string plus it plus
// reserve stays within the limit.
void append_text(unsigned char* out, int32_t* length, const char* text, int reserve) {
  const size_t n = std::strlen(text);
  if (static_cast<size_t>(*length) + n + static_cast<size_t>(reserve) > PRP_TEXT_LIMIT) return;
  std::memcpy(out + *length, text, n);
  *length += static_cast<int32_t>(n);
}

}  // namespace

bool PprpContext::Open(SycTask* t, int32_t* voices, int, char**) {
  task = t;
  for (cell*& c : stock) {
    c = cell_new();
    if (c == nullptr) return false;
  }
  SycProcess* engine = task->engine;
  int start = -1;
  for (int i = 0; i < SycEngineVoiceCount(engine) && i < MAX_SYC_VOX; ++i) {
    const int32_t use = voices != nullptr ? voices[i] : 0;
    if (use == 1) start = i;
    polish[i] = use >= 1 && use <= 3 && SycEngineVoices(engine)[i].language == SYC_LNG_POLISH ? 1 : 0;
  }
  set_voice(start >= 0 ? start : vox_index(engine, nullptr));
  pol_letter_classes(classes.letter, classes.phoneme, classes.voicing);
  pprp_read_phoneme_table(table, pprp_phoneme_table_text);
  return true;
}

PprpContext::~PprpContext() {
  for (cell* c : stock) {
    if (c != nullptr) cell_free(c);
  }
}

void PprpContext::set_voice(int32_t index) {
  voice = index;
  active = index >= 0 && index < SycEngineVoiceCount(task->engine) && index < MAX_SYC_VOX ? polish[index] : 0;
}

void PprpContext::Step(SycTask*) {
  SycItem item = SycGet(task);
  if (item.kind == SYC_NULL) {
    SykStarved(task);
    return;
  }
  if (item.kind == SYC_VOX) {
    process();
    set_voice(SycItemValue(item));
    SycPut(task, &item);
    SykFlushed(task);
  } else if (forces(item)) {
    process();
    SycPut(task, &item);
    SykFlushed(task);
  } else if (item.kind == SYC_FIN) {
    process();
    SycPutFin(task, SycItemValue(item));
  } else if (active) {
    stock_item(item);
  } else {
    if (item.length != 0 && SycKeep(task, &item) < 0) return;
    SycPut(task, &item);
  }
}

void PprpContext::stock_item(SycItem item) {
  cell* slot = stock[stocked % kCells];
  if (item.kind == SYC_POL_HLP) {
    if (item.length != 0) {
      cell_clear(slot);
      if (yyy_hlp_read(task, &item, slot) >= 0 && taken(slot)) {
        if (cell_pget(Lng_HLP_punct, slot) != nullptr) sentence_end = ends_sentence(slot) ? 1 : 0;
        ++stocked;
        has_helpers = 1;
      } else {
        cell_clear(slot);
      }
    }
  } else {
    if (item.length != 0 && SycKeep(task, &item) < 0) return;
    pending[pending_next] = item;
    cell_clear(slot);
    cell_iset(STOCK_KEY_UNKNOWN, pending_next, slot);
    cell_iset(STOCK_KEY_TYPE, item.kind, slot);
    pending_next = (pending_next + 1) % kPendingSlots;
    ++pending_count;
    ++stocked;
  }
  if (!has_helpers) {
    // Nothing to say yet: the held items go straight on.
    for (int i = 0; i < stocked; ++i) send_held(stock[i]);
    stocked = 0;
  }
  if (pending_count > kPendingLimit || stocked >= kStockLimit || sentence_end) {
    process();
    sentence_end = 0;
    SykFlushed(task);
  }
}

void PprpContext::send_held(cell* placeholder) {
  if (stock_is_placeholder(placeholder)) {
    const int32_t slot = cell_iget(STOCK_KEY_UNKNOWN, placeholder);
    if (slot >= 0 && slot < kPendingSlots) {
      SycPut(task, &pending[slot]);
      pending[slot] = SycItem{};
    }
  }
  cell_clear(placeholder);
}

int PprpContext::compute() {
  text_length = 0;
  for (int i = 0; i < stocked; ++i) {
    cell* c = stock[i];
    if (stock_is_placeholder(c)) continue;
    const char* punct = cell_pget(Lng_HLP_punct, c);
    const char* word = cell_pget(Lng_HLP_word, c);
    const char* xsc = cell_pget(Lng_HLP_xsc, c);
    const char* tag = cell_pget(Lng_HLP_tag, c);
    if (punct != nullptr) {
      append_text(text, &text_length, punct, 3);
    } else if (word != nullptr && xsc != nullptr) {
      // A word without a transcription says nothing, but keeps its word end
      // so that the records stay with their entries.
      if (tag != nullptr) append_text(text, &text_length, (std::string(tag) + "|").c_str(), 5);
      append_text(text, &text_length, (std::string(xsc) + "|").c_str(), 5);
    } else if (word != nullptr) {
      append_text(text, &text_length, "|", 5);
    }
  }
  has_helpers = 0;
  if (text_length == 0) return 0;
  text[text_length] = '\0';
  code_count = pol_parse_notation(codes, reinterpret_cast<const char*>(text));
  // A punctuation mark moves before the word end that precedes it.
  for (int i = 0; i + 2 < code_count; ++i) {
    if (codes[i] == '=' && codes[i + 1] == '|' && std::strchr("!,-.:;?", codes[i + 2]) != nullptr && codes[i + 2] != 0) {
      const unsigned char mark = codes[i + 2];
      codes[i] = mark;
      codes[i + 1] = '=';
      codes[i + 2] = '|';
    }
  }
  text_length = pprp_phrase_marks(text, codes, code_count, classes.phoneme);
  std::memset(records, 0, sizeof records);
  int count = pprp_build_records(records, PRP_RECORDS, text, text_length);
  if (count > 2 && records[count - 3].code == '=' && records[count - 2].code == '/' && records[count - 1].code == '|') {
    count -= 3;
  }
  return pprp_prosody(records, PRP_RECORDS, count, table);
}

void PprpContext::emit_phoneme(PolPhonemeRecord& record) {
  uint8_t payload[kPhoBytes] = {};
  PhoView pho{payload, kPhoBytes};
  pho.set_count(1);
  pho.set_label(pprp_output_name(pprp_phoneme_row(record.code, table)));
  pho.set_first(record.start_pitch);
  pho.set_second(0);
  pho.set_position(0, record.duration);
  pho.set_first_change(0, static_cast<int8_t>(pprp_pitch_change(record.start_pitch, record.end_pitch)));
  pho.set_second_change(0, 0);
  SycItem item = SycItemWithPayload(SYC_PHO, kPhoBytes, payload);
  SycPut(task, &item);
  record.code = 0;
  record.duration = 0;
}

void PprpContext::emit(int count) {
  int next = 0;
  for (int i = 0; i < stocked; ++i) {
    cell* c = stock[i];
    if (stock_is_placeholder(c)) {
      send_held(c);
      --pending_count;
      continue;
    }
    cell_clear(c);
    for (; next < count; ++next) {
      PolPhonemeRecord& r = records[next];
      if (r.boundary == 2) {
        // The punctuation's pause goes with the punctuation's own entry.
        r.boundary = 1;
        break;
      }
      if (r.duration != 0) emit_phoneme(r);
      if (r.boundary != 0) {
        ++next;
        break;
      }
    }
  }
  for (; next < count; ++next) {
    PolPhonemeRecord& r = records[next];
    if (r.duration == 0) continue;
    const char code[2] = {static_cast<char>(r.code), '\0'};
    SycMsg(task->engine, SYC_LVL_TRACE, "Erreur de synchronisation !  ph = %s  \n", code);
    emit_phoneme(r);
  }
  stocked = 0;
  pending_count = 0;
  SykFlushed(task);
}

int PprpContext::Intr(SycTask*, int code, void* argument) {
  if (SycEngineDebug(task->engine) > 7) {
    SycMsgWhere(task, kSource, __LINE__);
    SycMsg(task->engine, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET ? "SYC_INT_RESET" : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR" : "non traitee");
  }
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  if (code == SYC_INT_RESET && argument != nullptr && *static_cast<int32_t*>(argument) >= 0) {
    set_voice(*static_cast<int32_t*>(argument));
  }
  for (int i = 0; i < stocked; ++i) {
    cell* c = stock[i];
    if (stock_is_placeholder(c)) {
      const int32_t slot = cell_iget(STOCK_KEY_UNKNOWN, c);
      if (slot >= 0 && slot < kPendingSlots) SycRelease(task, &pending[slot]);
    }
    cell_clear(c);
  }
  stocked = pending_count = has_helpers = sentence_end = 0;
  return 1;
}

SycModuleDesc pprp_module_desc() { return syc::ModuleRow<PprpContext>(PPRP_DESCRIPTOR); }
