// Compiling and dumping the readable source of the glofic table file.
#include "seilune/file2sp/rdmbuild/f2s_rdmsource.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "base/byteio.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "seilune/file2sp/f2s_breath.h"
#include "seilune/file2sp/f2s_categories.h"
#include "seilune/file2sp/f2s_marks.h"
#include "seilune/file2sp/f2s_rdm.h"
#include "seilune/file2sp/rdmbuild/f2s_rdmambig.h"
#include "seilune/file2sp/rdmbuild/f2s_rdmlexicon.h"
#include "seilune/file2sp/rdmbuild/f2s_rdmwords.h"

// In both tables a 0 is read below as "no counterpart".
extern const unsigned char ucs_table_cp1252_to_cp437[256];
extern const unsigned char ucs_table_cp437_to_cp1252[256];

namespace {

// Sets of characters (sets), of categories (classes, second conditions).
bool is_bitset(int block) { return block == F2S_B_SETS || block == F2S_B_CLASSES || block == F2S_B_SECOND; }

// Gathers the rows of the sources through source(), then finish() lays them out as files. The
// current section lives in m_block and is not reset between sources, so a source without a header
// at its start goes on in the last section of the one before.
class Compiler {
 public:
  // The word tables learn the table set before their first row; the lexicons and the ambiguity
  // rules get it in finish.
  Compiler(char set, RdmSourceError* error) : m_set(set), m_error(error) { m_words.set_table_set(set); }

  bool source(const std::string& file, const std::string& text) {
    m_file = file;
    std::istringstream in(text);
    std::string line;
    // The counter is a member so that fail can report the line from any depth.
    for (m_line = 1; std::getline(in, line); ++m_line) {
      // Lines that end in CR LF keep their CR after getline; left there it would become part of
      // the last field.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line[start] == '#') continue;
      line = line.substr(start);
      if (line[0] == '[') {
        if (!section(line)) return false;
      } else if (!row(line)) {
        return false;
      }
    }
    return true;
  }

  // The lexicons and the ambiguity rules are built first, because some of their output forms
  // blocks in the midst of the glofic file. The blocks are then joined in the order of f2s_blocks,
  // and the header of lengths is written when all sizes are known.
  bool finish(RdmTableFiles* files) {
    int32_t tab_len[F2S_TAB_LEN_WORDS] = {};
    std::vector<uint8_t> body;
    std::vector<uint8_t> lexicon_blocks[F2S_BLOCK_COUNT];
    std::string lexicon_error;
    if (!m_lexicons.finish(m_set, &files->sen1, &files->sen2, &files->sen3, &lexicon_blocks[F2S_B_JUMP],
                           &lexicon_blocks[F2S_B_JUMPNP], &lexicon_blocks[F2S_B_INITIAL], &lexicon_error, &m_line)) {
      return fail(lexicon_error);
    }
    std::vector<uint8_t> analysis, results, fields;
    if (!m_ambiguity.finish(m_set, &analysis, &results, &fields, &files->ambirl, &lexicon_error, &m_line)) {
      return fail(lexicon_error);
    }
    for (int b = 0; b < F2S_BLOCK_COUNT; ++b) {
      const F2sBlock& block = f2s_blocks[b];
      std::vector<uint8_t> bytes;
      if (RdmWordTables::handles(b)) {
        std::string what;
        if (!m_words.bytes(b, &bytes, &what, &m_line)) return fail(what);
      } else if (b == F2S_B_JUMP || b == F2S_B_JUMPNP || b == F2S_B_INITIAL) {
        bytes = lexicon_blocks[b];
      } else if (b == F2S_B_ANALYSIS) {
        bytes = analysis;
      } else if (b == F2S_B_DISTABLE) {
        bytes = results;
      } else if (b == F2S_B_SEMFIELDS) {
        bytes = fields;
      } else {
        bytes = block_bytes(b);
      }
      // A block of fixed records must hold whole ones; blocks without a positive record size are
      // not tested.
      if (block.record > 0 && bytes.size() % static_cast<size_t>(block.record) != 0) return fail("bad block size");
      // The header carries lengths and no offsets, so a block's place follows from the block order
      // and the lengths before it.
      tab_len[block.tab] = static_cast<int32_t>(bytes.size());
      body.insert(body.end(), bytes.begin(), bytes.end());
    }
    // The sizes of the four side files go into the same header, which ties the glofic file to the
    // files built with it.
    tab_len[F2S_TAB_AMBIRL_BYTES] = static_cast<int32_t>(files->ambirl.size());
    tab_len[F2S_TAB_IDIOM_BYTES] = static_cast<int32_t>(files->sen1.size());
    tab_len[F2S_TAB_WORD_BYTES] = static_cast<int32_t>(files->sen2.size());
    tab_len[F2S_TAB_NP_BYTES] = static_cast<int32_t>(files->sen3.size());
    files->classRows.clear();
    files->filledClassRows.clear();
    // A row written without members, such as "300:", counts as present but not as filled;
    // rdm_absent_tested_sets asks for one or the other.
    for (const auto& [number, set] : m_bitsets[F2S_B_CLASSES]) {
      files->classRows.push_back(number);
      if (std::any_of(set.begin(), set.end(), [](uint8_t b) { return b != 0; })) {
        files->filledClassRows.push_back(number);
      }
    }
    std::vector<uint8_t>* glofic = &files->glofic;
    glofic->assign(F2S_HEADER_BYTES, 0);
    for (int i = 0; i < F2S_TAB_LEN_WORDS; ++i) kvx::put_le32(glofic->data() + 4 * i, static_cast<uint32_t>(tab_len[i]));
    glofic->insert(glofic->end(), body.begin(), body.end());
    return true;
  }

