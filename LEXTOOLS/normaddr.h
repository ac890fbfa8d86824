// Address normaliser: e-mail addresses, web addresses and mailbox texts as
// words of the mail language.
#pragma once

#include <string>

#include "PARTWALK/mailservices.h"

// Separator words by mail language; row 0 is the character itself.
extern const char* const replace_at[9];
extern const char* const replace_point[9];
extern const char* const replace_dash[9];
extern const char* const replace_tilde[9];
extern const char* const replace_underscore[9];
extern const char* const replace_semicolon[9];
extern const char* const replace_slash[9];

class CNormaddr {
 public:
  // Capacity of the result buffer of normaddr_run.
  static constexpr size_t kResultSize = 256;

  // Writes the spoken form of the address text into result (kResultSize
  // bytes; a longer reading is cut).
  void normaddr_run(int language, const char* text, char* result, s2tList* words);
  // The whole spoken form.
  std::string reading(int language, const char* text, s2tList* words);

  // Reading of a top-level domain part (text is upper-cased in place);
  // returns the length of the reading.
  int trait_domain_adress(std::string& text, std::string& result, s2tList* words);
  // Appends the reading of one word of an address; returns 0.
  int traiter_mot_adresse(std::string& result, const std::string& word, int language, s2tList* words);
  // The word spelled out: every character preceded by a blank.
  void epelle(const std::string& word, std::string& out);
  // The text without its "<" and ">".
  void elim_brackets(const char* text, std::string& out);
  // True when the word must be spelled out: at most two characters, or no
  // vowel (A E I O U Y in either case).
  bool mot_a_epeler(const std::string& word);
};
