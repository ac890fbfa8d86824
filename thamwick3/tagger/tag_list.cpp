/*
 * Searches and reorders "/"-separated tag lists kept as plain text, and classifies words by their
 * characters. Places in a list are 1-based, which leaves 0 to mean not found; a place from
 * tag_list_find or tag_list_find_any can go straight to tag_move_to_front, which ignores 0. Only
 * tag_move_to_front changes its argument, and no state is kept between calls.
 */
#include "thamwick3/tagger/tag_list.h"

#include <algorithm>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

size_t tag_list_find(std::string_view tag, std::string_view list) {
  if (tag.empty()) return 0;
  for (size_t start = 0; start + tag.size() <= list.size();) {
    const size_t end = start + tag.size();
    // The end test keeps a tag from matching a longer one: for "VB" in "VBZ/VB" the first element
    // fails at "Z" and the result is 5.
    if (list.compare(start, tag.size(), tag) == 0 && (end == list.size() || list[end] == '/')) return start + 1;
    size_t slash = start;
    while (slash < list.size() && list[slash] != '/') ++slash;
    start = slash + 1;
  }
  return 0;
}

// The order of tags decides, not that of list: "VB/NN" in "NN/VB" gives 4, the place of "VB".
size_t tag_list_find_any(std::string_view tags, std::string_view list) {
  for (size_t start = 0; start <= tags.size();) {
    const size_t end = std::min(tags.find('/', start), tags.size());
    if (const size_t place = tag_list_find(tags.substr(start, end - start), list)) return place;
    start = end + 1;
  }
  return 0;
}

void tag_move_to_front(std::string& list, size_t place) {
  // Place 1 is already in front. Past this test start is at least 1, so start - 1 below cannot
  // wrap.
  if (place <= 1 || place > list.size()) return;
  const size_t start = place - 1;
  const size_t end = std::min(list.find('/', start), list.size());
  // In place: "/" and the element go in front of the elements before
  // them, then the "/" goes behind the element.
  const auto first = list.begin();
  // With "NN/VB/JJ" and place 4, start is 3 and end is 5: this gives "/VBNN/JJ", the next rotation
  // "VB/NN/JJ".
  std::rotate(first, first + static_cast<std::ptrdiff_t>(start - 1), first + static_cast<std::ptrdiff_t>(end));
  std::rotate(first, first + 1, first + static_cast<std::ptrdiff_t>(end - start + 1));
}

std::string_view tag_first(std::string_view list) {
  if (!list.empty() && list[0] == '/') list.remove_prefix(1);
  return list.substr(0, list.find('/'));
}

bool tag_is_number(std::string_view word) {
  if (!word.empty() && word[0] == '-') word.remove_prefix(1);
  if (!word.empty() && word.back() == 's') word.remove_suffix(1);
  bool digit = false;
  for (const char c : word) {
    if (is_digit(c)) {
      digit = true;
    } else if (c != ',' && c != '.') {
      return false;
    }
  }
  // Without this "-", "." or an empty word would pass; "-1,000s" is a number.
  return digit;
}

bool tag_is_ordinal(std::string_view word) {
  size_t digits = 0;
  while (digits < word.size() && is_digit(word[digits])) ++digits;
  if (digits == 0 || word.size() != digits + 2) return false;
  const std::string_view end = word.substr(digits);
  return end == "st" || end == "nd" || end == "rd" || end == "th";
}

bool text_has_any_char(std::string_view set, std::string_view word) {
  return word.find_first_of(set) != std::string_view::npos;
}

bool text_equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // From the end: the lists' words and suffixes mostly differ there.
  for (size_t i = a.size(); i > 0; --i) {
    if (text_lower_char(a[i - 1]) != text_lower_char(b[i - 1])) return false;
  }
  return true;
}

bool text_ends_nocase(std::string_view text, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap for a suffix longer than the
  // text.
  return text.size() >= suffix.size() && text_equal_nocase(text.substr(text.size() - suffix.size()), suffix);
}