 private:
  // Gives false so that a caller can report and leave in one statement.
  bool fail(const std::string& what) {
    *m_error = RdmSourceError{m_file, m_line, what};
    return false;
  }

  static int block_of(const std::string& label) {
    for (int b = 0; b < F2S_BLOCK_COUNT; ++b) {
      if (label == f2s_blocks[b].label) return b;
    }
    return -1;
  }

  // Reads "[label count]". The ambiguity and lexicon sections are tried first, as their rows go to
  // their own builders and not to a block; any other label must name a block with a record size
  // that is not negative.
  bool section(const std::string& line) {
    const size_t close = line.find(']');
    if (close == std::string::npos) return fail("a section without ]");
    std::istringstream words(line.substr(1, close - 1));
    std::string label;
    words >> label;
    if (RdmAmbiguity::handles(label)) {
      m_block = kAmbiguitySection;
      m_ambiguity.section(label);
      return true;
    }
    // The numbers follow the order of RdmLexiconKind and of its m_entries, as lexicon_row casts
    // them to that type.
    m_lexicon = label == "lexicon" ? 0 : label == "names" ? 1 : label == "idioms" ? 2 : -1;
    if (m_lexicon >= 0) {
      m_block = kLexiconSection;
      return true;
    }
    m_block = block_of(label);
    if (m_block < 0 || f2s_blocks[m_block].record < 0) return fail("unknown section " + label);
    // These blocks are derived from the lexicon rows in finish, so a written one would have no
    // use.
    if (m_block == F2S_B_INITIAL || m_block == F2S_B_JUMP || m_block == F2S_B_JUMPNP) {
      return fail("section " + label + " is generated");
    }
    int count = 0;
    // The count is optional; it keeps empty rows at the end of a bitset block, which no row line
    // would show.
    if (words >> count) m_counts[m_block] = count;
    return true;
  }

  // A text in code page 437.
  bool text(const std::string& utf8, std::string* out) {
    out->clear();
    for (size_t i = 0; i < utf8.size();) {
      // "{23}" puts the byte 0x23 in directly, past both conversions. It is how a byte with no
      // character of its own, or one with a meaning in the source such as #, is written.
      if (utf8[i] == '{' && i + 3 < utf8.size() && utf8[i + 3] == '}') {
        out->push_back(static_cast<char>(std::stoi(utf8.substr(i + 1, 2), nullptr, 16)));
        i += 4;
        continue;
      }
      // Takes a lead byte with its continuation bytes (10xxxxxx), so one character is converted at
      // a time and an error can name it. An é is C3 A9 in UTF-8, E9 in Windows-1252 and 82 in code
      // page 437.
      size_t n = 1;
      while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
      std::string cp1252;
      if (!ucs_utf8_to_cp1252(utf8.substr(i, n), &cp1252) || cp1252.size() != 1) {
        return fail("not a Windows-1252 character: " + utf8.substr(i, n));
      }
      const unsigned char c = ucs_table_cp1252_to_cp437[static_cast<unsigned char>(cp1252[0])];
      if (c == 0) return fail("no code page 437 form: " + utf8.substr(i, n));
      out->push_back(static_cast<char>(c));
      i += n;
    }
    return true;
  }

