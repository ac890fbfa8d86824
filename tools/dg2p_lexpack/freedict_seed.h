// The set-up's seed of the Dutch word lexicon from FreeDict's
// Dutch-English dictionary (dict-freedict-nld-eng): its headwords and
// their IPA, turned into rows of the word lexicon (W3) that correct the
// rules where the dictionary disagrees with them by one or two sounds.
//
// The dictionary's transcriptions come in two styles: one with stress
// marks and long vowels (ˈ ˌ ː), one without, whose i stands for both the
// i of piet and the I of pit. A row is made only when:
//   - the headword is one plain word (letters only, 2 to 28 of them) that
//     the project's lexicons do not hold and no accuracy list names;
//   - every IPA symbol has a phoneme of the engine;
//   - the transcription has as many phonemes as the rules' reading of the
//     word and differs from it in one or two sounds where the rules often
//     go wrong (schwa or a full vowel, a long or a short vowel, the g and
//     ch of French words); an unmarked i where the rules read I counts as
//     I, and an assimilation the dictionary writes (aardgas with ch, aan-
//     bakken with m) keeps the rules' sound. A difference where the
//     dictionary itself errs (ij written as i, -lijk as -lik), or any other,
//     leaves the word out: so does a larger one.
// The row keeps the rules' syllables and stress and puts the dictionary's
// phonemes in: "word | tier 0 | L".
#pragma once

#include <set>
#include <string>
#include <vector>

struct FreedictEntry {
  std::string word;  // UTF-8, as the dictionary writes it
  std::string ipa;   // between the slashes
};

// The headwords with a transcription of a dictd text (a headword line is
// "word /ipa/").
std::vector<FreedictEntry> freedict_entries(const std::string& text);

// The engine's phonemes of an IPA transcription (one byte each, ddtp's
// codes); false for a symbol without one. *marked: the transcription
// carries stress or length marks.
bool freedict_phonemes(const std::string& ipa, std::string* phonemes, bool* marked);

// The engine's symbols of a plain headword (letters of the Dutch DOS code
// page); false for anything but a plain word of 2 to 28 letters.
bool freedict_word(const std::string& utf8, std::string* symbols);

// Why an entry was left out, for the set-up's report.
enum class SeedVerdict { kRow, kNotAWord, kKnown, kSymbol, kSame, kLength, kTooFar, kDoubtful };

// The seed row of an entry, given the rules' reading of the word (tier 0:
// phonemes with their marks) and the words to leave out (the project's
// own and the accuracy lists'). The row is in the word lexicon's source
// notation.
SeedVerdict freedict_row(const FreedictEntry& entry, const std::string& rules_reading,
                         const std::set<std::string>& left_out, std::string* row);
