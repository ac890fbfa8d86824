// A diphone voice cut from the phoneme synthesiser, for one language's
// phone table (tools/espvoice/<language>_phones.csv):
//
// - every row's phonemes are first spoken in a carrier: a row the voice
//   does not speak as written is an error that names it;
// - the pulse (period, polarity) is measured on the carrier vowel;
// - every ordered pair of phones, the silence (row 0) included, is spoken
//   in a carrier of nonsense syllables, the carrier vowel (the table's
//   first one-phoneme vowel) around the pair with one of the table's
//   unvoiced plosives: "C V a b V C V", and with the silence at an
//   utterance's edge, "b V C V" or "C V a". When the events do not match
//   the pair is tried in the next carrier (another plosive, the stress on
//   b, then on a), then in carriers that frame it otherwise, for the pairs
//   the library changes inside a word: a ending one word and b beginning
//   the next, "C V a" "b V C V" (French i before a vowel becomes j inside
//   a word and glides into the vowel across words); the pair opening the
//   utterance, "a b V C V" (Spanish b, d and g are stops only there, after
//   a nasal or before a consonant); the plosive right after b, "C V a b C
//   V C V". A pair that matches in none is tried, once every other pair is
//   cut (the library's state runs on from one utterance to the next, so
//   the other units do not depend on these tries), before the silence with
//   the library's short pause after a, "C V a _:", which leaves a inside
//   its word (Dutch w keeps its voicing there), and with the plosive right
//   before a, "C V C a b V C V" (Dutch l after a vowel and before a pause
//   is folded into the vowel). A pair that matches in none is missing;
// - pairs of rows that name the same phonemes share one unit, and the
//   silence-silence unit is plain silence.
//
// The voice: 16-bit linear samples at 16 kHz, its pitch range around the
// measured flat pitch, one voice line with pitch and speed 0.
#pragma once

#include <string>
#include <vector>

#include "tools/espvoice/diphone_cut.h"
#include "tools/espvoice/espeak_session.h"
#include "tools/festvox/label_table.h"
#include "tools/voicekit/voice.h"

namespace kvx::espvoice {

// The phone tables' format: "espeak,label,type,class,voicing", the first
// column the synthesiser's phonemes separated by blanks.
festvox::LabelFormat phone_table_format();

struct BuildOptions {
  std::string name = "esp16";      // the voice's and the dictionary's name
  std::string language = "unk";    // the voice table's language field; the descriptor's is the part before '.'
  char sex = 'M';
};

struct CutPair {
  int left = 0;   // rows
  int right = 0;
  Cut cut;
};

struct BuildResult {
  voicekit::VoiceSetup setup;
  Pulse pulse;
  size_t pairs = 0;                   // ordered pairs of phones
  std::vector<std::string> missing;   // "a-b" labels of the pairs left out
  std::vector<CutPair> cuts;          // every unit cut from a recording
  std::vector<std::string> retries;   // each carrier that failed a pair, and why
};

// False with the reason when a row is not spoken as written, the carrier
// has no vowel or plosive, or the pulse cannot be measured.
bool build_voice(EspeakSession& session, const festvox::LabelTable& table, const BuildOptions& options,
                 BuildResult* out, std::string* error);

}  // namespace kvx::espvoice