  // Reads the number before the colon, for the table set where two are given: "12/15: ..." is row
  // 12 in set a and 15 in n. "12/-: ..." leaves the row out of set n, which is a success with
  // number -1 that the caller has to skip.
  bool number_prefix(const std::string& line, int* number, std::string* rest) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return fail("a numbered row without ':'");
    const std::string head = line.substr(0, colon);
    const size_t slash = head.find('/');
    const std::string part = slash == std::string::npos ? head : m_set == 'n' ? head.substr(slash + 1) : head.substr(0, slash);
    if (part.find_first_not_of(' ') != std::string::npos && part.substr(part.find_first_not_of(' '), 1) == "-") {
      *number = -1;  // the row is not in this table set
      *rest = "";
      return true;
    }
    // std::stoi stops after the digits, so a head such as "12 categories" still gives 12.
    try {
      *number = std::stoi(part);
    } catch (...) {
      return fail("a bad row number");
    }
    *rest = line.substr(colon + 1);
    return true;
  }

  // Turns a list into bit numbers, either categories or character codes. limit is exclusive and
  // applies to the categories; character codes are bytes and end at 255.
  bool members(const std::string& list, bool numbers, int limit, std::vector<int>* out) {
    std::istringstream in(list);
    for (std::string token; in >> token;) {
      if (token[0] == '#') break;
      if (numbers) {
        const size_t dash = token.find('-');
        try {
          const int a = std::stoi(token.substr(0, dash));
          // "3-6" adds 3, 4, 5 and 6, and a single number is a range of one.
          const int b = dash == std::string::npos ? a : std::stoi(token.substr(dash + 1));
          if (a < 0 || b >= limit || b < a) return fail("a category out of range: " + token);
          for (int k = a; k <= b; ++k) out->push_back(k);
        } catch (...) {
          return fail("a bad category: " + token);
        }
        continue;
      }
      std::string bytes;
      // The search starts at the second character, so a leading "-" stands for itself, and a "-"
      // at the end makes no range either.
      const size_t dash = token.find('-', 1);
      if (dash != std::string::npos && dash + 1 < token.size()) {
        std::string from, to;
        if (!text(token.substr(0, dash), &from) || !text(token.substr(dash + 1), &to)) return false;
        if (from.size() != 1 || to.size() != 1) return fail("a bad range: " + token);
        // The range runs over code page 437 bytes, not over the alphabet: "a-c" adds 0x61 to 0x63,
        // and accented letters are not between them.
        for (int k = static_cast<unsigned char>(from[0]); k <= static_cast<unsigned char>(to[0]); ++k) out->push_back(k);
        continue;
      }
      // A token that is no range adds each of its characters, so "abc" is three members.
      if (!text(token, &bytes)) return false;
      for (char c : bytes) out->push_back(static_cast<unsigned char>(c));
    }
    return true;
  }

  bool row(const std::string& line) {
    if (m_block == kLexiconSection) return lexicon_row(line);
    if (m_block == kAmbiguitySection) {
      std::string what;
      return m_ambiguity.row(line, m_line, &what) || fail(what);
    }
    if (m_block < 0) return fail("a row before the first section");
    const F2sBlock& block = f2s_blocks[m_block];
    if (m_block == F2S_B_PHONES) {
      // Searching from the second character lets ":" itself be the symbol of a row.
      const size_t colon = line.find(':', 1);
      if (colon == std::string::npos) return fail("a phone row without ':'");
      std::string symbol, output;
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      value.erase(value.find_last_not_of(' ') + 1);
      std::string key = line.substr(0, colon);
      key.erase(key.find_last_not_of(' ') + 1);
      if (!text(key, &symbol) || !text(value, &output)) return false;
      // The table begins at code 32 and has four bytes for each code, hence both limits.
      if (symbol.size() != 1 || static_cast<unsigned char>(symbol[0]) < 32 || output.size() > 4) {
        return fail("a bad phone row");
      }
      // A symbol given again replaces its earlier output.
      m_phones[static_cast<unsigned char>(symbol[0])] = output;
      return true;
    }
    if (is_bitset(m_block)) {
      int number = 0;
      std::string rest;
      if (!number_prefix(line, &number, &rest)) return false;
      if (number < 0) return true;
      // A character set whose row says "categories" lists category numbers.
      const bool categories = line.substr(0, line.find(':')).find("categories") != std::string::npos;
      std::vector<int> list;
      // A record of 32 bytes has 256 bits, one for each character code, so its members are read as
      // characters; the other sizes hold category numbers below record * 8.
      if (!members(rest, block.record != 32 || categories, block.record * 8, &list)) return false;
      // The lookup creates the row even when the list is empty, and a row given twice becomes the
      // union of both lists.
      auto& set = m_bitsets[m_block][number];
      set.resize(static_cast<size_t>(block.record));
      // Lowest bit first: member 13 is bit 5 of byte 1.
      for (int k : list) set[static_cast<size_t>(k / 8)] |= static_cast<uint8_t>(1u << (k % 8));
      return true;
    }
    if (RdmWordTables::handles(m_block)) return word_row(line);
    if (m_block > 4 && m_block != F2S_B_SEMFIELDS) return fail(std::string("no source form yet for ") + block.label);
    std::string word;
    // Only the blanks at the end are cut, so a list word may contain blanks.
    std::string source = line.substr(0, line.find_last_not_of(' ') + 1);
    if (!text(source, &word)) return false;
    // The first byte of the record is the length, so the word may have at most record - 1 bytes.
    if (word.size() >= static_cast<size_t>(block.record)) return fail("a word too long for its list: " + source);
    std::vector<uint8_t>& bytes = m_lists[m_block];
    // The words are appended in source order, each as a length byte and its text, with zeros up to
    // the record size.
    const size_t at = bytes.size();
    bytes.resize(at + static_cast<size_t>(block.record), 0);
    bytes[at] = static_cast<uint8_t>(word.size());
    std::memcpy(bytes.data() + at + 1, word.data(), word.size());
    return true;
  }

