// Reading the builder's source: words and their value texts.
#include <cstring>
#include <fstream>

#include "global/appl/standard.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "thamwick3/common/lexicon.h"
#include "tools/lexbuild/lexbuild.h"

namespace lexbuild {

namespace {

bool is_upper_ascii(char c) { return c >= 'A' && c <= 'Z'; }

// Appends the symbols of a "/"-separated tag list; false for a piece that
// is no tag.
bool tag_list(const std::string& text, std::string* symbols) {
  // For "NN/VB" the pieces are 0 to 2 and 3 to 5; at then becomes 6, past the size, and the loop
  // ends. Empty pieces are skipped. On failure the symbols already appended stay.
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('/', at), text.size());
    if (end > at) {
      const int code = lexicon_symbol_code(text.data() + at, end - at);
      if (code == 0 || !lexicon_symbol_is_tag(code)) return false;
      symbols->push_back(static_cast<char>(code));
    }
    at = end + 1;
  }
  return true;
}

}  // namespace

// Each byte is lower-cased first and then converted, and a 0 from the table means no form. An
// empty word is refused too, and after a failure key may hold the part converted so far.
bool key_text(const std::string& word, std::string* key) {
  key->clear();
  for (unsigned char c : word) {
    const unsigned char converted = ucs_table_cp1252_to_cp437[syc_lower_iso_table[c]];
    if (converted == 0) return false;
    key->push_back(static_cast<char>(converted));
  }
  return !key->empty();
}

// In "/NNS k a t s *" the leading slash is skipped, NNS goes through tag_list, and the other
// tokens are looked up as single symbols.
bool value_symbols(const std::string& value, std::string* symbols) {
  symbols->clear();
  if (value.empty() || value[0] != '/') return false;
  size_t at = 1;
  bool tags_next = true;
  bool after_homograph = false;  // a homograph is reached through its tags only
  while (at < value.size()) {
    if (value[at] == ' ') {
      ++at;
      continue;
    }
    const size_t end = std::min(value.find(' ', at), value.size());
    const std::string token = value.substr(at, end - at);
    at = end;
    // token is never empty here, because blanks were skipped above, so token[0] is a real
    // character.
    if (after_homograph && !is_upper_ascii(token[0])) return false;
    after_homograph = false;
    // Tags are taken only as the first token or straight after "//"; a later token with a capital
    // is looked up as an ordinary symbol.
    if (tags_next && is_upper_ascii(token[0])) {
      if (!tag_list(token, symbols)) return false;
    } else if (token == "//") {
      symbols->push_back(static_cast<char>(LEXICON_SYMBOL_HOMOGRAPH));
      tags_next = true;
      after_homograph = true;
      continue;
    } else {
      const int code = lexicon_symbol_code(token.data(), token.size());
      if (code == 0) return false;
      symbols->push_back(static_cast<char>(code));
    }
    tags_next = false;
  }
  // A "//" with nothing after it is refused.
  return !after_homograph;
}

bool read_source(const std::string& path, std::vector<SourceEntry>* entries, std::vector<LeftOut>* left_out,
                 std::string* error) {
  // Binary mode delivers the bytes unchanged, so the carriage return of a CRLF line is removed
  // below.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  // Skipped lines are counted too, so number matches the place in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) {
      left_out->push_back(LeftOut{line, "line " + std::to_string(number) + ": no word and tab"});
      continue;
    }
    SourceEntry entry;
    entry.word = line.substr(0, tab);
    entry.value = line.substr(tab + 1);
    entry.line = number;
    if (!key_text(entry.word, &entry.key)) {
      left_out->push_back(LeftOut{entry.word, "a character without a code page 437 form"});
      continue;
    }
    entries->push_back(std::move(entry));
  }
  return true;
}

}  // namespace lexbuild
