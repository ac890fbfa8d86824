// ppx_texts_gen: writes a language pre-processor's text tables as C++
// source in Windows-1252 (or, given latin2, cp1251 or cp866, in ISO-8859-2,
// Windows-1251 or DOS code page 866) from their readable UTF-8 source.
//
//   ppx_texts_gen texts.txt tables.cpp header.h PREFIX [latin2|cp1251|cp866]
//
// The source holds tables:
//
//   # a comment (also after the texts of a row)
//   [name]      a table of one text per row
//   [name N]    a table of N texts per row
//   [name N sorted]
//               the same, its rows in byte order of their first text (a
//               last row whose first text is empty ends it; rows may share
//               a first text); a row out of order is an error
//   "text"      a row's text; every blank counts; \" and \\ stand for a
//               double quote and a backslash, \t for a tab
//   KEY "text"  a row with a key
//
// Every table becomes the definition of the array of that name, which
// header.h (included by the output) declares with its size; a row with a
// key gets a static_assert that PREFIX followed by the key is the row's
// index, so the header's enumerators and the source cannot drift apart.
// Every byte above 127 is written as a \xNN escape. A character that
// Windows-1252 lacks, or a line that does not parse, is reported with its
// line number and the program exits with status 1 without writing (the
// code page named, Windows-1252 by default).
// (ISO-8859-2 takes 0x80-0x9F as the Windows punctuation of those bytes.)
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"

namespace {

struct Row {
  std::string key;
  std::vector<std::string> texts;
};

struct Table {
  std::string name;
  size_t width = 1;
  bool sorted = false;
  std::vector<Row> rows;
};

bool is_key_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

class Parser {
 public:
  using Encoder = bool (*)(const std::string&, std::string*);
  Parser(std::string file, Encoder encode) : m_file(std::move(file)), m_encode(encode) {}

  bool parse(std::istream& in, std::vector<Table>* tables) {
    std::string line;
    for (m_line = 1; std::getline(in, line); ++m_line) {
      const size_t at = skip_blanks(line, 0);
      if (at == line.size() || line[at] == '#') continue;
      if (line[at] == '[') {
        if (!section(line, at, tables)) return false;
      } else if (tables->empty()) {
        return fail("a row before the first table");
      } else if (!row(line, at, &tables->back())) {
        return false;
      }
    }
    return true;
  }

 private:
  static size_t skip_blanks(const std::string& line, size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    return at;
  }

  bool fail(const std::string& what) const {
    std::cerr << m_file << ":" << m_line << ": " << what << "\n";
    return false;
  }

  bool section(const std::string& line, size_t at, std::vector<Table>* tables) {
    const size_t close = line.find(']', at);
    if (close == std::string::npos) return fail("a table header without ]");
    std::istringstream header(line.substr(at + 1, close - at - 1));
    Table table;
    header >> table.name;
    std::string word;
    if (header >> word) {
      if (word != "sorted") {
        table.width = std::strtoul(word.c_str(), nullptr, 10);
        if (!(header >> word)) word.clear();
      }
      table.sorted = word == "sorted";
      if (!word.empty() && !table.sorted) return fail("a bad table header");
    }
    if (table.name.empty() || table.width == 0) return fail("a bad table header");
    tables->push_back(table);
    return true;
  }

  bool row(const std::string& line, size_t at, Table* table) {
    Row r;
    while (at < line.size() && is_key_char(line[at])) r.key.push_back(line[at++]);
    for (at = skip_blanks(line, at); at < line.size() && line[at] == '"'; at = skip_blanks(line, at)) {
      std::string text;
      for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size()) {
          ++at;
          text.push_back(line[at] == 't' ? '\t' : line[at]);
          continue;
        }
        text.push_back(line[at]);
      }
      if (at == line.size()) return fail("a text without its closing quote");
      ++at;
      std::string encoded;
      if (!m_encode(text, &encoded)) return fail("a character the code page lacks, or bad UTF-8");
      r.texts.push_back(encoded);
    }
    if (at < line.size() && line[at] != '#') return fail("unexpected text after the row");
    if (r.texts.size() != table->width) return fail("a row of " + table->name + " without its texts");
    if (table->sorted && !table->rows.empty() && !r.texts[0].empty() &&
        r.texts[0] < table->rows.back().texts[0]) {
      return fail("a row of the sorted table " + table->name + " out of byte order");
    }
    table->rows.push_back(r);
    return true;
  }

  std::string m_file;
  Encoder m_encode;
  int m_line = 0;
};

// A C++ string literal of bytes: printable ASCII as it is, the rest as
// \xNN (the literal is split after an escape that a hex digit follows).
std::string literal(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  bool after_escape = false;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    const bool hex_digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (after_escape && hex_digit) out += "\" \"";
    after_escape = false;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      after_escape = true;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string source(const std::vector<Table>& tables, const std::string& texts, const std::string& header,
                   const std::string& prefix) {
  std::ostringstream out;
  out << "// Generated by ppx_texts_gen from " << texts << ": do not edit.\n"
      << "#include \"" << header << "\"\n";
  for (const Table& t : tables) {
    const bool rows = t.width > 1;
    out << "\nconst char* const " << t.name << "[]" << (rows ? "[" + std::to_string(t.width) + "]" : "")
        << " = {\n";
    for (const Row& r : t.rows) {
      out << "    " << (rows ? "{" : "");
      for (size_t i = 0; i < r.texts.size(); ++i) out << (i > 0 ? ", " : "") << literal(r.texts[i]);
      out << (rows ? "}" : "") << ",\n";
    }
    out << "};\n";
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const std::string& key = t.rows[i].key;
      if (key.empty()) continue;
      out << "static_assert(" << prefix << key << " == " << i << ", \"" << key << " is row " << i << " of "
          << t.name << "\");\n";
    }
  }
  return out.str();
}

// The encoder of a coding's name (null for an unknown name).
Parser::Encoder encoder_of(const std::string& coding) {
  if (coding.empty()) return ucs_utf8_to_cp1252;
  if (coding == "latin2") return ucs_utf8_to_latin2;
  if (coding == "cp1251") return ucs_utf8_to_cp1251;
  if (coding == "cp866") return ucs_utf8_to_cp866;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const Parser::Encoder encode = argc == 5 || argc == 6 ? encoder_of(argc == 6 ? argv[5] : "") : nullptr;
  if (encode == nullptr) {
    std::cerr << "usage: ppx_texts_gen texts.txt tables.cpp header.h PREFIX [latin2|cp1251|cp866]\n";
    return 1;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "ppx_texts_gen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<Table> tables;
  if (!Parser(argv[1], encode).parse(in, &tables)) return 1;
  const std::string text = source(tables, argv[1], argv[3], argv[4]);
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  return out.good() ? 0 : 1;
}