  // Both lie below zero, apart from the block numbers and from the -1 of "no section yet".
  static constexpr int kLexiconSection = -2;
  static constexpr int kAmbiguitySection = -3;

  // A row of a lexicon: its words in code page 437 (ç at 0x80).
  bool lexicon_row(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; in >> f;) {
      if (f[0] == '#') break;
      fields.push_back(f);
    }
    // An idiom has two word fields, first and continuation, the other lexicons one. Phonemes and
    // category stay as written, since RdmLexicons::row reads them itself.
    const size_t texts = m_lexicon == 2 ? 2 : 1;
    for (size_t i = 0; i < texts && i < fields.size(); ++i) {
      if (fields[i] == "_") continue;
      // The copy is needed: text clears its output first, and input and output are the same field
      // here.
      if (!text(std::string(fields[i]), &fields[i])) return false;
      // The conversion gives the small ç as 0x87, while the lexicon keys have it at 0x80; without
      // the change such words would be stored under another key.
      std::replace(fields[i].begin(), fields[i].end(), '\x87', '\x80');
    }
    std::string what;
    return m_lexicons.row(static_cast<RdmLexiconKind>(m_lexicon), m_line, fields, &what) || fail(what);
  }

  // A row of a word table: its text fields in code page 437.
  bool word_row(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; in >> f;) {
      if (f[0] == '#') break;
      fields.push_back(f);
    }
    // Picks the fields that hold text and need converting. In the rules block that is the second
    // field of a "group" row with three fields and the first of any other row.
    std::vector<size_t> texts;
    if (m_block == F2S_B_RULES) {
      texts = {fields.size() == 3 && fields[0] == "group" ? size_t{1} : size_t{0}};
    } else if (m_block == F2S_B_PREFIXES) {
      texts = {0};
    } else if (m_block == F2S_B_LETTERS) {
      texts = {1};
    } else {
      texts = {0, 1};
    }
    for (size_t i : texts) {
      // A row with too few fields is not refused here; it goes to m_words.row as it is.
      if (i < fields.size() && !text(std::string(fields[i]), &fields[i])) return false;
      // The words keep ç at 0x80.
      if (i < fields.size()) std::replace(fields[i].begin(), fields[i].end(), '\x87', '\x80');
    }
    std::string what;
    return m_words.row(m_block, m_line, fields, &what) || fail(what);
  }

  // Builds the blocks kept in this class: phones, bitsets and word lists. A block with no rows and
  // no count comes out empty, with length 0 in the header.
  std::vector<uint8_t> block_bytes(int b) {
    const F2sBlock& block = f2s_blocks[b];
    if (b == F2S_B_PHONES) {
      if (m_phones.empty()) return {};
      std::vector<uint8_t> table(4 * F2S_PHONE_CODES, 0);
      for (int c = 32; c < 256; ++c) {
        auto found = m_phones.find(c);
        // Code c has its entry at 4 * (c - 32), so "a" (97) is at byte 260.
        uint8_t* entry = table.data() + 4 * (c - 32);
        if (found == m_phones.end() || found->second.empty()) {
          // A first byte of 1 marks a code without output; rdm_dump_glofic reads it that way too.
          entry[0] = 1;
        } else {
          std::memcpy(entry, found->second.data(), found->second.size());
        }
      }
      return table;
    }
    if (m_bitsets.count(b) != 0) {
      const auto& sets = m_bitsets[b];
      // The rows run from 0 to the highest number given, or to the header's count if that is
      // larger, and the gaps are zero. Rows 0 and 5 under a count of 10 make 10 rows.
      int count = sets.empty() ? 0 : sets.rbegin()->first + 1;
      count = std::max(count, m_counts.count(b) != 0 ? m_counts[b] : 0);
      std::vector<uint8_t> bytes(static_cast<size_t>(count) * static_cast<size_t>(block.record), 0);
      for (const auto& [n, set] : sets) std::copy(set.begin(), set.end(), bytes.begin() + n * block.record);
      return bytes;
    }
    // A bitset section with a count but no rows still gets its full length, as zeros.
    if (m_counts.count(b) != 0 && block.record > 0) {
      return std::vector<uint8_t>(static_cast<size_t>(m_counts[b]) * static_cast<size_t>(block.record), 0);
    }
    return m_lists.count(b) != 0 ? m_lists[b] : std::vector<uint8_t>{};
  }

  char m_set;
  RdmSourceError* m_error;
  std::string m_file;
  int m_line = 0;
  int m_block = -1;
  // Finished record bytes by block number, ready to be copied out.
  std::map<int, std::vector<uint8_t>> m_lists;
  // By block, then by row number; the order of the inner map gives block_bytes the highest row at
  // its end.
  std::map<int, std::map<int, std::vector<uint8_t>>> m_bitsets;
  std::map<int, int> m_counts;
  std::map<int, std::string> m_phones;
  RdmWordTables m_words;
  RdmLexicons m_lexicons;
  RdmAmbiguity m_ambiguity;
  int m_lexicon = -1;
};

