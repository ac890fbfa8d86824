// Italian word reading and the class of the word after a number.
#include "arnello/preproc/ippi_words.h"

#include <cstring>
#include <string>

#include "arnello/preproc/ippi_readers.h"
#include "arnello/preproc/ippi_tables.h"
#include "base/bounded.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_search.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

const char* const kUpper = ucs_charsets[UCS_UPPER];
const char* const kLower = ucs_charsets[UCS_LOWER];

bool ends_with(const char* text, size_t length, const char* suffix) {
  // The length is compared first, so that the subtraction cannot lead to an address before the
  // start of the text.
  const size_t n = std::strlen(suffix);
  return length >= n && std::memcmp(text + length - n, suffix, n) == 0;
}

// The accented form of a vowel before a final apostrophe: grave, or acute
// after "re" and "che" (perché, affinché).
char accented(char vowel, bool acute) {
  // The results are Latin-1 bytes. '\0' means that the letter takes no accent, which the caller
  // uses to recognise an elision; capitals are not matched either.
  switch (vowel) {
    case 'a': return acute ? '\xE1' : '\xE0';
    case 'e': return acute ? '\xE9' : '\xE8';
    case 'i': return acute ? '\xED' : '\xEC';
    case 'o': return acute ? '\xF3' : '\xF2';
    case 'u': return acute ? '\xFA' : '\xF9';
    default: return '\0';
  }
}

// A final apostrophe that stays: be', ve', me', po', mo', to'.
bool keeps_apostrophe(const char* word, size_t length) {
  // The entries include the closing blank of a folded word, and they are compared with its end, so
  // a longer word that ends in one of them keeps its apostrophe too.
  static constexpr const char* kKept[] = {"be' ", "ve' ", "me' ", "po' ", "mo' ", "to' "};
  for (const char* kept : kKept) {
    if (ends_with(word, length, kept)) return true;
  }
  return false;
}

enum class WordCase { kLower, kCapital, kMixed };

WordCase case_of(const char* word) {
  switch (ucs_lacks_chars(word, kUpper, kLower)) {
    case 1: return WordCase::kLower;
    case 2: return WordCase::kCapital;
    default: return WordCase::kMixed;
  }
}

bool has_vowel(const char* text) {
  for (; *text != '\0'; ++text) {
    if (ucs_in_set(*text, ucs_charsets[UCS_VOWELS])) return true;
  }
  return false;
}

// Reads the folded word as a word: the word and one blank.
int as_word(IppiText& out, const char* work) {
  // Word and blank form one piece, so a text near its bound cannot receive the word without its
  // blank.
  std::string word = work;
  word += ' ';
  return out.piece(word.c_str());
}

}  // namespace

int ippi_fold_word(IppiText& out, const char* word) {
  std::string folded;
  for (; *word != '\0'; ++word) {
    // The cast is needed because accented Latin-1 bytes are negative where char is signed and
    // would index before the table. A null entry leaves the byte unchanged; a replacement may have
    // another length, hence the separate string.
    const char* replacement = ippi_fold_table[static_cast<unsigned char>(*word)];
    if (replacement != nullptr) {
      folded += replacement;
    } else {
      folded += *word;
    }
  }
  folded += ' ';
  return out.piece(folded.c_str());
}

int ippi_read_word(char* out, size_t cap, const char* word) {
  IppiText text(out, cap);
  return ippi_fold_word(text, word);
}

int ippi_fold_apostrophe(char* word) {
  for (char* mark = std::strchr(word, '\''); mark != nullptr; mark = std::strchr(mark, '\'')) {
    const bool final = mark[1] == '\0' || (mark[1] == ' ' && mark[2] == '\0');
    if (!final) {
      // The count includes the terminating NUL. The next character moves into the place of the
      // mark, so the search goes on from mark itself: "dell'arte " becomes "dellarte ".
      std::memmove(mark, mark + 1, std::strlen(mark + 1) + 1);
      continue;
    }
    const size_t length = std::strlen(word);
    // The test for a leading apostrophe must come before mark[-1] is read below.
    if (keeps_apostrophe(word, length) || mark == word) return 1;
    const bool acute = ends_with(word, length, "re' ") || ends_with(word, length, "che' ");
    const char vowel = accented(mark[-1], acute);
    if (vowel == '\0') return 1;  // "l'", "d'": the apostrophe of an elision stays
    // The apostrophe turns into the closing blank and the old blank into the terminator. "citta' "
    // thus becomes "città ", one byte shorter and still ending in one blank.
    mark[-1] = vowel;
    mark[0] = ' ';
    mark[1] = '\0';
    return 1;
  }
  return 1;
}

