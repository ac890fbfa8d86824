// Lexicon tags and guessed lists of unknown words.
#include <array>
#include <string_view>
#include <vector>

#include "thamwick3/tagger/tag_rules.h"
#include "thamwick3/tagger/tag_steps.h"

namespace {

bool is_vowel(char c) {
  switch (c) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U': return true;
    default: return false;
  }
}

// The suffix guesses in table order, grouped by the lowered last character
// of their suffix: only one group can end a word. Built once, read-only
// afterwards.
class SuffixGroups {
 public:
  static const SuffixGroups& get() {
    static const SuffixGroups groups;
    return groups;
  }
  const std::vector<const SuffixGuess*>& ending_in(char c) const { return m_groups[slot(c)]; }

 private:
  SuffixGroups() {
    for (const SuffixGuess& guess : SUFFIX_GUESSES) {
      if (!guess.suffix.empty()) m_groups[slot(guess.suffix.back())].push_back(&guess);
    }
  }
  static size_t slot(char c) { return static_cast<unsigned char>(text_lower_char(c)); }

  std::array<std::vector<const SuffixGuess*>, 256> m_groups;
};

// The list of the first suffix guess that ends the part of the word after
// its first vowel, or empty.
std::string_view suffix_guess(std::string_view word) {
  size_t vowel = 0;
  while (vowel < word.size() && !is_vowel(word[vowel])) ++vowel;
  if (vowel == word.size()) return {};
  const std::string_view rest = word.substr(vowel + 1);
  if (rest.empty()) return {};
  for (const SuffixGuess* guess : SuffixGroups::get().ending_in(rest.back())) {
    if (text_ends_nocase(rest, guess->suffix)) return guess->tags;
  }
  return {};
}

bool ends_with(std::string_view word, std::string_view end) {
  return word.size() >= end.size() && word.substr(word.size() - end.size()) == end;
}

// The guessed list of an unknown word.
std::string_view guess(std::string_view word, bool sentence_start) {
  if (!sentence_start && !word.empty() && word[0] >= 'B' && word[0] <= 'Y') {
    return ends_with(word, "'s") ? "NNP|POS/NNP|VBZ" : "NNP";
  }
  if (const std::string_view tags = suffix_guess(word); !tags.empty()) return tags;
  if (tag_is_ordinal(word)) return "JJ/NN/RB";
  if (tag_is_number(word)) return "CD/NN";
  if (ends_with(word, "ss") || ends_with(word, "us")) return "NN";
  if (ends_with(word, "'s")) return "NN|POS/NN|VBZ";
  if (ends_with(word, "s")) return "NNS/VBZ";
  return "NN";
}

}  // namespace

void etag_lexicon_tags(const TagLexicon& lexicon, TagSentence& sentence) {
  for (TagToken& token : sentence) {
    if (token.state == 'y' && lexicon.tags(token.word, &token.tags)) token.state = 'n';
  }
}

void etag_guess_unknown(TagSentence& sentence) {
  bool sentence_start = true;
  for (TagToken& token : sentence) {
    if (token.state == 'y') token.tags = guess(token.word, sentence_start);
    sentence_start = token.tags == ".";
  }
}
