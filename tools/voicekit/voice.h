// A diphone voice in memory: the unit dictionary (descriptor fields, phone
// list, units with their signal and pitch marks, access cells,
// crypto-polyphones, rule text) and the voice-table lines that speak it.
//
// write_voice (writer.h) turns it into the files an engine reads; the
// synthetic test voice (synth.h) and converted voices build one of these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global/appl/dicophon.h"
#include "tools/voicekit/codec_tables.h"
#include "tools/voicekit/frame_builder.h"

namespace kvx::voicekit {

// Signal codings of a dictionary (the descriptor's coding word).
enum class Coding : int32_t { MuLaw = 1, ALaw = 2, Linear = 3, Frames = 80 };

// Phone classes of a phone list (1 "PS" ... 12 "FR"); the silence phone is
// the first phone of class kClassSilence ("LO").
inline constexpr int16_t kClassSilence = 9;

// The words of the phone list: types "AU" (other), "CO", "VO"; classes
// "PS" 1 ... "FR" 12. The word of a value outside them is empty; a word
// that names none gives 0.
const char* phone_type_word(int16_t type);
int16_t phone_type_of_word(const std::string& word);
const char* phone_class_word(int16_t phone_class);
int16_t phone_class_of_word(const std::string& word);

struct Phone {
  std::string label;                      // 1 or 2 characters
  int16_t type = PHONE_TYPE_OTHER;        // PHONE_TYPE_OTHER, _CONSONANT, _VOWEL
  int16_t phone_class = kClassSilence;    // 1..12
  int16_t number = 0;
  float weight = 10.0f;                   // cost of a unit ending on this phone
};

// A pitch mark: its position in samples from the unit's start, and whether
// the period it starts is voiced.
struct Mark {
  int32_t position = 0;
  bool voiced = false;
};

// One unit of the dictionary (one segmentation record): its signal as
// 16-bit linear samples (coded into the dictionary's coding when written),
// its pitch marks and the index of its middle mark, the boundary between
// its two half-phones. The signal runs from the first mark to the last.
struct Unit {
  std::vector<int16_t> samples;
  std::vector<Mark> marks;   // strictly increasing, at most 256
  int middle = 0;            // index into marks
  int part = 0;              // audio part, 0..parts-1
  // Coding 80 (the samples are not used): the unit's frames, coded with the
  // dictionary's codec tables, and its lead, the decoded samples before
  // mark 0 (the first frame's 256 samples hold only half a transform).
  // Frame j decodes samples 256 j - lead .. 256 j - lead + 255 of the unit;
  // (lead + last mark) / 256 + 2 frames cover it.
  std::vector<CodecFrame> frames;
  int lead = 0;
};

// A crypto-polyphone: a unit string of more than two phones, stored as
// phones.size() - 1 consecutive units of one part, from first_unit on.
struct Polyphone {
  std::vector<int> phones;   // phone indices, 3 to 32 of them
  int first_unit = 0;        // index into Dictionary::units
};

// One unit dictionary: what one descriptor file describes.
struct Dictionary {
  std::string name;            // base of every file name: <name>.dsc, <name>.axm ...
  std::string language = "fr"; // descriptor language line
  int sex = 1;                 // 1 male, 0 female
  int pitch_min = 80;
  int pitch_med = 100;
  int pitch_max = 200;
  int speed = 100;
  int energy = 1;
  int rate = 16000;            // Hz
  Coding coding = Coding::Linear;
  bool compressed = false;     // compressed segmentation and extended access entries
  int parts = 1;               // audio parts, 1..5
  std::vector<Phone> phones;
  std::vector<Unit> units;
  // The access cells, phones.size() squared, row by row: cells[a * N + b]
  // is the index of the diphone unit of phones a, b, or -1 for none.
  std::vector<int> cells;
  // Crypto-polyphones; a dictionary that has some is of unit type CRYPTO.
  std::vector<Polyphone> polyphones;
  std::string rules;           // the rule file's text; empty: an empty rule file
  CodecTables codec;           // coding 80: the tables the frames are coded with

  int cell(int a, int b) const { return cells[static_cast<size_t>(a) * phones.size() + static_cast<size_t>(b)]; }
  int& cell(int a, int b) { return cells[static_cast<size_t>(a) * phones.size() + static_cast<size_t>(b)]; }
};

// One line of the voice table (voix.dsc); its rule file and descriptor are
// those of the dictionary it speaks.
struct VoiceLine {
  std::string name;            // at most 15 characters, carrying the rate suffix
  std::string language = "unk";
  char sex = 'M';              // M/H male, F/W female
  int pitch[3] = {100, 100, 100};
  int speed[2] = {100, 100};
  int energy = 100;
  std::string prosody = "-";
};

// The voice line of a converted or generated voice: pitch and speed 0, so
// that the prosody of the text is spoken as it is given.
inline VoiceLine as_given_voice(const std::string& name, const std::string& language, char sex) {
  VoiceLine voice;
  voice.name = name;
  voice.language = language;
  voice.sex = sex;
  for (int& p : voice.pitch) p = 0;
  for (int& s : voice.speed) s = 0;
  return voice;
}

// A dictionary and the voices that speak it: everything write_voice needs.
struct VoiceSetup {
  Dictionary dictionary;
  std::vector<VoiceLine> voices;   // the first is the engine's main voice
};

}  // namespace kvx::voicekit