int ippi_spell(IppiText& out, const char* text) {
  // The speller writes to the buffer directly, so it is given the capacity that keeps the text
  // within its bound.
  return ucs_spell(out.data(), out.writable_cap(), text, ippi_letter_names, kUpper, kLower);
}

int zzi_mark_stress(IppiText&, const char*, int) { return 0; }

int ippi_read_word_token(IppiText& out, const char* word, int mode) {
  // The case is taken from the word as written, before the fold table can change its letters.
  const WordCase word_case = case_of(word);
  char work[kIppiBufferSize] = "";
  IppiText folded(work, sizeof work);
  ippi_fold_word(folded, word);
  ippi_fold_apostrophe(work);

  if (word_case == WordCase::kCapital) {
    // This search runs while work still has its closing blank, whereas the tables below are
    // searched after trim(). Moving trim() would change which keys match.
    if (const char* reading = ucs_bsearch_pair(work, ippi_acronyms, ippi_acronyms_count); reading != nullptr) {
      return out.piece(reading);
    }
  }
  if (!has_vowel(work)) {
    // An elided form such as "l' " has no vowel but is put out as it stands, blank included. Other
    // words without a vowel are spelled.
    if (mode == kIppiPlainWord && work[0] != '\0' && work[1] == '\'') return out.piece(work);
    return ippi_spell(out, work);
  }
  // IppiText stores no length, so trim() works on the text as ippi_fold_apostrophe() left it in
  // work.
  folded.trim();
  const size_t n = std::strlen(work);
  // From here the order decides: spelled acronyms come before function words, and both come before
  // the case test. The remaining steps concern words in capitals, where the short words must be
  // tried before the rule that spells two-letter words.
  if (ucs_bsearch(work, ippi_spelled_acronyms, ippi_spelled_acronyms_count)) return ippi_spell(out, work);
  if (mode == kIppiPlainWord && ucs_bsearch(work, ippi_function_words, ippi_function_words_count)) {
    return as_word(out, work);
  }
  if (word_case != WordCase::kCapital) return as_word(out, work);
  if (ucs_bsearch(work, ippi_short_words, ippi_short_words_count)) return as_word(out, work);
  if (n == 2 || ucs_contains_any(work, ippi_consonant_pairs)) return ippi_spell(out, work);
  if (const int words = zzi_mark_stress(out, work, 2); words > 0) return words;
  ucs_remove_all(work, ".");
  return as_word(out, work);
}

int ippi_article_class(const char* word) {
  char copy[kIppiBufferSize];
  kvx::bounded_copy(copy, sizeof copy, word);
  ucs_lower_latin1(copy);
  // Function words are looked up in lower case and come first, so a capital does not hide them.
  // The next test needs the original word, because copy has lost its capitals.
  if (ucs_bsearch(copy, ippi_function_words, ippi_function_words_count)) return kIppiClassFunction;
  if (ucs_in_set(word[0], kUpper)) return kIppiClassAsIs;
  const size_t n = std::strlen(copy);
  if (n == 0) return kIppiClassAsIs;
  const char last = copy[n - 1];
  if (last == 'a' || last == 'e' || last == '\xE0' || last == '\xE1') {
    // Unless they are function words, "ore" begins with a vowel and gets the elided class, while
    // "lire" gets the feminine one.
    return ucs_in_set(copy[0], ucs_charsets[UCS_VOWELS]) ? kIppiClassElided : kIppiClassFeminine;
  }
  const char* consonants = ucs_charsets[UCS_CONSONANTS];
  // With other endings, a word made of consonants alone, such as "km", is masculine, and one like
  // "bar" leaves the number as it is.
  if (last != 'i' && last != 'o') return ucs_all_consonants(copy, consonants) ? kIppiClassMasculine : kIppiClassAsIs;
  // "zeri" and "studenti" leave the number as it is; "libri" and "sacchi" go on to the masculine
  // class.
  if (copy[0] == 'z' || (copy[0] == 's' && ucs_in_set(copy[1], consonants))) return kIppiClassAsIs;
  return kIppiClassMasculine;
}
