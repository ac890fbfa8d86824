// spps_texts_gen: writes the Spanish pre-processor's text tables as C++
// source in Windows-1252 from their readable UTF-8 source.
//
//   spps_texts_gen spps_texts.txt spps_texts_tables.cpp
//
// The source format is described at the head of spps_texts.txt. Every
// table becomes a definition of the array spps_texts.h declares; a row
// with a key gets a static_assert that the key's enumerator is its index,
// so the header and the source cannot drift apart. Every byte above 127 is
// written as a \xNN escape. A character that Windows-1252 lacks, or a line
// that does not parse, is reported with its line number and the program
// exits with status 1 (the output is not written).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
  std::string key;
  std::vector<std::string> texts;
};

struct Table {
  std::string name;
  size_t width = 1;
  std::vector<Row> rows;
};

// The characters of 0x80 to 0x9F of Windows-1252 by their code points
// (0: undefined).
constexpr unsigned kHighCodes[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The Windows-1252 byte of a code point, -1 when it has none.
int cp1252_byte(unsigned code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (int i = 0; i < 32; ++i) {
    if (kHighCodes[i] != 0 && kHighCodes[i] == code) return 0x80 + i;
  }
  return -1;
}

// Decodes UTF-8 and encodes it in Windows-1252; false on bad UTF-8 or a
// character the code page lacks.
bool to_cp1252(const std::string& utf8, std::string* out) {
  out->clear();
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Bytes after the lead byte; a continuation byte cannot lead.
    const size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 4;
    if (extra > 3 || i + extra >= utf8.size() + (extra == 0 ? 1 : 0)) return false;
    unsigned code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const int byte = cp1252_byte(code);
    if (byte < 0) return false;
    out->push_back(static_cast<char>(byte));
    i += extra + 1;
  }
  return true;
}

bool is_key_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

class Parser {
 public:
  bool parse(std::istream& in, std::vector<Table>* tables) {
    std::string line;
    for (m_line = 1; std::getline(in, line); ++m_line) {
      size_t at = skip_blanks(line, 0);
      if (at == line.size() || line[at] == '#') continue;
      if (line[at] == '[') {
        if (!section(line, at, tables)) return false;
        continue;
      }
      if (tables->empty()) return fail("an entry before the first table");
      if (!row(line, at, &tables->back())) return false;
    }
    return true;
  }

 private:
  static size_t skip_blanks(const std::string& line, size_t at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    return at;
  }

  bool fail(const std::string& what) const {
    std::cerr << "spps_texts.txt:" << m_line << ": " << what << "\n";
    return false;
  }

  bool section(const std::string& line, size_t at, std::vector<Table>* tables) {
    const size_t close = line.find(']', at);
    if (close == std::string::npos) return fail("a table header without ]");
    std::istringstream header(line.substr(at + 1, close - at - 1));
    Table table;
    header >> table.name;
    if (!(header >> table.width)) table.width = 1;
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
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        text.push_back(line[at]);
      }
      if (at == line.size()) return fail("a text without its closing quote");
      ++at;
      std::string encoded;
      if (!to_cp1252(text, &encoded)) return fail("a character Windows-1252 lacks, or bad UTF-8");
      r.texts.push_back(encoded);
    }
    if (at < line.size() && line[at] != '#') return fail("unexpected text after the entries");
    if (r.texts.size() != table->width) return fail("a row of " + table->name + " without its texts");
    table->rows.push_back(r);
    return true;
  }

  int m_line = 0;
};

// A C++ string literal of bytes: printable ASCII as it is, the rest as
// \xNN (a literal is split after an escape that a hex digit follows).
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

std::string source(const std::vector<Table>& tables) {
  std::ostringstream out;
  out << "// Generated by spps_texts_gen from sierrano/preproc/spps_texts.txt: do not edit.\n"
      << "#include \"sierrano/preproc/spps_texts.h\"\n";
  for (const Table& t : tables) {
    out << "\nconst char* const " << t.name << "[]" << (t.width > 1 ? "[" + std::to_string(t.width) + "]" : "")
        << " = {\n";
    for (const Row& r : t.rows) {
      out << "    " << (t.width > 1 ? "{" : "");
      for (size_t i = 0; i < r.texts.size(); ++i) out << (i > 0 ? ", " : "") << literal(r.texts[i]);
      out << (t.width > 1 ? "}" : "") << ",\n";
    }
    out << "};\n";
    for (size_t i = 0; i < t.rows.size(); ++i) {
      const std::string& key = t.rows[i].key;
      if (key.empty()) continue;
      out << "static_assert(SPPS_" << key << " == " << i << ", \"" << key << " is row " << i << " of " << t.name
          << "\");\n";
    }
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: spps_texts_gen texts.txt output.cpp\n";
    return 1;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "spps_texts_gen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<Table> tables;
  if (!Parser().parse(in, &tables)) return 1;
  const std::string text = source(tables);
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  return out.good() ? 0 : 1;
}
