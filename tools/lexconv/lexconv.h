// The converter from the Debian dictionaries to the lexicon builder's
// source: the syllabified pronouncing dictionary of festlex-cmu and the
// part-of-speech lexicon of festlex-poslex become lines
//   word<TAB>value text
// with tags in order of probability (rare and unknown tags dropped),
// pronunciations in the engine's phonemes (a phone table in CSV),
// syllables joined by " . ", a stressed syllable followed by "*" when it is
// the word's last stressed one and by "~" otherwise, and the tags of a word
// with homographs split between them by word class.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace lexconv {

// One phone of the dictionary: its phonemes in stressed and unstressed
// syllables.
struct PhoneForms {
  std::string stressed;
  std::string unstressed;
};
using PhoneTable = std::map<std::string, PhoneForms>;

struct Syllable {
  std::vector<std::string> phones;
  bool stressed = false;
};

// One dictionary entry: a word, its class ("n", "v", "v_p", "j", "dt",
// "nil" ...) and its syllables.
struct DictEntry {
  std::string word;
  std::string word_class;
  std::vector<Syllable> syllables;
};

struct TaggedWord {
  std::string word;
  std::vector<std::pair<std::string, double>> tags;  // tag, log probability
};

// Readers; false (with error) for a line they cannot read.
bool read_phone_table(std::istream& in, PhoneTable* table, std::string* error);
bool read_dictionary(std::istream& in, std::vector<DictEntry>* entries, std::string* error);
bool read_poslex(std::istream& in, std::vector<TaggedWord>* words, std::string* error);

// The tags kept for a word, most probable first: Penn tags of the lexicon's
// symbol set whose log probability is within kRareGap of the best.
inline constexpr double kRareGap = 3.0;
std::vector<std::string> kept_tags(const std::vector<std::pair<std::string, double>>& tags);

// The pronunciation text of one entry; false when a phone is not in the
// table.
bool pronunciation(const DictEntry& entry, const PhoneTable& phones, std::string* text);

struct Conversion {
  std::map<std::string, std::string> values;  // lower-case word -> value text
  std::vector<std::string> skipped;           // words left out, with the reason
};

Conversion convert(const std::vector<DictEntry>& dictionary, const std::vector<TaggedWord>& tagged,
                   const PhoneTable& phones);

}  // namespace lexconv
