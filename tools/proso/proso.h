// proso: a phone string becomes a \proso text that the regulator speaks
// with a plain, falling intonation.
//
// Input, one phrase group a line: phone labels separated by blanks, in the
// notation \proso reads for the voice's language (the user labels of the
// language's phone inventory, with or without their closing double quote;
// any label for the unknown language), and pauses: "_" (the default pause)
// or "_N" (N ms, 1 to 10000).
//
// Output, one \proso block a line. A pause becomes "sil N". A phone becomes
// its entry "label F 0 d1 F1 0 d2 F2 0 ...": the phone starts at F Hz and
// runs through segments of d ms, each ending at its F Hz (the regulator's
// reading of the entry; the 0s are not used). The phone's duration comes
// from its type (vowel, plosive, affricate, fricative, nasal, liquid,
// semi-vowel), scaled by a percentage; F0 falls linearly from the start to
// the end value over each stretch between pauses. A phone takes as many
// segments (at most ten) as keep each within 255 ms and 127 Hz.
#pragma once

#include <string>

namespace kvx::proso {

struct ProsoOptions {
  int language = 0;         // language identifier of the voice (0 unknown)
  int f0_start = 120;       // Hz at the start of a stretch
  int f0_end = 85;          // Hz at its end
  int pause_ms = 250;       // the pause "_"
  int duration_percent = 100;  // of the phone durations below, 10 to 1000
};

// Phone durations in ms by type.
inline constexpr int kVowelMs = 130;
inline constexpr int kPlosiveMs = 75;
inline constexpr int kAffricateMs = 110;
inline constexpr int kFricativeMs = 95;
inline constexpr int kNasalMs = 70;
inline constexpr int kLiquidMs = 65;
inline constexpr int kGlideMs = 60;
inline constexpr int kOtherMs = 80;
inline constexpr int kMaxSegmentMs = 255;
inline constexpr int kMaxStepHz = 127;
inline constexpr int kMaxSegments = 10;
inline constexpr int kMaxPauseMs = 10000;

// The \proso block of one input line ("" for a line without phones or
// pauses). False with the reason for a label the language does not know
// or a malformed pause.
bool proso_line(const std::string& phones, const ProsoOptions& options, std::string* out, std::string* error);

}  // namespace kvx::proso
