// The text description of a unit-selection voice and its model in memory.
//
// A description is a line-oriented text ("#" at the start of a line begins
// a comment; "include FILE" reads another description, relative to the
// including file's folder):
//
//   dictionary NAME            base of every file name
//   type DIPHONE | CRYPTO | POLYPHONE
//   language WORD   sex homme|femme   pitch MIN MED MAX   speed N   energy N
//   rate HZ   coding HNM | LIN   parts N
//   phone LABEL TYPE CLASS [WEIGHT]      TYPE VO / CO / AU, CLASS PS ... FR
//   diphones all [part P]                a diphone for every pair of phones
//   diphone A B [part P]    missing A B  one pair added or taken away
//   crypto A B C ... [part P]            a crypto-polyphone (3 to 32 phones)
//   recording NAME [part P] [boundary C] a recorded polyphone description:
//     ph LABEL P R D P R D [syll B E] [word B E]
//                                        a phoneme, the prosody codes
//                                        (pitch, slope, duration bytes) of
//                                        its two halves and its positions
//                                        (phoneme numbers of the recording;
//                                        255 none)
//     unit S E [left V1..V8] [right V1..V8]
//                                        a unit over phonemes S to E with
//                                        its edge vectors (default zeros)
//     units pairs                        a unit for every pair of
//                                        neighbouring phonemes
//   end
//   rules                                the concatenation-rule text, up to
//   ...                                  a line "end rules"
//   end rules
//
// Phones are numbered in the order they are given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/voicekit/voice.h"

namespace kvx::usvoice {

enum class UnitType : int32_t { Diphone = 0, Crypto = 2, Polyphone = 3 };
enum class Coding { Hnm, Linear };

inline constexpr int kMinPhones = 25;      // the phone list's minimum
inline constexpr int kTableIndices = 64;   // table indices a POLYPHONE voice's phones must fit
inline constexpr int kCryptoMaxPhones = 32;
inline constexpr uint8_t kNone = 255;

struct Diphone {
  int a = 0;
  int b = 0;
  int part = 0;
};

struct Crypto {
  std::vector<int> phones;
  int part = 0;
};

struct RecordedPhoneme {
  int phone = 0;
  std::array<uint8_t, 6> code{};  // prosody codes of the first and second half
  uint8_t syllable_begin = kNone;
  uint8_t syllable_end = kNone;
  uint8_t word_begin = kNone;
  uint8_t word_end = kNone;
};

struct RecordedUnit {
  int first = 0;
  int last = 0;
  std::array<uint8_t, 8> left{};
  std::array<uint8_t, 8> right{};
};

struct Recording {
  std::string name;
  int part = 0;
  uint8_t boundary = kNone;
  std::vector<RecordedPhoneme> phonemes;
  std::vector<RecordedUnit> units;
};

struct Description {
  std::string name;
  UnitType type = UnitType::Diphone;
  std::string language = "fr";
  bool male = true;
  int pitch[3] = {80, 120, 200};
  int speed = 100;
  int energy = 1;
  int rate = 16000;
  Coding coding = Coding::Hnm;
  int parts = 1;
  std::vector<voicekit::Phone> phones;
  std::vector<Diphone> diphones;
  std::vector<Crypto> cryptos;
  std::vector<Recording> recordings;
  std::string rules;

  // Index of a phone label, -1 when none.
  int phone(const std::string& label) const;
};

// Reads a description file. False with a message "file:line: text".
bool read_description(const std::string& path, Description* out, std::string* error);
// Reads a description text; `folder` resolves its include lines.
bool parse_description(const std::string& text, const std::string& folder, Description* out, std::string* error);

}  // namespace kvx::usvoice
