// The build step of the grammatical lexicon (see bgra_lexsource.h).
#include "cariotta/gramm/lexbuild/bgra_lexsource.h"

#include <map>
#include <sstream>
#include <string_view>
#include <vector>

#include "cariotta/gramm/bgra_spelling.h"
#include "global/lib_ucs/lexsource.h"
#include "global/lib_ucs/ucs_utf8.h"

namespace {

constexpr size_t kMaxRecord = 63;  // longest line the loader takes, newline included

struct Category {
  const char* name;
  int32_t bit;
};
constexpr Category kCategories[] = {
    {"noun", 1},       {"verb", 2},         {"adjective", 4},   {"article", 8},
    {"pronoun", 16},   {"numeral", 32},     {"adverb", 64},     {"conjunction", 128},
    {"preposition", 256}, {"interjection", 512}, {"contraction", 1024},
};

using lexsource::split;
using lexsource::trim;

class Builder {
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
    char key[BGRA_KEY_SIZE];
    bgra_transliterate(word.c_str(), key, sizeof key);
    const std::string record = std::string(key) + " " + std::to_string(bits);
    if (record.size() + 1 > kMaxRecord) return fail("line longer than 63 bytes", error);
    if (!m_entries.emplace(key, record).second) return fail("key \"" + std::string(key) + "\" given twice", error);
    return true;
  }

  std::string take() const {
    size_t width = 0;
    for (const auto& [key, record] : m_entries) width = std::max(width, record.size());
    std::string out;
    for (const auto& [key, record] : m_entries) out += record + std::string(width - record.size(), ' ') + "\n";
    return out;
  }

 private:
  bool fail(const std::string& reason, std::string* error) {
    *error = "line " + std::to_string(m_number) + ": " + reason;
    return false;
  }

  int m_number = 0;
  std::map<std::string, std::string> m_entries;  // key to record, in strcmp order
};

}  // namespace

int32_t bgra_category_bit(const std::string& name) {
  for (const Category& c : kCategories) {
    if (name == c.name) return c.bit;
  }
  return 0;
}

bool bgra_build_lexicon_text(const std::string& source, std::string* out, std::string* error) {
  Builder builder;
  std::istringstream in(source);
  for (std::string text; std::getline(in, text);) {
    if (!builder.line(text, error)) return false;
  }
  *out = builder.take();
  if (out->empty()) {
    *error = "no entry";
    return false;
  }
  return true;
}
