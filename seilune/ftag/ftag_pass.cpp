// The French tagger's pass over a stocked block: elided words joined with
// the next word, words re-spelled, and in a stretch of 20 words or more
// one break mark, on the word with the lowest break key (or the middle
// entry when no word has one).
#include <cstring>
#include <string>

#include "seilune/ftag/ftag_module.h"

namespace {

std::string text_of(const char* key, cell* c) {
  const char* s = cell_pget(key, c);
  return s != nullptr ? s : "";
}

bool is_word_entry(cell* c) {
  return !stock_is_placeholder(c) && cell_pget(Lng_HLP_word, c) != nullptr && cell_pget(Lng_HLP_punct, c) == nullptr;
}

bool is_punct_entry(cell* c) { return !stock_is_placeholder(c) && cell_pget(Lng_HLP_punct, c) != nullptr; }

bool only_spacing(const char* s) { return std::strspn(s, " \t\r\n") == std::strlen(s); }

// What the pass reads of a following word.
struct NextWord {
  std::string word;
  std::string src;  // its source text: the synchro, else the word
  std::string xsc;
};

NextWord next_word(cell* c) {
  if (c == nullptr) return {};
  NextWord next{text_of(Lng_HLP_word, c), text_of(Lng_HLP_synchro, c), text_of(Lng_HLP_xsc, c)};
  if (cell_pget(Lng_HLP_synchro, c) == nullptr) next.src = next.word;
  return next;
}

// The next two word entries after entry e: held items and other entries
// are passed over; a punctuation mark other than spacing ends the walk.
void look_ahead(FtagStock& stock, int e, NextWord* next1, NextWord* next2) {
  cell* found[2] = {nullptr, nullptr};
  int n = 0;
  for (int j = e + 1; j < stock.count() && n < 2; ++j) {
    cell* c = stock.block_cell(j);
    if (is_word_entry(c)) {
      found[n++] = c;
    } else if (is_punct_entry(c) && !only_spacing(cell_pget(Lng_HLP_punct, c))) {
      break;
    }
  }
  *next1 = next_word(found[0]);
  *next2 = next_word(found[1]);
}

// The numbers of a word entry that a rewrite keeps.
struct WordNumbers {
  int uctag;
  int ucase;
  int proso;
};

void rewrite(cell* c, const std::string& word, const std::string& synchro, const WordNumbers& n) {
  cell_clear(c);
  cell_pset(Lng_HLP_word, word.c_str(), c);
  cell_pset(Lng_HLP_synchro, synchro.c_str(), c);
  cell_pset(Lng_HLP_tag, std::to_string(n.uctag).c_str(), c);
  cell_pset(Lng_HLP_comment, "_WORD_", c);
  if (n.ucase != 0) cell_iset(Lng_HLP_ucase, n.ucase, c);
  if (n.uctag != 0) cell_iset(Lng_HLP_uctag, n.uctag, c);
  if (n.proso != 0) cell_iset(Lng_HLP_proso, n.proso, c);
}

bool has_digit_or_apostrophe(const std::string& s) {
  return s.find_first_of("0123456789'") != std::string::npos;
}

// The join and the re-spelling of a word that has no transcription yet.
void respell(FtagPass& pass, cell* c, std::string& word, std::string& src, const NextWord& next1, int full) {
  WordNumbers n{cell_iget(Lng_HLP_uctag, c), cell_iget(Lng_HLP_ucase, c), cell_iget(Lng_HLP_proso, c) & 0xFF};
  char buffer[FTAG_TEXT_SIZE];
  const bool elided = !word.empty() && (word.back() == '\'' || word == "siy");
  if (next1.xsc.empty() && elided && !has_digit_or_apostrophe(next1.word) &&
      ftag_join(word.c_str(), next1.word.c_str(), buffer, &n.uctag, &n.ucase)) {
    word = buffer;
    rewrite(c, word, src + next1.src, n);
    pass.absorbNext = next1.word.empty() ? 0 : 1;
    src.clear();
  }
  if (word.size() >= sizeof buffer) return;
  std::memcpy(buffer, word.c_str(), word.size() + 1);
  if (ftag_retag(buffer, &n.uctag, &n.ucase, next1.word.c_str(), full)) {
    word = buffer;
    rewrite(c, word, src, n);
  }
}

}  // namespace

void ftag_tag_block(FtagStock& stock, int full) {
  FtagPass& pass = stock.policy.pass;
  pass.wordCount = 0;
  std::strcpy(pass.bestKey, "9999");
  pass.bestEntry = -1;
  for (int e = 0; e < stock.count(); ++e) {
    cell* c = stock.block_cell(e);
    if (!is_word_entry(c)) continue;
    ++pass.wordCount;
    NextWord next1, next2;
    look_ahead(stock, e, &next1, &next2);
    std::string word = text_of(Lng_HLP_word, c);
    std::string src = cell_pget(Lng_HLP_synchro, c) != nullptr ? text_of(Lng_HLP_synchro, c) : word;
    const std::string keyText = src;
    if (pass.absorbNext) {
      if (!word.empty()) {
        cell_clear(c);
        cell_pset(Lng_HLP_comment, "_GARBAGE_", c);
      }
      pass.absorbNext = 0;
    } else if (cell_pget(Lng_HLP_xsc, c) == nullptr) {
      respell(pass, c, word, src, next1, full);
    }
    if (pass.skipKeys > 0) {
      --pass.skipKeys;
      continue;
    }
    char key[5];
    const int matched = ftag_break_key(keyText.c_str(), next1.src.c_str(), next2.src.c_str(), key);
    if (matched > 0) {
      pass.skipKeys = matched - 1;
      if (std::strcmp(pass.bestKey, key) > 0) {
        std::memcpy(pass.bestKey, key, sizeof key);
        pass.bestEntry = e;
      }
    }
  }
  if (pass.wordCount >= 20) {
    if (pass.bestEntry != -1) {
      cell_pset(Lng_HLP_pause, pass.bestKey, stock.block_cell(pass.bestEntry));
    } else {
      cell_pset(Lng_HLP_pause, "0000", stock.block_cell((stock.count() - 1) / 2));
    }
  }
}
