// The actions of the grapheme-to-phoneme scanner that build their output
// from the consumed letters.
#include <string>

#include "arnello/fonetisore/gp_scanner.h"

// The consumed letters as they stand; a NUL byte (the end of the stream)
// adds nothing.
int Subgp_yyFlexLexer::put_echo() {
  std::string s;
  for (int i = 0; i < yyleng; ++i)
    if (yytext[i] != '\0') s += yytext[i];
  return put(s.data(), static_cast<int>(s.size()));
}

// pairs: "x:out,y:out": every consumed x is written as its out, every
// other letter as it stands.
int Subgp_yyFlexLexer::put_mapped(const char* pairs) {
  std::string s;
  const std::string map = pairs;
  for (int i = 0; i < yyleng; ++i) {
    std::string with(1, yytext[i]);
    for (size_t at = 0; at < map.size();) {
      const size_t end = map.find(',', at);
      const std::string pair = map.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (pair.size() >= 2 && pair[0] == yytext[i]) with = pair.substr(2);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    s += with;
  }
  return put(s.data(), static_cast<int>(s.size()));
}

// A short word in -iano (diano, stiano): every leading letter, then the
// stressed i of -iano.
int Subgp_yyFlexLexer::build_iano() {
  const std::string s = std::string(yytext, static_cast<size_t>(yyleng - 4)) + "'iano";
  return put(s.data(), static_cast<int>(s.size()));
}

// A vowel and z before a vowel: the vowel and a voiced dz.
int Subgp_yyFlexLexer::build_vowel_dz() {
  const std::string s = std::string(1, yytext[0]) + "dz";
  return put(s.data(), static_cast<int>(s.size()));
}

// A vowel, consonants and izz: the letters without their z, then a long
// voiced ddz; the vowel is open when two or more consonants follow it.
int Subgp_yyFlexLexer::build_izz() {
  std::string s(yytext, static_cast<size_t>(yyleng - 2));
  const int consonants = yyleng - 4;
  if (consonants >= 2 && s[0] == 'e') s[0] = 'E';
  if (consonants >= 2 && s[0] == 'o') s[0] = 'O';
  s += "ddz";
  return put(s.data(), static_cast<int>(s.size()));
}

// y, a consonant and a silent final e (byte, type): a stressed aj and the
// consonant.
int Subgp_yyFlexLexer::build_aj() {
  const std::string s = std::string("'aj") + yytext[1];
  return put(s.data(), static_cast<int>(s.size()));
}

// The consumed letters with every s voiced.
int Subgp_yyFlexLexer::build_s_z() { return put_mapped("s:z"); }

// The consumed letters with every s voiced and the i after it a glide.
int Subgp_yyFlexLexer::build_s_z_i_j() {
  std::string s(yytext, static_cast<size_t>(yyleng));
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 's') continue;
    s[i] = 'z';
    if (i + 1 < s.size() && s[i + 1] == 'i') s[i + 1] = 'j';
  }
  return put(s.data(), static_cast<int>(s.size()));
}

// The consumed letters with their final i a glide.
int Subgp_yyFlexLexer::build_last_i_j() {
  std::string s(yytext, static_cast<size_t>(yyleng));
  if (!s.empty() && s.back() == 'i') s.back() = 'j';
  return put(s.data(), static_cast<int>(s.size()));
}
