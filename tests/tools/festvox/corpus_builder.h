// Tiny recorded corpora written by the tests: utterances of synthetic
// phones with known pitch marks. A voiced phone is a periodic wave whose
// periods start on its marks; an unvoiced one (and the pause) is noise
// marked every 10 ms. Lengths are whole periods (voiced) or whole 10 ms
// steps, so that every phone starts on a mark. Each utterance becomes
// wav/NAME.wav (16 kHz), lab/NAME.lab and mcep/NAME.mcep (a track whose
// frame times are the marks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvx::festvox::test {

inline constexpr int kCorpusRate = 16000;
inline constexpr int kUnvoicedStep = 160;
inline constexpr int kVoicedPeriod = 128;   // 125 Hz

struct TestPhone {
  std::string name;
  int samples = 0;
  bool voiced = false;
  int amplitude = 8000;   // peak (voiced) or noise level
};

struct TestUtterance {
  std::string name;
  std::vector<TestPhone> phones;
};

// A voiced phone of the given length and an unvoiced one.
TestPhone voiced(const std::string& name, int samples, int amplitude = 8000);
TestPhone unvoiced(const std::string& name, int samples, int amplitude = 3000);

// The utterance's samples and marks.
std::vector<int16_t> utterance_samples(const TestUtterance& u);
std::vector<int> utterance_marks(const TestUtterance& u);

// The three files of an utterance.
std::string wave_bytes(const std::vector<int16_t>& samples, int rate = kCorpusRate);
std::string label_text(const TestUtterance& u);
std::string mark_track(const std::vector<int>& marks);

// Writes the utterances into folder/wav, lab and mcep.
void write_corpus(const std::string& folder, const std::vector<TestUtterance>& utterances);

}  // namespace kvx::festvox::test
