// The dg2p module: the item loop, the sentence text and the emission (see
// dg2p.h).
#include "lowmarsh/dg2p/dg2p.h"

#include <cstring>
#include <memory>
#include <string>

#include "global/appl/vox.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/libtarch/cell.h"
#include "lowmarsh/common/dutch_module.h"
#include "lowmarsh/dg2p/g2p_engine.h"
#include "lowmarsh/dg2p/g2p_lexicons.h"

namespace {

constexpr int kCells = 750;
constexpr int kHeld = 100;
constexpr int kHeldTrigger = 98;   // more held items transcribe the sentence
constexpr int kCellTrigger = 250;  // so many cells transcribe it
constexpr char kKeyUnknown[] = "unknown";
constexpr char kKeyType[] = "type";

bool ends_sentence(const char* punct) {
  return std::strcmp(punct, ".") == 0 || std::strcmp(punct, "?") == 0 || std::strcmp(punct, "!") == 0 ||
         std::strcmp(punct, ";") == 0;
}

// Converts a cell's text under key to the Dutch DOS code page; false when
// the conversion empties it.
bool convert(cell* c, const char* key) {
  const char* value = cell_pget(key, c);
  if (value == nullptr || *value == '\0') return true;
  std::string text(value);
  const size_t length = ucs_cp1252_to_cp437_nld(text.data());
  text.resize(length);
  if (text.empty()) return false;
  cell_pset(key, text.c_str(), c);
  return true;
}

struct Dg2pCtx : DutchModule<Dg2pCtx> {
  static constexpr const char* kSource = "lowmarsh/dg2p/dg2p_module";

  SycItem held[kHeld] = {};
  int held_count = 0;
  cell* cells[kCells] = {};
  int cell_count = 0;
  bool has_words = false;

  ~Dg2pCtx() {
    for (cell*& c : cells) {
      if (c != nullptr) cell_free(c);
      c = nullptr;
    }
  }

  bool Open(SycTask* t, int32_t* uses, int, char**) {
    for (cell*& c : cells) {
      c = cell_new();
      if (c == nullptr) return false;
    }
    open_voices(t, uses);
    SycProcess* engine = task->engine;
    g2p_lexicons_attach(engine);
    return true;
  }

  void Finish() { transcribe_and_emit(); }
  void Drop() { drop_sentence(); }
  void Handle(SycItem& item) { collect(item); }

 private:
  void collect(SycItem& item) {
    if (item.kind == SYC_NLD_HLP) {
      if (item.length != 0 && cell_count < kCells) {
        cell* c = cells[cell_count];
        yyy_hlp_read(task, &item, c);
        if (convert(c, Lng_HLP_word) && convert(c, Lng_HLP_punct)) {
          ++cell_count;
          has_words = true;
        } else {
          cell_clear(c);
        }
      }
      SycRelease(task, &item);
    } else {
      if (held_count >= kHeld || cell_count >= kCells) transcribe_and_emit();
      if (item.length != 0) SycKeep(task, &item);
      held[held_count] = item;
      cell* c = cells[cell_count];
      cell_iset(kKeyUnknown, held_count, c);
      cell_iset(kKeyType, item.kind, c);
      ++held_count;
      ++cell_count;
    }
    if (!has_words) {
      emit_cells(0, cell_count);
      cell_count = 0;
      held_count = 0;
    }
    if (held_count > kHeldTrigger || cell_count >= kCellTrigger) transcribe_and_emit();
  }

  static bool is_placeholder(cell* c) { return cell_get_value_type(kKeyUnknown, c) != 0; }

  // The marker that closes a phonetic run goes before the blank after its
  // last transcription: the converter drops the blanks inside a run, and
  // the blank keeps the next word apart from the run's last phonemes.
  static void close_phonetic_run(std::string* text) {
    const size_t at = !text->empty() && text->back() == ' ' ? text->size() - 1 : text->size();
    text->insert(at, DG2P_PHONETIC_MARKER);
  }

