// pphp_transcribe_words: the transcription of the words of a block.
#include <cstring>
#include <string>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "vistrel/pphon/php_syllables.h"
#include "vistrel/pphon/php_transcribe.h"
#include "vistrel/pphon/pphp.h"

namespace {

constexpr int kCodesOverflow = 1023;  // a transcription this long is cut
constexpr int kCodesCut = 682;

// Characters stepped over before a word's codes: blanks (which become
// "|"), the grave accent and the chunk classes; the last non-blank one is
// the word's class.
bool is_class_character(unsigned char c) { return c == ' ' || c == '`' || std::strchr("@{$%^&+/]>", c) != nullptr; }

void cut_codes(SycProcess* engine, unsigned char* codes, const char* which) {
  SycMsg(engine, SYC_LVL_TRACE, "\tLenght overflow ! :\t");
  SycMsg(engine, SYC_LVL_TRACE, "%s", which);
  std::memset(codes + kCodesCut, ' ', PHP_BUFFER - kCodesCut);
  SycMsg(engine, SYC_LVL_TRACE, "Emptying the end of the buffer ! (...) \n");
}

// The next word after block entry i: an entry with a word gives it; a
// punctuation mark or a transcribed entry without a word means none.
const char* next_word(PhpStock& stock, int i) {
  for (int j = i + 1; j < stock.count(); ++j) {
    cell* c = stock.block_cell(j);
    if (const char* word = cell_pget(Lng_HLP_word, c)) return word;
    if (cell_pget(Lng_HLP_punct, c) != nullptr || cell_pget(Lng_HLP_xsc, c) != nullptr) return nullptr;
  }
  return nullptr;
}

}  // namespace

void PhpPolicy::transcribe(SycProcess* engine, const char* word, const char* next, char* chunk_class,
                           std::string* notation) {
  const PhpRows dict = exceptions.rows();
  const PhpRows dips = chinks.rows();
  const auto normalise = [this](const char* text) {
    std::memset(letters, ' ', sizeof letters);
    int count = 0;
    for (const char* c = text; *c != '\0' && count < PHP_BUFFER; ++c) {
      count = php_normalise_letter(letters, count, static_cast<unsigned char>(*c));
    }
    return count < PHP_BUFFER ? count : PHP_BUFFER;
  };
  std::memset(codes, ' ', sizeof codes);
  std::memset(work, ' ', sizeof work);
  int length = php_transcribe(engine, codes, 0, work, letters, normalise(word), classes.letter, dict, dips);
  if (length < kCodesOverflow && next != nullptr) {
    const int count = normalise(next);
    std::memset(work, ' ', sizeof work);
    length = php_transcribe(engine, codes, length + 1, work, letters, count, classes.letter, dict, dips);
    if (length > kCodesOverflow) {
      cut_codes(engine, codes, "The second php_transcribe has generated too many phonemes ! (in syc_php) \n");
      length = kCodesCut;
    }
  } else if (length >= kCodesOverflow) {
    cut_codes(engine, codes, "The first php_transcribe has generated too many phonemes ! (in syc_php) \n");
    length = kCodesCut;
  }
  std::memset(work, ' ', sizeof work);
  std::memset(letters, ' ', sizeof letters);
  const int syllables = php_syllabification(engine, work, letters, codes, length, classes.phoneme);
  php_cross_word_rules(codes, work, syllables, classes.voicing);
  // The class characters before the word, then its codes up to a blank.
  int at = 0;
  while (at < syllables && codes[at] == ' ') ++at;
  *chunk_class = 0;
  for (; at < syllables && is_class_character(codes[at]); ++at) {
    if (codes[at] != ' ') *chunk_class = static_cast<char>(codes[at]);
  }
  int end = at;
  bool phoneme = false;
  for (; end < syllables && codes[end] != ' ' && codes[end] != 0; ++end) phoneme = phoneme || classes.phoneme[codes[end]] != 0;
  notation->clear();
  // A word without a phoneme (digits only) gets no transcription.
  if (!phoneme) return;
  char text[3 * PHP_BUFFER + 1];
  php_to_notation(text, codes + at, end - at);
  *notation = text;
}

bool PhpPolicy::process(PhpStock& stock) {
  SycProcess* engine = stock.head.task->engine;
  for (int i = 0; i < stock.count(); ++i) {
    cell* c = stock.block_cell(i);
    const char* word = cell_pget(Lng_HLP_word, c);
    if (word == nullptr || cell_pget(Lng_HLP_punct, c) != nullptr) continue;
    char chunk_class = 0;
    std::string notation;
    transcribe(engine, word, next_word(stock, i), &chunk_class, &notation);
    if (cell_pget(Lng_HLP_tag, c) == nullptr && chunk_class != 0) {
      const char tag[2] = {chunk_class, '\0'};
      cell_pset(Lng_HLP_tag, tag, c);
    }
    const char* given = cell_pget(Lng_HLP_xsc, c);
    if (given == nullptr) {
      if (!notation.empty()) cell_pset(Lng_HLP_xsc, notation.c_str(), c);
    } else if (given[0] == '\0' || given[std::strlen(given) - 1] != '=') {
      cell_pset(Lng_HLP_xsc, (std::string(given) + "=").c_str(), c);
    }
  }
  return true;
}
