// The build step of the grammatical lexicon (see bgra_lexsource.h).
#include "cariotta/gramm/lexbuild/bgra_lexsource.h"

#include <map>
#include <sstream>
#include <string_view>

#include "cariotta/gramm/bgra_spelling.h"
#include "global/lib_ucs/lexsource.h"
#include "global/lib_ucs/ucs_utf8.h"

namespace {

constexpr size_t kMaxRecord = 63;  // longest line the loader takes, newline included
constexpr int32_t kNoun = 1;

// The gender flag a category name gives, 0 for a category of bits.
uint8_t gender_of(const std::string& name) {
  if (name == "masculine") return BGRA_MASCULINE;
  if (name == "feminine") return BGRA_FEMININE;
  return 0;
}

// A C++ string literal of Latin-1 bytes: every byte outside printable
// ASCII, and the quote and the backslash, as a three-digit octal escape.
std::string cpp_literal(const std::string& bytes) {
  std::string out = "\"";
  for (const unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      const char octal[] = {'\\', static_cast<char>('0' + (c >> 6)), static_cast<char>('0' + ((c >> 3) & 7)),
                            static_cast<char>('0' + (c & 7)), '\0'};
      out += octal;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

using lexsource::split;
using lexsource::trim;

struct Category {
  const char* name;
  int32_t bit;
};
constexpr Category kCategories[] = {
    {"noun", 1},       {"verb", 2},         {"adjective", 4},   {"article", 8},
    {"pronoun", 16},   {"numeral", 32},     {"adverb", 64},     {"conjunction", 128},
    {"preposition", 256}, {"interjection", 512}, {"contraction", 1024},
};

class Reader {
 public:
  bool line(std::string_view text, std::string* error) {
    ++m_number;
    text = trim(text);
    if (text.empty() || text[0] == '#') return true;
    const std::vector<std::string_view> fields = split(text, ',', 3);
    if (fields.size() < 2) return fail("no category list", error);
    std::string word;
    if (!ucs_utf8_to_cp1252(std::string(trim(fields[0])), &word)) return fail("a character outside ISO 8859-1", error);
    for (unsigned char c : word) {
      if (c < 0x21 || (c >= 0x7F && c < 0xA0)) return fail("a blank or control character in the word", error);
    }
    if (word.empty()) return fail("empty word", error);
    if (word.size() > 50) return fail("word longer than 50 characters", error);
    const std::string_view names = trim(fields[1]);
    if (names.empty()) return fail("empty category list", error);
    int32_t bits = 0;
    uint8_t genders = 0;
    for (std::string_view name : split(names, '|', SIZE_MAX)) {
      const std::string category(trim(name));
      if (const uint8_t gender = gender_of(category)) {
        genders |= gender;
        continue;
      }
      const int32_t bit = bgra_category_bit(category);
      if (bit == 0) return fail("unknown category \"" + category + "\"", error);
      bits |= bit;
    }
    if (bits == 0) return fail("empty category list", error);
    if (genders != 0 && (bits & kNoun) == 0) return fail("a gender on a word that is no noun", error);
    bgra_lower(word.data());
    m_entries.push_back({word, bits, genders});
    m_lines.push_back(m_number);
    return true;
  }

  std::vector<BgraEntry>& entries() { return m_entries; }
  int line_of(size_t entry) const { return m_lines[entry]; }

 private:
  bool fail(const std::string& reason, std::string* error) {
    *error = "line " + std::to_string(m_number) + ": " + reason;
    return false;
  }

  int m_number = 0;
  std::vector<BgraEntry> m_entries;
  std::vector<int> m_lines;
};

// The record of an entry, keyed; false with the reason in error.
bool record_of(const BgraEntry& entry, std::map<std::string, std::string>* records, std::string* error) {
  char key[BGRA_KEY_SIZE];
  bgra_transliterate(entry.word.c_str(), key, sizeof key);
  const std::string record = std::string(key) + " " + std::to_string(entry.bits);
  if (record.size() + 1 > kMaxRecord) {
    *error = "line longer than 63 bytes";
    return false;
  }
  if (!records->emplace(key, record).second) {
    *error = "key \"" + std::string(key) + "\" given twice";
    return false;
  }
  return true;
}

}  // namespace

int32_t bgra_category_bit(const std::string& name) {
  for (const Category& c : kCategories) {
    if (name == c.name) return c.bit;
  }
  return 0;
}

bool bgra_read_source(const std::string& source, std::vector<BgraEntry>* out, std::string* error) {
  Reader reader;
  std::istringstream in(source);
  for (std::string text; std::getline(in, text);) {
    if (!reader.line(text, error)) return false;
  }
  // The source's own faults name their line.
  std::map<std::string, std::string> records;
  for (size_t i = 0; i < reader.entries().size(); ++i) {
    if (!record_of(reader.entries()[i], &records, error)) {
      *error = "line " + std::to_string(reader.line_of(i)) + ": " + *error;
      return false;
    }
  }
  *out = std::move(reader.entries());
  return true;
}

bool bgra_write_lexicon(const std::vector<BgraEntry>& entries, std::string* out, std::string* error) {
  std::map<std::string, std::string> records;  // key to record, in strcmp order
  for (const BgraEntry& entry : entries) {
    if (!record_of(entry, &records, error)) return false;
  }
  if (records.empty()) {
    *error = "no entry";
    return false;
  }
  size_t width = 0;
  for (const auto& [key, record] : records) width = std::max(width, record.size());
  out->clear();
  for (const auto& [key, record] : records) *out += record + std::string(width - record.size(), ' ') + "\n";
  return true;
}

bool bgra_build_lexicon_text(const std::string& source, std::string* out, std::string* error) {
  std::vector<BgraEntry> entries;
  return bgra_read_source(source, &entries, error) && bgra_write_lexicon(entries, out, error);
}

std::string bgra_write_gender_table(const std::vector<BgraEntry>& entries, const std::string& header) {
  std::map<std::string, int> feminine;  // word to 1 (feminine only) or 0, in strcmp order
  for (const BgraEntry& entry : entries) {
    if (entry.genders != 0) feminine[entry.word] = entry.genders == BGRA_FEMININE ? 1 : 0;
  }
  std::string out =
      "// Generated by bgra_lexbuild --genders from the grammatical lexicon: do not edit.\n"
      "#include \"" + header + "\"\n\n"
      "const BppbNounGender bppb_noun_genders[] = {\n";
  for (const auto& [word, value] : feminine) out += "    {" + cpp_literal(word) + ", " + std::to_string(value) + "},\n";
  if (feminine.empty()) out += "    {\"\", 0},\n";  // an array is never empty; the count stays 0
  out += "};\nconst size_t bppb_noun_gender_count = " + std::to_string(feminine.size()) + ";\n";
  return out;
}

bool bgra_build_gender_table_text(const std::string& source, const std::string& header, std::string* out,
                                  std::string* error) {
  std::vector<BgraEntry> entries;
  if (!bgra_read_source(source, &entries, error)) return false;
  *out = bgra_write_gender_table(entries, header);
  return true;
}
