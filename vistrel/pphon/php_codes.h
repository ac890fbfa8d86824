// The Polish phoneme codes of the transcriber and the prosody module: one
// byte per phoneme, and the marks the later stages add to the same
// strings. A phoneme's notation (php_to_notation) is its code followed by
// a blank, or two characters for the codes below 0x80 that name two
// letters' worth of sound and for those above it.
#pragma once

#include <cstdint>

namespace php {

// Vowels.
inline constexpr unsigned char kI = 0x69;   // i
inline constexpr unsigned char kY = 0x49;   // I (y)
inline constexpr unsigned char kE = 0x65;   // e
inline constexpr unsigned char kA = 0x61;   // a
inline constexpr unsigned char kO = 0x6F;   // o
inline constexpr unsigned char kU = 0x75;   // u
// Stops and affricates.
inline constexpr unsigned char kP = 0x70;
inline constexpr unsigned char kB = 0x62;
inline constexpr unsigned char kT = 0x74;
inline constexpr unsigned char kD = 0x64;
inline constexpr unsigned char kK = 0x6B;
inline constexpr unsigned char kKj = 0x9D;  // k'
inline constexpr unsigned char kG = 0x67;
inline constexpr unsigned char kGj = 0xAA;  // g'
inline constexpr unsigned char kTs = 0x63;  // ts (c)
inline constexpr unsigned char kDz = 0x87;  // dz
inline constexpr unsigned char kTS = 0x80;  // tS (cz)
inline constexpr unsigned char kDZ = 0xA9;  // dZ (dż)
inline constexpr unsigned char kTsj = 0x8D; // Ts (ć)
inline constexpr unsigned char kDzj = 0xA8; // Dz (dź)
// Other consonants.
inline constexpr unsigned char kF = 0x66;
inline constexpr unsigned char kV = 0x76;
inline constexpr unsigned char kS = 0x73;
inline constexpr unsigned char kZ = 0x7A;
inline constexpr unsigned char kSh = 0x53;  // S (sz)
inline constexpr unsigned char kZh = 0x5A;  // Z (ż, rz)
inline constexpr unsigned char kSj = 0x9E;  // s' (ś)
inline constexpr unsigned char kZj = 0xA6;  // z' (ź)
inline constexpr unsigned char kX = 0x78;   // x (h, ch)
inline constexpr unsigned char kM = 0x6D;
inline constexpr unsigned char kN = 0x6E;
inline constexpr unsigned char kNj = 0xA4;  // n' (ń)
inline constexpr unsigned char kNasal = 0x4E;  // N, the nasal part of ą and ę
inline constexpr unsigned char kL = 0x6C;
inline constexpr unsigned char kR = 0x72;
inline constexpr unsigned char kW = 0x77;   // w (ł)
inline constexpr unsigned char kJ = 0x6A;
inline constexpr unsigned char kBlank = 0x20;

// Marks: stress on the penultimate (or a dictionary-given) syllable, stress
// on the only (or a dictionary-given) syllable, end of a syllable.
inline constexpr char kStress = '*';
inline constexpr char kStressLast = '\'';
inline constexpr char kSyllableEnd = '=';

// The letter and phoneme class tables (one entry per byte).
enum LetterClass : unsigned char { kOtherLetter = 0, kVowelLetter = 1, kVoicelessLetter = 2 };
enum PhonemeClass : unsigned char { kNoPhoneme = 0, kVowel = 1, kStop = 2, kOtherConsonant = 3 };
enum Voicing : unsigned char { kNoVoicing = 0, kVoiced = 1, kVoiceless = 2 };

// The codes whose notation is two characters; every other phoneme is
// written as its code and a blank.
struct PairNotation {
  unsigned char code;
  const char* notation;
};
inline constexpr PairNotation kPairNotations[] = {
    {kTs, "ts"}, {kDz, "dz"}, {kTS, "tS"}, {kDZ, "dZ"}, {kTsj, "Ts"}, {kDzj, "Dz"},
    {kKj, "k'"}, {kGj, "g'"}, {kSj, "s'"}, {kZj, "z'"}, {kNj, "n'"},
};
// The single phonemes (written as code and blank).
inline constexpr char kSinglePhonemes[] = "iIeaoupbtdkgfvszSZxmnNlrwj";
// Marks and chunk classes, one character each in the notation.
inline constexpr char kMarkCharacters[] = "$%&'*+/=>@]^_`{|~";

struct ClassTables {
  unsigned char letter[256];
  unsigned char phoneme[256];
  unsigned char voicing[256];
};

}  // namespace php

// Fills the three tables.
void pol_letter_classes(unsigned char letter[256], unsigned char phoneme[256], unsigned char voicing[256]);
