// The English tagger's tokens and the routines on tag lists: a tag list is
// a "/"-separated text of candidate tags in order of preference ("NN/VB");
// a contraction's tag joins two tags with "|" ("PRP|VBZ").
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One token of a sentence.
struct TagToken {
  std::string word;  // the word or punctuation text
  std::string tags;  // its tag list, "" while it has none
  char state;        // 'y' word to tag, 'p' punctuation to tag, 'n' tagged
};
using TagSentence = std::vector<TagToken>;

// The 1-based character place in list where tag stands as a whole element,
// or 0.
size_t tag_list_find(std::string_view tag, std::string_view list);
// For the elements of the "/"-separated tags in order, the place of the
// first one found in list, or 0.
size_t tag_list_find_any(std::string_view tags, std::string_view list);
// Moves the element starting at the 1-based place to the front of the list;
// the other elements keep their order.
void tag_move_to_front(std::string& list, size_t place);
// The first element (a leading "/" skipped).
std::string_view tag_first(std::string_view list);
// An optional "-", then only digits, commas and dots with at least one
// digit, then an optional final "s".
bool tag_is_number(std::string_view word);
// One or more digits followed by exactly "st", "nd", "rd" or "th".
bool tag_is_ordinal(std::string_view word);
// True when word holds any character of set.
bool text_has_any_char(std::string_view set, std::string_view word);
// ASCII case-insensitive equality and suffix test.
bool text_equal_nocase(std::string_view a, std::string_view b);
bool text_ends_nocase(std::string_view text, std::string_view suffix);
// The character with A to Z lowered.
inline char text_lower_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