  // The sentence text of cells [from, to) and the marks of the items
  // between its words; returns the first cell not taken (a token that
  // would pass DG2P_TEXT_ROOM is left for the next sentence).
  int build_text(int from, int to, std::string* text, uint8_t* marks) {
    bool phonetic = false;
    bool ended = false;
    int i = from;
    for (; i < to; ++i) {
      cell* c = cells[i];
      const char* word = cell_pget(Lng_HLP_word, c);
      const char* punct = cell_pget(Lng_HLP_punct, c);
      const bool has_word = word != nullptr && *word != '\0';
      const bool has_punct = punct != nullptr && *punct != '\0';
      if (!has_word && !has_punct) {
        // The item counts at the blank that ends the text so far (a first
        // one at the first position).
        const size_t at = text->empty() ? 0 : text->size() - 1;
        if (marks[at] < 255) ++marks[at];
        if (phonetic) close_phonetic_run(text);
        phonetic = false;
        continue;
      }
      std::string token;
      const char* xsc = cell_pget(Lng_HLP_xsc, c);
      if (has_punct) {
        if (ends_sentence(punct)) ended = true;
        if (phonetic) close_phonetic_run(text);
        phonetic = false;
        token += punct;
      } else if (xsc != nullptr && *xsc != '\0') {
        if (!phonetic) token = DG2P_PHONETIC_MARKER;
        phonetic = true;
        token += xsc;
      } else {
        if (phonetic) close_phonetic_run(text);
        phonetic = false;
        token += word;
      }
      if (text->size() + token.size() + 3 > static_cast<size_t>(DG2P_TEXT_ROOM)) {
        if (text->empty()) continue;  // a single token too long for the tiers is left out
        break;
      }
      *text += token;
      *text += ' ';
    }
    if (phonetic) close_phonetic_run(text);
    if (!ended) *text += ". ";
    return i;
  }

  void emit_cells(int from, int to) {
    for (int i = from; i < to; ++i) {
      cell* c = cells[i];
      if (is_placeholder(c)) {
        const int slot = cell_iget(kKeyUnknown, c);
        if (slot >= 0 && slot < kHeld) SycPut(task, &held[slot]);
      } else {
        yyy_hlp_put(task, c, SYC_NLD_HLP);
      }
      cell_clear(c);
    }
  }

  void transcribe_and_emit() {
    int from = 0;
    while (from < cell_count) {
      auto sentence = std::make_unique<G2pSentence>();
      g2p_clear(*sentence);
      std::string text;
      const int to = build_text(from, cell_count, &text, sentence->marks);
      const int taken = to > from ? to : cell_count;
      const size_t length = std::min(text.size(), static_cast<size_t>(G2P_TIER_SIZE - 1));
      std::memcpy(sentence->tiers.tier[0], text.data(), length);
      sentence->tiers.tier[0][length] = G2P_END;
      int16_t end = static_cast<int16_t>(length);
      g2p_run(*sentence, g2p_dutch_rules, 1, end);
      if (sentence->abort) {
        SycMsgWhere(task, kSource, __LINE__);
        SycMsg(task->engine, SYC_LVL_ATTENTION, "dg2p: sentence too long for the rules, transcription dropped\n");
      }
      if (has_words) {
        SycItem out = SycItemWithPayload(SYC_DUT_HLP, static_cast<int16_t>(sizeof(G2pSentence)), sentence.get());
        SycPut(task, &out);
      }
      emit_cells(from, taken);
      from = taken;
    }
    cell_count = 0;
    held_count = 0;
    has_words = false;
  }

  void drop_sentence() {
    for (int i = 0; i < cell_count; ++i) {
      if (is_placeholder(cells[i])) {
        const int slot = cell_iget(kKeyUnknown, cells[i]);
        if (slot >= 0 && slot < kHeld) SycRelease(task, &held[slot]);
      }
      cell_clear(cells[i]);
    }
    cell_count = 0;
    held_count = 0;
    has_words = false;
  }
};

}  // namespace

SycModuleDesc dg2p_module_desc() { return syc::ModuleRow<Dg2pCtx>("dg2p   1.0    "); }
