// Text spoken through the server by wavegen, for the tests that check a
// language engine's speech: the length its phonemes and pauses stand for,
// the samples of the WAVE file the client wrote, how many are loud, and
// whether the speech lasts as long as the engine's phonemes say.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/wave_reader.h"

namespace kvx::test {

// The labels of sycrun's SYC_PHO lines but the given pause labels; when ms
// is given, the durations that follow a pitch point with another after it
// ("SYC_PHO  kk [120,0]  80 [118,0] ...") and the SYC_SIL milliseconds are
// added to *ms.
inline std::vector<std::string> item_phoneme_labels(const std::string& items, const std::set<std::string>& pauses,
                                                    int* ms = nullptr) {
  std::vector<std::string> labels;
  std::istringstream in(items);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    std::string label;
    if (!(words >> kind)) continue;
    if (kind == "SYC_SIL" && ms != nullptr) *ms += std::atoi(line.c_str() + line.find_first_of("0123456789"));
    if (kind != "SYC_PHO" || !(words >> label)) continue;
    for (size_t at = line.find(']'); ms != nullptr && at != std::string::npos; at = line.find(']', at + 1)) {
      if (line.find('[', at) != std::string::npos) *ms += std::atoi(line.c_str() + at + 1);
    }
    if (pauses.count(label) == 0) labels.push_back(label);
  }
  return labels;
}

// The milliseconds of sycrun's item text: every segment duration of its
// SYC_PHO lines ("SYC_PHO   aa [ 91,0]  69 [117,0]  69 [113,0]": each
// duration follows a pitch point) and the milliseconds of its SYC_SIL
// lines ("SYC_SIL   480 ms").
inline int items_ms(const std::string& items) {
  int ms = 0;
  std::istringstream in(items);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("SYC_PHO ", 0) == 0) {
      for (size_t at = line.find(']'); at != std::string::npos; at = line.find(']', at + 1))
        ms += std::atoi(line.c_str() + at + 1);
    }
    if (line.rfind("SYC_SIL ", 0) == 0) ms += std::atoi(line.c_str() + 8);
  }
  return ms;
}

// The milliseconds the engine gives the text: sycrun (program sycrun) on
// the process "prosody" of dir's canaux.dsc, with its voix.dsc and
// rsrc.dsc.
inline int sycrun_text_ms(const char* sycrun, const TempDir& dir, const std::string& text) {
  const ProgramResult r =
      run_program(sycrun, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", "prosody", "-i",
                           dir.write("in.txt", text), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"),
                           "-r", dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  return items_ms(dir.read("items.txt"));
}

// wavegen (program wavegen) speaks dir/text.txt on the voice through a
// server (program server) of one mode started in dir with the command
// line; the samples of its 16-bit, 16 kHz WAVE file. A test failure and no
// samples when the server does not start, wavegen fails or the file is not
// 16-bit 16 kHz speech.
inline std::vector<int16_t> speak_text_file(const char* server_program, const char* wavegen, const TempDir& dir,
                                            const std::string& voice, const std::string& command_line) {
  TestServer server(dir);
  TestMode mode;
  mode.voice = voice;
  mode.command_line = command_line;
  if (!server.start(server_program, {mode})) {
    ADD_FAILURE() << server.log();
    return {};
  }
  const ProgramResult spoken =
      run_program(wavegen, {"text.txt", "out.wav", "-v", voice, "-d", "0"}, client_setup(dir, server.port()));
  EXPECT_EQ(spoken.exit_status, 0) << dir.read("out/engine.log") << server.log();
  std::string why;
  const auto wave = read_wave_file(dir.file("out.wav"), &why);
  if (!wave.has_value()) {
    ADD_FAILURE() << why;
    return {};
  }
  if (wave->bits_per_sample != 16 || wave->samples_per_sec != 16000u) {
    ADD_FAILURE() << "not 16-bit 16 kHz speech: " << wave->bits_per_sample << " bits, " << wave->samples_per_sec
                  << " Hz";
    return {};
  }
  std::vector<int16_t> samples(wave->data.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(wave->data[2 * i] | (wave->data[2 * i + 1] << 8));
  return samples;
}

// Milliseconds of 16 kHz samples.
inline double samples_ms(const std::vector<int16_t>& samples) {
  return 1000.0 * static_cast<double>(samples.size()) / 16000.0;
}

// Samples beyond +-1000: speech rather than silence or noise.
inline long loud_samples(const std::vector<int16_t>& samples) {
  return std::count_if(samples.begin(), samples.end(), [](int16_t s) { return s > 1000 || s < -1000; });
}

// The voice's mode with the command line speaks dir/text.txt (written
// here) through the server: its speech lasts as long as want_ms, within
// 5 % and up to edges_ms more for the silences a matcher puts around the
// sentences, and is not silence.
inline void expect_speech_lasts(const char* server_program, const char* wavegen, const TempDir& dir,
                                const std::string& voice, const std::string& command_line, const std::string& text,
                                int want_ms, int edges_ms) {
  dir.write("text.txt", text);
  const std::vector<int16_t> samples = speak_text_file(server_program, wavegen, dir, voice, command_line);
  ASSERT_FALSE(samples.empty());
  const double ms = samples_ms(samples);
  EXPECT_GE(ms, want_ms * 0.95) << dir.read("out/engine.log");
  EXPECT_LE(ms, want_ms * 1.05 + edges_ms) << dir.read("out/engine.log");
  EXPECT_GT(loud_samples(samples), 1000);
}

}  // namespace kvx::test
