// One carrier spoken and located: the phones of the phone table that were
// asked for, each with the stretch of samples (at the voice's rate) that
// the synthesiser's phoneme events give it.
//
// A phone of the table may stand for several of the synthesiser's
// phonemes (a diphthong, a glottal stop before a vowel): it spans them
// all. The silence phone is never spoken: a carrier that starts or ends
// with it begins or ends the utterance there, and the silence it spans is
// the utterance's own lead-in or tail, lengthened with zeros.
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

// The synthesiser's mnemonics of a row (its first column cut at blanks).
std::vector<std::string> mnemonics(const festvox::LabelRow& row);

// Speaks the rows (row 0, the silence, only first or last), with the
// stress mark before the row at index stressed (none when -1), and locates
// them. False with what was heard instead when the events do not name the
// requested phonemes in order (the library merged, split or replaced
// one), or with the reason when the audio cannot be converted.
bool record(EspeakSession& session, const festvox::LabelTable& table, const std::vector<int>& rows, int stressed,
            Recording* out, std::string* problem);

}  // namespace kvx::espvoice