// A byte of code page 437 as source text.
std::string source_char(uint8_t c) {
  // The blank, the braces and # : - have a meaning in the source, so they fall through to the
  // hexadecimal form: "#" is written {23}.
  if (c > ' ' && c < 0x7F && c != '{' && c != '}' && c != '#' && c != ':' && c != '-') return std::string(1, c);
  if (c >= 0x80) {
    const unsigned char w = ucs_table_cp437_to_cp1252[c];
    // The character is used only if it converts back to the same byte. Otherwise text would read
    // another byte from the dump, so the hexadecimal form is written.
    if (w != 0 && ucs_table_cp1252_to_cp437[w] == c) return ucs_cp1252_to_utf8(std::string(1, static_cast<char>(w)));
  }
  char hex[5];
  std::snprintf(hex, sizeof hex, "{%02X}", c);
  return hex;
}

std::string source_text(const uint8_t* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += source_char(p[i]);
  return s;
}

std::string render_text(const std::string& s) {
  return source_text(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

}  // namespace

// One Compiler takes all the sources in order, so sections of the same label in several files add
// up. The first error ends the run, with file, line and text in *error.
bool rdm_compile_files(const std::vector<std::pair<std::string, std::string>>& sources, char set, RdmTableFiles* files,
                       RdmSourceError* error) {
  Compiler compiler(set, error);
  for (const auto& [file, text] : sources) {
    if (!compiler.source(file, text)) return false;
  }
  return compiler.finish(files);
}

// Compiles everything and keeps the glofic part; the side files are built and dropped, though
// their sizes stand in its header.
bool rdm_compile_glofic(const std::vector<std::pair<std::string, std::string>>& sources, char set,
                        std::vector<uint8_t>* glofic, RdmSourceError* error) {
  RdmTableFiles files;
  if (!rdm_compile_files(sources, set, &files, error)) return false;
  *glofic = std::move(files.glofic);
  return true;
}

// Writes the glofic blocks back as sections that the Compiler reads. False means that the bytes
// did not parse, and *source is then untouched.
bool rdm_dump_glofic(const std::vector<uint8_t>& glofic, std::string* source) {
  const F2sGlofic g = f2s_parse_glofic(glofic.data(), glofic.size());
  if (g.error != F2sGloficError::none) return false;
  std::ostringstream out;
  for (int b = 0; b < F2S_BLOCK_COUNT; ++b) {
    const F2sBlock& block = f2s_blocks[b];
    const size_t length = static_cast<size_t>(g.tab_len[block.tab]);
    const uint8_t* bytes = glofic.data() + g.at[b];
    // Empty blocks are left out, and so are the three generated ones, which section refuses in a
    // source.
    if (length == 0 || block.record < 0 || b == F2S_B_INITIAL || b == F2S_B_JUMP || b == F2S_B_JUMPNP) continue;
    if (b == F2S_B_PHONES) {
      out << "[phones]\n";
      for (int c = 32; c < 256; ++c) {
        const uint8_t* entry = bytes + 4 * (c - 32);
        // Codes without output are not written; compiling the dump gives them their 1 again.
        if (entry[0] <= 1) continue;
        size_t n = 0;
        while (n < 4 && entry[n] > 1) ++n;
        out << source_char(static_cast<uint8_t>(c)) << ": " << source_text(entry, n) << "\n";
      }
      continue;
    }
    const size_t record = static_cast<size_t>(block.record);
    if (is_bitset(b)) {
      // Empty rows are skipped below, so the count in the header is what preserves those at the
      // end.
      out << "[" << block.label << " " << length / record << "]\n";
      for (size_t n = 0; n < length / record; ++n) {
        std::string members;
        for (size_t k = 0; k < record * 8; ++k) {
          if (!((bytes[n * record + k / 8] >> (k % 8)) & 1)) continue;
          members += " " + (record == 32 ? source_char(static_cast<uint8_t>(k)) : std::to_string(k));
        }
        if (!members.empty()) out << n << ":" << members << "\n";
      }
      continue;
    }
    if (RdmWordTables::handles(b)) {
      out << "[" << block.label << "]\n" << rdm_dump_words(b, bytes, length, render_text);
      continue;
    }
    if (b > 4 && b != F2S_B_SEMFIELDS) continue;  // no source form yet
    out << "[" << block.label << "]\n";
    for (size_t r = 0; r < length / record; ++r) {
      const uint8_t* p = bytes + r * record;
      // The length byte is held to record - 1, so that a larger value cannot lead the read past
      // its record.
      out << source_text(p + 1, std::min<size_t>(p[0], record - 1)) << "\n";
    }
  }
  *source = out.str();
  return true;
}

// Walks the finished word lexicon and gives the keys that have no entry in it, in the caller's
// order and with their accents.
std::vector<std::string> rdm_missing_keys(const RdmTableFiles& files, char set, const std::vector<std::string>& keys) {
  std::vector<std::string> present;
  const std::vector<uint8_t>& sen2 = files.sen2;
  for (size_t p = 0; p < sen2.size();) {
    const size_t key = sen2[p];
    // Stops when the length byte of the phonemes would lie beyond the data.
    if (p + 1 + key >= sen2.size()) break;
    present.emplace_back(reinterpret_cast<const char*>(sen2.data() + p + 1), key);
    const size_t phonemes = p + 1 + key;
    // Steps over the phonemes with their length byte and the two category bytes. With a key of 2
    // and phonemes of 2, phonemes is 3 and the next entry is at 8.
    p = phonemes + 1 + sen2[phonemes] + 2;
  }
  // The file follows f2s_key_compare, while the binary search below compares std::string, so the
  // keys need sorting in that order.
  std::sort(present.begin(), present.end());
  std::vector<std::string> missing;
  for (const std::string& k : keys) {
    // Table set n stores its keys without accents, so the key must lose them for the search as
    // well.
    const std::string wanted = set == 'n' ? rdm_unaccented(k) : k;
    if (!std::binary_search(present.begin(), present.end(), wanted)) missing.push_back(k);
  }
  return missing;
}

// A condition set tested by the rules needs just a row, even an empty one; those tested for
// breaths and marks need at least one member.
std::vector<int> rdm_absent_tested_sets(const RdmTableFiles& files, char set) {
  std::vector<int> absent;
  const auto lacks = [&absent](const std::vector<int>& rows, const std::vector<int>& tested) {
    for (int c : tested) {
      if (std::find(rows.begin(), rows.end(), c) == rows.end()) absent.push_back(c);
    }
  };
  lacks(files.classRows, f2s_tested_condition_sets(set));
  lacks(files.filledClassRows, BreathTestedSets(set));
  lacks(files.filledClassRows, MarkTestedSets(set));
  // A set can be missing from more than one of the three lists; sorting brings the repeats
  // together for std::unique.
  std::sort(absent.begin(), absent.end());
  absent.erase(std::unique(absent.begin(), absent.end()), absent.end());
  return absent;
}
