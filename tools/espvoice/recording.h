// One carrier spoken and located: the phones of the phone table that were
// asked for, each with the stretch of samples (at the voice's rate) that
// the synthesiser's phoneme events give it.
//
// A phone of the table may stand for several of the synthesiser's
// phonemes (a diphthong, a glottal stop before a vowel): it spans them
// all. The silence phone is never spoken: a carrier that starts or ends
// with it begins or ends the utterance there, and the silence it spans is
// the utterance's own lead-in or tail, lengthened with zeros.
//
// Between two phones the library may add its link phoneme ";", a glide
// out of an i into the vowel after it (it speaks "i a" as "i ; a" where
// it does not make the i a j): the link is the transition between the
// two phones, and its middle is their boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/espvoice/espeak_session.h"
#include "tools/festvox/label_table.h"

namespace kvx::espvoice {

inline constexpr int kVoiceRate = 16000;
// Zeros before and after every utterance, at the voice's rate.
inline constexpr int kLeadZeros = 800;
inline constexpr int kTailZeros = 1600;

struct PhoneSpan {
  int row = 0;     // the phone table's row
  int start = 0;   // first sample
  int end = 0;     // one past the last
};

struct Recording {
  std::vector<int16_t> samples;    // at kVoiceRate
  std::vector<PhoneSpan> spans;    // one per requested row, in order
};

// The library's link phoneme between two phones.
inline constexpr const char* kLinkPhoneme = ";";

// The library's short pause, which it speaks inside a word.
inline constexpr const char* kShortPause = "_:";

// What a carrier has the synthesiser speak: rows of the phone table (row
// 0, the silence, only first or last), the index of the row spoken
// stressed and of the row that begins a second word (-1: none), and
// whether a closing silence is spoken as the short pause after the last
// phone, which then does not end its word.
struct Utterance {
  std::vector<int> rows;
  int stressed = -1;
  int second_word = -1;
  bool closing_pause = false;
};

// The synthesiser's mnemonics of a row (its first column cut at blanks).
std::vector<std::string> mnemonics(const festvox::LabelRow& row);

// The sample at which each expected phoneme begins, into *starts; false
// when the events (the spoken ones, without the pauses around them) do
// not name the expected phonemes in order. first_phoneme: the index of
// each row's first phoneme. A link before the first phoneme of a row
// other than the first is the transition into that row, which begins at
// the link's middle.
bool locate_phonemes(const std::vector<PhonemeEvent>& events, const std::vector<std::string>& expected,
                     const std::vector<size_t>& first_phoneme, std::vector<int>* starts);

// Speaks the utterance and locates its rows. False with what was heard
// instead when the events do not name the requested phonemes in order
// (the library merged, split or replaced one; a link between two phones
// is no change), or with the reason when the audio cannot be converted.
bool record(EspeakSession& session, const festvox::LabelTable& table, const Utterance& utterance, Recording* out,
            std::string* problem);

}  // namespace kvx::espvoice
