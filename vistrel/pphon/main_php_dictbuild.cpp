// php_dictbuild: writes the Polish transcriber's dictionaries from their
// readable UTF-8 sources.
//
//   php_dictbuild php_dips.txt php_dips.dat php_dict.txt php_dict.dat
//
// A source line is a key (normalised letters) and its value, then an
// optional "#" comment; blank lines and lines starting with "#" are
// skipped. A chink row's value is its class character; an exception row's
// value is a transcription in the notation, phonemes separated by blanks,
// each may be preceded by "*" or "'" (stress). The output rows are the key
// in ISO-8859-2, a blank (chinks) or a tab (exceptions), and the class or
// the one-byte phoneme codes. A bad line, a row too long for the
// transcriber's rows or too many rows are reported with their line number
// and the program exits with status 1 without writing.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "vistrel/pphon/php_codes.h"
#include "vistrel/pphon/php_dict.h"

namespace {

// The codes of one notation token ("*a", "ts", "s'"), or false.
bool token_codes(const std::string& token, std::string* codes) {
  size_t at = 0;
  while (at < token.size() && (token[at] == php::kStress || token[at] == php::kStressLast)) codes->push_back(token[at++]);
  const std::string phoneme = token.substr(at);
  for (const php::PairNotation& p : php::kPairNotations) {
    if (phoneme == p.notation) {
      codes->push_back(static_cast<char>(p.code));
      return true;
    }
  }
  if (phoneme.size() == 1 && std::string(php::kSinglePhonemes).find(phoneme[0]) != std::string::npos) {
    codes->push_back(phoneme[0]);
    return true;
  }
  return false;
}

struct Source {
  std::string file;
  int line = 0;
  bool fail(const std::string& what) const {
    std::cerr << file << ":" << line << ": " << what << "\n";
    return false;
  }
};

// The rows of a source: key and the rest of the line before its comment.
bool read_rows(const std::string& path, bool exceptions, std::vector<std::string>* rows) {
  std::ifstream in(path);
  Source src{path};
  if (!in) return src.fail("cannot read");
  const int capacity = exceptions ? PHP_DICT_ROWS : PHP_DIPS_ROWS;
  const size_t width = exceptions ? PHP_DICT_WIDTH : PHP_DIPS_WIDTH;
  for (std::string line; std::getline(in, line);) {
    ++src.line;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    std::string latin2_key;
    if (!ucs_utf8_to_latin2(key, &latin2_key)) return src.fail("a key not in ISO-8859-2, or bad UTF-8");
    std::string row = latin2_key + (exceptions ? "\t" : " ");
    std::vector<std::string> values;
    for (std::string v; words >> v;) values.push_back(v);
    if (exceptions) {
      std::string codes;
      for (const std::string& token : values) {
        if (!token_codes(token, &codes)) return src.fail("unknown phoneme \"" + token + "\"");
      }
      if (codes.empty()) return src.fail("an exception without its transcription");
      row += codes;
    } else {
      if (values.size() != 1 || values[0].size() != 1) return src.fail("a chink row takes one class character");
      row += values[0];
    }
    if (row.size() >= width) return src.fail("a row longer than " + std::to_string(width - 1) + " characters");
    if (static_cast<int>(rows->size()) == capacity) return src.fail("more than " + std::to_string(capacity) + " rows");
    rows->push_back(row);
  }
  return true;
}

bool write_rows(const std::string& path, const std::vector<std::string>& rows) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& row : rows) out << row << "\n";
  return out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: php_dictbuild php_dips.txt php_dips.dat php_dict.txt php_dict.dat\n";
    return 1;
  }
  std::vector<std::string> chinks;
  std::vector<std::string> exceptions;
  if (!read_rows(argv[1], false, &chinks) || !read_rows(argv[3], true, &exceptions)) return 1;
  return write_rows(argv[2], chinks) && write_rows(argv[4], exceptions) ? 0 : 1;
}
