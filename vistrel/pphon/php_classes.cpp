// The letter, phoneme and voicing classes of the Polish transcriber.
#include <cstring>

#include "vistrel/pphon/php_codes.h"

namespace {

// Codes not listed keep their value, and a code marked twice takes the later one.
void mark(unsigned char table[256], const unsigned char* codes, size_t count, unsigned char value) {
  for (size_t i = 0; i < count; ++i) table[codes[i]] = value;
}

}  // namespace

// The letter table is indexed by ISO-8859-2 bytes, the other two by phoneme codes, so one byte can
// mean different things: 0x63 is the voiceless letter c in the first and the stop kTs in the
// others.
void pol_letter_classes(unsigned char letter[256], unsigned char phoneme[256], unsigned char voicing[256]) {
  using namespace php;
  // Zero is kOtherLetter, kNoPhoneme and kNoVoicing, so a byte in no list below, such as the
  // letter b, ends in that class.
  std::memset(letter, 0, 256);
  std::memset(phoneme, 0, 256);
  std::memset(voicing, 0, 256);
  // a e i o u y ą ę ó; c f h k p s t ś ć (ISO-8859-2).
  static const unsigned char kVowelLetters[] = {'a', 'e', 'i', 'o', 'u', 'y', 0xB1, 0xEA, 0xF3};
  static const unsigned char kVoicelessLetters[] = {'c', 'f', 'h', 'k', 'p', 's', 't', 0xB6, 0xE6};
  // sizeof gives the number of codes only because the elements are single bytes.
  mark(letter, kVowelLetters, sizeof kVowelLetters, kVowelLetter);
  mark(letter, kVoicelessLetters, sizeof kVoicelessLetters, kVoicelessLetter);

  static const unsigned char kVowels[] = {kI, kY, kE, kA, kO, kU};
  static const unsigned char kStops[] = {kP, kB, kT, kD, kK, kKj, kG, kGj, kTs, kDz, kTS, kDZ, kTsj, kDzj};
  static const unsigned char kOthers[] = {kF, kV, kS, kZ, kSh, kZh, kSj, kZj, kX, kM, kN, kNj, kNasal, kL, kR, kW, kJ};
  mark(phoneme, kVowels, sizeof kVowels, kVowel);
  mark(phoneme, kStops, sizeof kStops, kStop);
  mark(phoneme, kOthers, sizeof kOthers, kOtherConsonant);

  // Each phoneme classed above belongs in one of these two lists, except kNasal, which is in
  // neither and stays kNoVoicing.
  static const unsigned char kVoicedCodes[] = {kI, kY, kE, kA, kO, kU, kB, kD, kG, kGj, kDz, kDZ, kDzj,
                                               kV, kZ, kZh, kZj, kM, kN, kNj, kL, kR, kW, kJ};
  static const unsigned char kVoicelessCodes[] = {kP, kT, kK, kKj, kTs, kTS, kTsj, kF, kS, kSh, kSj, kX};
  mark(voicing, kVoicedCodes, sizeof kVoicedCodes, kVoiced);
  mark(voicing, kVoicelessCodes, sizeof kVoicelessCodes, kVoiceless);
}
