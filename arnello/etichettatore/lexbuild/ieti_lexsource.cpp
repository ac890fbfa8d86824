// The build step of the Italian tagger lexicon (see ieti_lexsource.h).
#include "arnello/etichettatore/lexbuild/ieti_lexsource.h"

#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "global/lib_ucs/lexsource.h"

namespace {

// Turns the readable word list into the lexicon text in a single pass. ieti_build_lexicon_text
// feeds each source line to one Builder, which collects the declared tags, the words seen and the
// output so far. Since a tag is looked up as its entry is read, its #tag line has to come first.
// The first fault ends the build, and the output reaches the caller only when every line has
// passed.
constexpr size_t kMaxLine = 510;  // longest line the tagger's reader takes

using lexsource::split;
using lexsource::trim;

// UTF-8 to cp1252 for the Latin-1 range (U+0020 to U+007E and U+00A0 to
// U+00FF, the same bytes in both); false on anything else.
bool to_cp1252(std::string_view utf8, std::string* out) {
  out->clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c < 0x7F) {
      out->push_back(static_cast<char>(c));
      continue;
    }
    if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      // The two bytes carry 5 and 6 bits of the code: C3 A8 gives (3 << 6) | 0x28 = 0xE8. C2 80 to
      // C2 9F give 0x80 to 0x9F and are refused, since cp1252 uses those bytes for other
      // characters.
      const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
      if ((next & 0xC0) == 0x80 && code >= 0xA0) {
        out->push_back(static_cast<char>(code));
        ++i;
        continue;
      }
    }
    return false;
  }
  return true;
}

class Builder {
 public:
  bool line(std::string_view text, std::string* error) {
    // Blank and comment lines count too, so an error names the line as an editor shows it.
    ++m_number;
    text = trim(text);
    if (text.empty()) return true;
    // Tested before the plain comment, which also starts with "#".
    if (text.rfind("#tag ", 0) == 0) return declare(text.substr(5), error);
    if (text[0] == '#') return true;
    const std::vector<std::string_view> fields = split(text, ',', 3);
    if (fields.size() < 2) return fail("no tag list", error);
    std::string word;
    if (!to_cp1252(trim(fields[0]), &word)) return fail("a character outside cp1252's Latin-1 range", error);
    const std::string_view tags = trim(fields[1]);
    if (word.empty()) return fail("empty word", error);
    if (word.find_first_of(":([") != std::string::npos || word.find("//") != std::string::npos) {
      return fail("\":\", \"(\", \"[\" or \"//\" in the word", error);
    }
    if (tags.find("//") != std::string_view::npos) return fail("\"//\" in the value", error);
    if (tags.empty()) return fail("empty tag list", error);
    for (std::string_view tag : split(tags, '/', SIZE_MAX)) {
      if (m_inventory.count(std::string(tag)) == 0) return fail("unknown tag \"" + std::string(tag) + "\"", error);
    }
    if (!m_words.insert(word).second) return fail("duplicate word \"" + std::string(trim(fields[0])) + "\"", error);
    const std::string entry = word + " : (" + std::string(tags) + ")";
    // The " : (" and ")" around the tags take 5 of the 510 bytes; the newline is not counted.
    if (entry.size() > kMaxLine) return fail("line over 510 characters", error);
    m_out += entry + "\n";
    return true;
  }

  // Moves the text out, so it is good for one call, after the last line.
  std::string take() { return std::move(m_out); }

 private:
  bool declare(std::string_view declaration, std::string* error) {
    const std::string_view name = trim(split(declaration, ',', 2)[0]);
    // A slash or a round bracket in a name would clash with the "/" between tags and the brackets
    // around them in the output.
    if (name.empty() || name.find_first_of(" /()") != std::string_view::npos) return fail("bad tag name", error);
    m_inventory.insert(std::string(name));
    return true;
  }

  bool fail(const std::string& reason, std::string* error) {
    *error = "line " + std::to_string(m_number) + ": " + reason;
    return false;
  }

  int m_number = 0;
  std::set<std::string> m_inventory;
  std::set<std::string> m_words;
  std::string m_out =
      "// Italian tagger lexicon: the korvex project's own data, built from\n"
      "// arnello/etichettatore/data/lexicon.csv. Windows-1252 text.\n";
};

}  // namespace

bool ieti_build_lexicon_text(const std::string& source, std::string* out, std::string* error) {
  Builder builder;
  std::istringstream in(source);
  for (std::string text; std::getline(in, text);) {
    if (!builder.line(text, error)) return false;
  }
  *out = builder.take();
  return true;
}
