/*
 * Turns lists of synthetic phones into a small corpus on disk: a wave, a label file and a pitch
 * mark track for each utterance. write_corpus drives the rest. Samples, labels and marks each come
 * from a walk over the same phone list that adds up sample counts from zero, so a sample index
 * means the same instant in the three files. Labels and tracks hold that index in seconds, divided
 * by kCorpusRate, the rate write_corpus also gives the waves.
 */
#include "tests/tools/festvox/corpus_builder.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "tests/bench/temp_dir.h"
#include "tests/tools/festvox/group_builder.h"

namespace kvx::festvox::test {

namespace {

int step_of(const TestPhone& p) { return p.voiced ? kVoicedPeriod : kUnvoicedStep; }

void put_le(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

TestPhone voiced(const std::string& name, int samples, int amplitude) { return {name, samples, true, amplitude}; }
TestPhone unvoiced(const std::string& name, int samples, int amplitude) { return {name, samples, false, amplitude}; }

std::vector<int16_t> utterance_samples(const TestUtterance& u) {
  std::vector<int16_t> out;
  // The seed is fixed, so an utterance gives the same samples at each call; the state runs on from
  // phone to phone, so two unvoiced phones don't repeat the same noise.
  uint32_t noise = 12345;
  for (const TestPhone& p : u.phones) {
    for (int n = 0; n < p.samples; ++n) {
      double x = 0;
      if (p.voiced) {
        // n restarts at zero in each phone, so a period begins exactly where utterance_marks puts
        // a mark.
        const double phase = 2 * std::numbers::pi * (n % kVoicedPeriod) / kVoicedPeriod;
        x = p.amplitude * (0.6 * std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
      } else {
        noise = noise * 1664525u + 1013904223u;
        x = p.amplitude * (static_cast<double>(noise >> 8) / (1u << 24) * 2.0 - 1.0);
      }
      out.push_back(static_cast<int16_t>(std::lround(x)));
    }
  }
  return out;
}

std::vector<int> utterance_marks(const TestUtterance& u) {
  std::vector<int> marks;
  int start = 0;
  for (const TestPhone& p : u.phones) {
    // Voiced 256 then unvoiced 320 samples give the marks 0, 128, 256 and 416; the end, 576, gets
    // none.
    for (int at = 0; at < p.samples; at += step_of(p)) marks.push_back(start + at);
    start += p.samples;
  }
  return marks;
}

std::string wave_bytes(const std::vector<int16_t>& samples, int rate) {
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36.
  put_le(&out, 36 + data, 4);
  out += "WAVEfmt ";
  put_le(&out, 16, 4);
  put_le(&out, 1, 2);   // PCM
  put_le(&out, 1, 2);   // one channel
  put_le(&out, static_cast<uint32_t>(rate), 4);
  put_le(&out, static_cast<uint32_t>(rate * 2), 4);
  put_le(&out, 2, 2);
  put_le(&out, 16, 2);
  out += "data";
  put_le(&out, data, 4);
  for (int16_t x : samples) put_le(&out, static_cast<uint16_t>(x), 2);
  return out;
}

std::string label_text(const TestUtterance& u) {
  std::string out = "#\n";
  int end = 0;
  for (const TestPhone& p : u.phones) {
    end += p.samples;
    char line[64];
    std::snprintf(line, sizeof line, "%.5f 125 %s\n", static_cast<double>(end) / kCorpusRate, p.name.c_str());
    out += line;
  }
  return out;
}

std::string mark_track(const std::vector<int>& marks) {
  TestDiphone track;
  for (int m : marks) {
    track.times.push_back(static_cast<double>(m) / kCorpusRate);
    track.coefs.push_back({0.0f});
  }
  return track_bytes(track);
}

void write_corpus(const std::string& folder, const std::vector<TestUtterance>& utterances) {
  for (const char* sub : {"wav", "lab", "mcep"}) std::filesystem::create_directories(folder + "/" + sub);
  for (const TestUtterance& u : utterances) {
    kvx::test::write_file(folder + "/wav/" + u.name + ".wav", wave_bytes(utterance_samples(u)));
    kvx::test::write_file(folder + "/lab/" + u.name + ".lab", label_text(u));
    kvx::test::write_file(folder + "/mcep/" + u.name + ".mcep", mark_track(utterance_marks(u)));
  }
}

}  // namespace kvx::festvox::test
