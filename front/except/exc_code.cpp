// The code string of a user exception (see exc_code.h).
#include "front/except/exc_code.h"

#include <cstring>
#include <string_view>

#include "base/bounded.h"
#include "global/appl/vox.h"

namespace {

// The bracketed part of a code, without its brackets, and what follows it.
struct CodeParts {
  // Points into the caller's code string, so it is valid only as long as that string; its data is
  // null when there is no bracket.
  std::string_view parts;
  const char* after;
  // True for "[", false for "<" and for a code without brackets.
  bool phonetic;
};

CodeParts split_code(const char* code) {
  const char* open = std::strpbrk(code, "[<");
  // Here after points at the final NUL, so a category list without a bracketed part before it is
  // not found.
  if (open == nullptr) return CodeParts{{}, code + std::strlen(code), false};
  const char* close = std::strchr(open + 1, *open == '[' ? ']' : '>');
  // An unclosed bracket runs to the end of the string and leaves nothing after it.
  const char* end = close != nullptr ? close : open + std::strlen(open);
  return CodeParts{std::string_view(open + 1, static_cast<size_t>(end - open - 1)), close != nullptr ? close + 1 : end,
                   *open == '['};
}

// Item j of a list cut at a separator (an empty view when there are fewer).
std::string_view nth(std::string_view list, std::string_view separator, int j, bool skip_empty) {
  for (int i = 0;;) {
    const size_t cut = list.find(separator);
    const std::string_view item = list.substr(0, cut);
    // With skip_empty, an empty item does not advance i: in "N  V" cut at single blanks, item 1 is
    // "V", not the gap.
    if (!(skip_empty && item.empty()) && i++ == j) return item;
    if (cut == std::string_view::npos) return {};
    list.remove_prefix(cut + separator.size());
  }
}

}  // namespace

bool exc_code_part(const char* code, int j, char* out, size_t size) {
  const CodeParts c = split_code(code);
  const std::string_view part = nth(c.parts, "##", j, false);
  // A missing part has null data and is written as "", just like an empty one; the result still
  // tells the bracket type.
  kvx::bounded_copy_n(out, size, part.data() != nullptr ? part.data() : "", part.size());
  return c.phonetic;
}

void exc_code_category(const char* code, int j, int language, char* out, size_t size) {
  kvx::bounded_copy(out, size, "");
  // Searching after the bracket keeps a "(" inside the part from being taken for the list:
  // "[a(b](N V)" gives "N" for j = 0.
  const char* open = std::strchr(split_code(code).after, '(');
  if (open == nullptr) return;
  const char* close = std::strchr(open + 1, ')');
  const std::string_view list(open + 1, close != nullptr ? static_cast<size_t>(close - open - 1) : std::strlen(open + 1));
  const std::string_view category = nth(list, " ", j, true);
  if (category.empty()) return;
  switch (language) {
    case SYC_LNG_FRENCH:
    case SYC_LNG_ITALIAN:
    case SYC_LNG_ENGLISH:
    case SYC_LNG_POLISH:
      kvx::bounded_copy_n(out, size, category.data(), category.size());
      break;
    case SYC_LNG_GERMAN:
      // A "+" anywhere wins over "$", and either replaces the whole category; others get a "%"
      // prefix, so "N" becomes "%N".
      if (category.find('+') != std::string_view::npos) {
        kvx::bounded_copy(out, size, "+");
      } else if (category.find('$') != std::string_view::npos) {
        kvx::bounded_copy(out, size, "$");
      } else {
        kvx::bounded_copy(out, size, "%");
        const size_t used = std::strlen(out);
        kvx::bounded_copy_n(out + used, size - used, category.data(), category.size());
      }
      break;
    // Other languages keep the empty string set at the start.
    default:
      break;
  }
}
