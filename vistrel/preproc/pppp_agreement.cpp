// The case and gender of Polish numbers from the words around them.
#include "vistrel/preproc/pppp_agreement.h"

#include "global/lib_ucs/ucs_search.h"
#include "vistrel/preproc/pppp_readers.h"
#include "vistrel/preproc/pppp_texts.h"

namespace {

constexpr char kSmallAOgonek = '\xb1';  // ą
constexpr size_t kShortEnding = 3;      // the longest nominative or instrumental ending (-cia, -gie)
constexpr size_t kLongEnding = 5;       // the longest oblique ending (-ciego, -smego)

bool ends_with(const std::string& word, const std::string& end) {
  return word.size() >= end.size() && word.compare(word.size() - end.size(), end.size(), end) == 0;
}

bool in(const std::string& word, const char* const* list) { return !word.empty() && ucs_in_list(word.c_str(), list); }

bool starts_with_any(const std::string& word, const char* const* stems) {
  for (const char* const* stem = stems; **stem != '\0'; ++stem) {
    if (word.rfind(*stem, 0) == 0) return true;
  }
  return false;
}

bool capital(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || byte == 0xA1 || byte == 0xA3 || byte == 0xA5 || byte == 0xA6 ||
         (byte >= 0xA9 && byte <= 0xAC) || byte == 0xAE || byte == 0xAF || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7);
}

// A word of letters only (no digit, mark or full stop).
bool is_word(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || byte >= 0xA1;
    if (!letter) return false;
  }
  return true;
}

// The agreement of a numeral before a noun of this form, with no
// preposition before them: "II wojna" druga, "XX wieku" dwudziestego,
// "III piętro" trzecie.
PpppAgreement agreement_with_noun(const std::string& next) {
  if (in(next, pppp_roman_feminine_genitive)) return {PPPP_GENITIVE, PPPP_FEMININE};
  if (in(next, pppp_roman_feminine) || ends_with(next, "a")) {
    return ends_with(next, "ra") || next == "wieku" ? PpppAgreement{PPPP_GENITIVE, PPPP_MASCULINE}
                                                    : PpppAgreement{PPPP_NOMINATIVE, PPPP_FEMININE};
  }
  if (ends_with(next, "u")) return {PPPP_GENITIVE, PPPP_MASCULINE};
  if (ends_with(next, "o") || ends_with(next, "e") || ends_with(next, "um")) return {PPPP_NOMINATIVE, PPPP_NEUTER};
  return {PPPP_NOMINATIVE, PPPP_MASCULINE};
}

// The agreement of a numeral after a name or a noun it numbers (Bolesław I,
// Jana Pawła II, Elżbiety II, o Janie Pawle II, część III).
PpppAgreement agreement_with_name(const std::string& name) {
  if (in(name, pppp_roman_feminine)) return {PPPP_NOMINATIVE, PPPP_FEMININE};
  if (in(name, pppp_roman_feminine_genitive)) return {PPPP_GENITIVE, PPPP_FEMININE};
  if (ends_with(name, "a") || ends_with(name, "ego")) return {PPPP_GENITIVE, PPPP_MASCULINE};
  if (ends_with(name, "owi") || ends_with(name, "emu")) return {PPPP_DATIVE, PPPP_MASCULINE};
  if (ends_with(name, "em")) return {PPPP_INSTRUMENTAL, PPPP_MASCULINE};
  if (ends_with(name, "e")) return {PPPP_LOCATIVE, PPPP_MASCULINE};
  return {PPPP_NOMINATIVE, PPPP_MASCULINE};
}

}  // namespace

bool pppp_is_capital(char c) { return capital(c); }

bool pppp_is_name(const std::string& written) {
  return is_word(written) && capital(written[0]) && written.size() > 1 && !capital(written[1]);
}

PpppAgreement pppp_noun_agreement(const std::string& next) { return agreement_with_noun(next); }

int pppp_cardinal_case(const std::string& previous, const std::string& next) {
  const bool instrumental_noun = next.size() > kShortEnding && (ends_with(next, "ami") || ends_with(next, "mi"));
  if (in(previous, pppp_instrumental_prepositions) && (instrumental_noun || next == "laty")) return PPPP_INSTRUMENTAL;
  if (in(previous, pppp_genitive_prepositions)) return PPPP_GENITIVE;
  const bool locative_plural = next.size() > kShortEnding && (ends_with(next, "ach") || ends_with(next, "ech"));
  if (in(previous, pppp_locative_prepositions) && locative_plural) return PPPP_LOCATIVE;
  return PPPP_NOMINATIVE;
}

