// A word's conversion: its respelling from the table of words the letter
// rules would read wrongly, then the letter rules.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "cariotta/convof/bfon_words.h"
#include "cariotta/convof/syc_fon.h"

namespace {

// The respelling of a word of the table, or null.
const char* listed(const std::string& word) {
  constexpr auto kRows = static_cast<std::ptrdiff_t>(std::size(bfon_respellings)) - 1;
  const auto* end = bfon_respellings + kRows;
  const auto* at = std::lower_bound(bfon_respellings, end, word, [](const char* const(&row)[2], const std::string& w) {
    return std::strcmp(row[0], w.c_str()) < 0;
  });
  return at != end && word == (*at)[0] ? (*at)[1] : nullptr;
}

}  // namespace

std::string bfon_respelling(const char* word) {
  const std::string text(word);
  if (const char* respelt = listed(text)) return respelt;
  if (text.size() > 1 && text.back() == 's') {
    if (const char* respelt = listed(text.substr(0, text.size() - 1))) return std::string(respelt) + "s";
  }
  return text;
}

int bfon_convert_word(const char* word, char* out) { return g2p_word(bfon_respelling(word).c_str(), out); }
