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
    for (std::string_view name : split(names, '|', SIZE_MAX)) {
      const int32_t bit = bgra_category_bit(std::string(trim(name)));
      if (bit == 0) return fail("unknown category \"" + std::string(trim(name)) + "\"", error);
      bits |= bit;
    }
    bgra_lower(word.data());
    m_entries.push_back({word, bits});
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
