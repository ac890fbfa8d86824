// frdict: the French-English FreeDict dictionary (dictd text, lines
// "headword /ipa/ <part of speech, gender>" followed by the translations)
// turned into rows of the French analysis' lexicon source
// (seilune/file2sp/data/lexicon.txt's format): one-word headwords into
// [lexicon] ("key PHONEMES category"), headwords of two to six words into
// [idioms] ("first continuation PHONEMES category", the continuation's
// blanks as "+"). The IPA is written in the pre-processor's notation
// (inner ə as ES", a spelling-final mute e after a consonant as ES" too);
// the part of speech gives the category, hunspell-fr-classical's "po:"
// field where FreeDict has none. Keys of the checked-in source and words
// of the held-out accuracy list are left out (the checked-in rows win), and
// so is an idiom whose first word the checked-in source reads: an idiom is
// looked up before the word, so it would override the project's reading
// (FreeDict's "hier soir" /jeswaʁ/ over hier YAI"R).
#pragma once

#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace frdict {

struct Entry {
  std::string headword;  // UTF-8 as written
  std::string ipa;       // between the slashes
  std::string pos;       // between < and >, may be empty
};

// One dictionary line; false when it is not a headword line.
bool parse_line(const std::string& line, Entry* entry);
// The IPA in the notation (phonemes written together); false with the
// first sound outside the French inventory (n before j or g and w before
// ɛ ɑ̃ o get the join mark "+" that keeps them apart).
bool ipa_to_notation(const std::string& ipa, std::string* notation, std::string* unknown);
// The number of phoneme bytes a notation gives.
int notation_bytes(const std::string& notation);
// The category of FreeDict's part of speech (n, v, adj ...) or of a
// hunspell "po:" value; 0 when it has none.
int pos_category(const std::string& pos);
int hunspell_category(const std::string& po);

// The words of hunspell's .dic with the category of their first "po:".
std::map<std::string, int> hunspell_categories(std::istream& dic);
// The keys of a lexicon source's [lexicon] and [names] rows and its
// [idioms] first words with their continuations ("first continuation").
struct SourceKeys {
  std::set<std::string> words;  // [lexicon] and [names] keys
  std::set<std::string> idioms;
};
SourceKeys source_keys(std::istream& lexicon);
// The words of the held-out accuracy list ("word | phonemes" lines).
std::set<std::string> held_out_words(std::istream& list);

// Whether the dictionary's reading of a word (its key) shows one of the
// dictionary's known faults: -ien without its nasal, -tion after a letter
// other than s or x read with t, or a spelled nasal vowel (a vowel and n or
// m before another consonant letter) read without any nasal. Such a
// reading is left out (the letter rules read the word).
bool faulty_reading(const std::string& word, const std::string& notation);

struct Conversion {
  std::vector<std::string> lexicon;  // [lexicon] rows
  std::vector<std::string> idioms;   // [idioms] rows
  size_t read = 0;                   // headword lines read
  size_t unknown_sound = 0;          // left out: a sound outside the notation
  size_t unusable = 0;               // left out: spelling, length or no category
  size_t known = 0;                  // left out: in the checked-in source or held out
  size_t refused_idioms = 0;         // left out: an idiom whose first word the source reads
  std::map<std::string, size_t> unknown_sounds;  // by sound
};
Conversion convert(std::istream& dictionary, const SourceKeys& source, const std::set<std::string>& held_out,
                   const std::map<std::string, int>& hunspell);

}  // namespace frdict