bool pppp_feminine_count(const std::string& next) {
  if (in(next, pppp_feminine_count_words)) return true;
  std::string word = next;
  while (!word.empty() && (word.back() == '.' || word.back() == ',' || word.back() == ';' || word.back() == ':' ||
                           word.back() == '!' || word.back() == '?' || word.back() == ')')) {
    word.pop_back();
  }
  if (in(word, pppp_feminine_count_words)) return true;
  std::string lower = word;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower.size() > kShortEnding && starts_with_any(lower, pppp_feminine_count_stems);
}

bool pppp_roman_governed(const std::string& previous) {
  return in(previous, pppp_locative_prepositions) || in(previous, pppp_genitive_prepositions) ||
         in(previous, pppp_century_words) || in(previous, pppp_roman_genitive_heads) ||
         in(previous, pppp_instrumental_prepositions);
}

bool pppp_roman_ordinal(const std::string& previous_written, const std::string& previous, const std::string& next,
                        PpppAgreement* agreement, bool* named) {
  const bool numbered_next = in(next, pppp_roman_numbered_nouns);
  *named = false;
  if (in(previous, pppp_locative_prepositions)) {
    const bool feminine = in(next, pppp_roman_feminine_locative) || ends_with(next, "ji") || ends_with(next, "ii");
    *agreement = {PPPP_LOCATIVE, feminine ? PPPP_FEMININE : PPPP_MASCULINE};
    *named = numbered_next;
    return true;
  }
  if (in(previous, pppp_genitive_prepositions) || in(previous, pppp_century_words) ||
      in(previous, pppp_roman_genitive_heads)) {
    *agreement = {PPPP_GENITIVE, in(next, pppp_roman_feminine_genitive) ? PPPP_FEMININE : PPPP_MASCULINE};
    *named = numbered_next;
    return true;
  }
  if (in(previous, pppp_instrumental_prepositions)) {
    *agreement = {PPPP_INSTRUMENTAL, ends_with(next, std::string(1, kSmallAOgonek)) ? PPPP_FEMININE : PPPP_MASCULINE};
    *named = numbered_next;
    return true;
  }
  if (numbered_next) {
    *agreement = agreement_with_noun(next);
    *named = true;
    return true;
  }
  // A name is capitalised, not written in capitals (JAN I MARIA).
  if (pppp_is_name(previous_written) || (is_word(previous_written) && in(previous, pppp_roman_numbered_nouns))) {
    *agreement = agreement_with_name(previous);
    *named = true;
    return true;
  }
  return false;
}

bool pppp_ordinal_suffix(const std::string& suffix, PpppAgreement* agreement) {
  const size_t n = suffix.size();
  if (n == 0 || n > kLongEnding) return false;
  if (ends_with(suffix, "go")) {
    *agreement = {PPPP_GENITIVE, PPPP_MASCULINE};
  } else if (ends_with(suffix, "mu")) {
    *agreement = {PPPP_DATIVE, PPPP_MASCULINE};
  } else if (n > kShortEnding + 1) {
    return false;
  } else if (ends_with(suffix, "ej")) {
    *agreement = {PPPP_GENITIVE, PPPP_FEMININE};
  } else if (ends_with(suffix, "m")) {
    *agreement = {PPPP_LOCATIVE, PPPP_MASCULINE};
  } else if (n > kShortEnding) {
    return false;
  } else if (suffix.back() == kSmallAOgonek) {
    *agreement = {PPPP_INSTRUMENTAL, PPPP_FEMININE};
  } else if (suffix.back() == 'a') {
    *agreement = {PPPP_NOMINATIVE, PPPP_FEMININE};
  } else if (suffix.back() == 'e') {
    *agreement = {PPPP_NOMINATIVE, PPPP_NEUTER};
  } else if (suffix.back() == 'y' || suffix.back() == 'i') {
    *agreement = {PPPP_NOMINATIVE, PPPP_MASCULINE};
  } else {
    return false;
  }
  return true;
}
