// How the French tagger writes a helper entry: its break mark, then (but
// for a blank separator) a kind-84 copy whose word and source text are
// exchanged, then the kind-33 record. Punctuation is normalised on the way:
// a dash or any other sign that is no punctuation mark of a sentence
// becomes a comma that keeps the sign as its source text.
#include <cstring>
#include <string>

#include "seilune/ftag/ftag_module.h"

namespace {

constexpr char kEllipsis[] = "\x85";

// Rewrites the entry's punctuation as the analysis reads it.
void normalise_punct(const char* punct, cell* c) {
  const std::string p = punct;
  if (!p.empty() && p[0] == '-') {
    cell_pset(Lng_HLP_punct, ",", c);
    cell_pset(Lng_HLP_synchro, "-", c);
  } else if (p == "..." || (!p.empty() && p[0] == kEllipsis[0])) {
    cell_pset(Lng_HLP_punct, "...", c);
    cell_pset(Lng_HLP_synchro, kEllipsis, c);
  } else if (!p.empty() && std::strchr(",;:!?. ", p[0]) != nullptr) {
    return;
  } else {
    if (p.empty()) {
      cell_zap_key(Lng_HLP_synchro, c);
    } else {
      cell_pset(Lng_HLP_synchro, p.c_str(), c);
    }
    cell_pset(Lng_HLP_punct, ",", c);
  }
}

// The kind-84 copy of a packed record: word and synchro exchanged (a word
// without synchro stays as it is); a record without word keeps its
// synchro only along with a punctuation mark.
void exchanged(const LngHlpRecord& r, int length, LngHlpRecord* r2) {
  std::memcpy(r2, &r, static_cast<size_t>(length));
  if (r.offset[HLP_WORD] != 0) {
    if (r.offset[HLP_SYNCHRO] != 0) {
      r2->offset[HLP_WORD] = r.offset[HLP_SYNCHRO];
      r2->offset[HLP_SYNCHRO] = r.offset[HLP_WORD];
    }
  } else if (r.offset[HLP_PUNCT] == 0 || r.offset[HLP_SYNCHRO] == 0) {
    r2->offset[HLP_SYNCHRO] = 0;
  }
}

}  // namespace

void ftag_put_entry(SycTask* task, cell* c) {
  if (cell_pget(Lng_HLP_pause, c) != nullptr) {
    SycItem mark = SycItemMake(SYC_NIP_F2S, 0);
    SycPut(task, &mark);
  }
  const char* word = cell_pget(Lng_HLP_word, c);
  std::string punct;
  const bool has_punct = cell_pget(Lng_HLP_punct, c) != nullptr;
  if (has_punct && cell_pget(Lng_HLP_punct, c)[0] != '\'') punct = cell_pget(Lng_HLP_punct, c);
  const char* bracket = cell_pget(Lng_HLP_bracket, c);
  if (word == nullptr && punct.empty() && bracket == nullptr) return;
  if (has_punct) normalise_punct(punct.c_str(), c);
  LngHlpRecord record;
  SycItem helper{SYC_NULL, 0, 0};
  yyy_hlp_pack(task, &helper, &record, c, SYC_FRA_HLP);
  if (helper.kind == SYC_NULL) return;
  if (!has_punct || punct.empty() || punct[0] != ' ') {
    LngHlpRecord copy;
    exchanged(record, helper.length, &copy);
    SycItem yyy = SycItemWithPayload(SYC_YYY_HLP, helper.length, &copy);
    SycPut(task, &yyy);
  }
  SycPut(task, &helper);
}
