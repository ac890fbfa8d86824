// Prosody end to end: phoneme files with pitch targets and durations go
// through sycrun (appr, rgl and tds) on the synthetic voice (100 Hz, exact
// marks, silent silence units); the speech of the item file it writes,
// turned into a WAVE and read back, is measured with an autocorrelation
// pitch meter and by the length of its stretches. Speed items, which a
// plain line cannot carry, and the dictionary variants go through the
// same engine entry in process.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "tests/bench/process.h"
#include "tests/tools/support/test_voice.h"
#include "tests/tools/support/wave_reader.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/voicekit/synth.h"

namespace {

using diphone_test::DiphoneRun;
using diphone_test::Item;
using diphone_test::pho;
using diphone_test::value_item;
using diphone_test::Wave;

constexpr int kRate = 16000;
constexpr int kFrame = 640;  // 40 ms
constexpr int kHop = 320;
constexpr int kPhonemeMs = 120;
constexpr int kPause = 300;
const char* const kVoiced[] = {"a", "m", "i", "u"};

// One chunk of a phoneme file: the four voiced phonemes, each one segment
// of kPhonemeMs at a flat pitch (0: no prosody at all), then a pause.
std::string flat_lines(int f0) {
  std::string lines;
  for (const char* ph : kVoiced) {
    lines += "SYC_PHO " + std::string(ph);
    if (f0 > 0) lines += " " + std::to_string(f0) + " 0 " + std::to_string(kPhonemeMs) + " " + std::to_string(f0) + " 0";
    lines += "\n";
  }
  return lines + "SYC_SIL " + std::to_string(kPause) + "\n";
}

// The same chunk as items.
void flat_chunk(std::vector<Item>* in, int f0) {
  for (const char* ph : kVoiced) in->push_back(f0 > 0 ? pho(ph, f0, {{kPhonemeMs, 0}}) : pho(ph, 100));
  in->push_back(value_item(SYC_SIL, kPause));
}

Item speed(int percent) { return value_item(SYC_PARAM, (SET_VITESSE << 16) | percent); }

// The speech of an item file, through a WAVE file.
Wave through_wave(const std::vector<Item>& items, const std::string& path) {
  EXPECT_TRUE(diphone_test::write_wave(path, diphone_test::items_to_wave(items)));
  std::string error;
  const auto file = kvx::test::read_wave_file(path, &error);
  EXPECT_TRUE(file.has_value()) << error;
  Wave wave;
  if (!file) return wave;
  EXPECT_EQ(file->bits_per_sample, 16);
  wave.rate = static_cast<int>(file->samples_per_sec);
  for (size_t i = 0; i + 1 < file->data.size(); i += 2) wave.samples.push_back(kvx::get_le16s(&file->data[i]));
  return wave;
}

// sycrun on a plain phoneme file.
Wave speak(const std::string& phonemes) {
  kvx::test::TempDir dir;
  const auto voice = kvx::test::write_test_voice(dir);
  EXPECT_TRUE(voice.ok()) << voice.report.text();
  const std::string in = dir.write("phonemes.txt", phonemes);
  const auto result = kvx::test::run_program(KVX_SYCRUN, voice.engine_args(in, dir.file("out.items"), dir.file("log")),
                                             {}, std::chrono::seconds(60));
  EXPECT_EQ(result.exit_status, 0) << dir.read("log");
  return through_wave(diphone_test::read_item_file(dir.file("out.items")), dir.file("speech.wav"));
}

// The engine in process on an item file (items a plain line cannot carry).
Wave speak(const std::vector<Item>& in, const kvx::voicekit::SynthOptions& voice = {},
           const std::string& options = "") {
  DiphoneRun run(kvx::voicekit::synth_voice(voice), "appr rgl tds", options);
  EXPECT_TRUE(run.voice().ok()) << run.voice().report.text();
  EXPECT_EQ(run.run(in), 0) << run.log();
  return through_wave(run.output(), run.dir().file("speech.wav"));
}

std::vector<std::pair<size_t, size_t>> chunks(const Wave& wave) {
  return diphone_test::stretches(wave.samples, static_cast<size_t>(wave.rate / 10));
}

TEST(ProsodyEndToEnd, FlatTargetsMeasureWithinTwoPercent) {
  const int targets[] = {80, 100, 150, 200};
  std::string lines;
  for (int f0 : targets) lines += flat_lines(f0);
  const Wave wave = speak(lines + "SYC_FLUSH\n");
  ASSERT_EQ(wave.rate, kRate);
  const auto parts = chunks(wave);
  ASSERT_EQ(parts.size(), std::size(targets));
  for (size_t c = 0; c < parts.size(); ++c) {
    const std::vector<double> f0 = diphone_test::voiced_f0(wave, parts[c].first, parts[c].second, kFrame, kHop);
    ASSERT_GE(f0.size(), 15u) << targets[c];
    for (double f : f0) EXPECT_NEAR(f, targets[c], 0.02 * targets[c]) << "chunk " << targets[c];
  }
}

TEST(ProsodyEndToEnd, AGlideRisesMonotonicallyBetweenItsEnds) {
  std::string lines;
  for (int p = 100; p < 150; p += 10)
    lines += "SYC_PHO a " + std::to_string(p) + " 0 100 " + std::to_string(p + 10) + " 0\n";
  const Wave wave = speak(lines + "SYC_FLUSH\n");
  const auto parts = chunks(wave);
  ASSERT_EQ(parts.size(), 1u);
  const std::vector<double> f0 = diphone_test::voiced_f0(wave, parts[0].first, parts[0].second, kFrame, kHop);
  ASSERT_GE(f0.size(), 15u);
  for (size_t i = 1; i < f0.size(); ++i) EXPECT_GE(f0[i], f0[i - 1] * 0.995) << i;
  EXPECT_NEAR(f0.front(), 100, 5);
  EXPECT_NEAR(f0.back(), 150, 5);
  EXPECT_GT(f0.back() - f0.front(), 40);
}

TEST(ProsodyEndToEnd, StretchesLastTheSumOfTheirSegments) {
  struct Case {
    int speed;         // SET_VITESSE, 0: none
    double scale;      // of the durations
  } cases[] = {{0, 1.0}, {50, 2.0}, {200, 0.5}};
  for (const Case& c : cases) {
    std::vector<Item> in;
    if (c.speed != 0) in.push_back(speed(c.speed));
    flat_chunk(&in, 100);
    flat_chunk(&in, 200);
    in.push_back(value_item(SYC_FLUSH, 0));
    const Wave wave = speak(in);
    const auto parts = chunks(wave);
    ASSERT_EQ(parts.size(), 2u) << c.speed;
    const int pitches[] = {100, 200};
    for (size_t i = 0; i < parts.size(); ++i) {
      const double expected = std::size(kVoiced) * kPhonemeMs * c.scale * kRate / 1000.0;
      const double period = static_cast<double>(kRate) / pitches[i];
      EXPECT_NEAR(static_cast<double>(parts[i].second - parts[i].first), expected, std::size(kVoiced) * period)
          << "speed " << c.speed << " chunk " << i;
    }
  }
}

TEST(ProsodyEndToEnd, WithoutProsodyTheUnitsKeepTheirOwnPeriodsAndLengths) {
  const Wave wave = speak(flat_lines(0) + "SYC_FLUSH\n");
  const auto parts = chunks(wave);
  ASSERT_EQ(parts.size(), 1u);
  // Each phoneme is two half-phones of 50 ms.
  EXPECT_NEAR(static_cast<double>(parts[0].second - parts[0].first), std::size(kVoiced) * 100 * kRate / 1000.0,
              2 * kRate / 100.0);
  for (double f : diphone_test::voiced_f0(wave, parts[0].first, parts[0].second, kFrame, kHop))
    EXPECT_NEAR(f, 100, 2);
}

TEST(ProsodyEndToEnd, EveryCodingAndFormOfTheDictionarySpeaksTheSame) {
  using kvx::voicekit::Coding;
  struct Case {
    const char* name;
    kvx::voicekit::SynthOptions voice;
    const char* options;
  };
  auto variant = [](void (*set)(kvx::voicekit::SynthOptions*)) {
    kvx::voicekit::SynthOptions o;
    set(&o);
    return o;
  };
  const Case cases[] = {
      {"mu-law", variant([](auto* o) { o->coding = Coding::MuLaw; }), ""},
      {"a-law", variant([](auto* o) { o->coding = Coding::ALaw; }), ""},
      {"compressed", variant([](auto* o) { o->compressed = true; }), ""},
      {"three_parts", variant([](auto* o) { o->parts = 3; }), ""},
      {"three_parts_read_by_tds", variant([](auto* o) { o->parts = 3; }), "-C"},
      {"two_of_three_parts_by_tds", variant([](auto* o) { o->parts = 3; }), "-C 2"},
      {"8_khz", variant([](auto* o) { o->rate = 8000; }), ""},
      {"22_khz", variant([](auto* o) { o->rate = 22050; }), ""},
  };
  for (const Case& c : cases) {
    std::vector<Item> in;
    flat_chunk(&in, 150);
    in.push_back(value_item(SYC_FLUSH, 0));
    const Wave wave = speak(in, c.voice, c.options);
    const auto parts = chunks(wave);
    ASSERT_EQ(parts.size(), 1u) << c.name;
    const double expected = std::size(kVoiced) * kPhonemeMs * wave.rate / 1000.0;
    EXPECT_NEAR(static_cast<double>(parts[0].second - parts[0].first), expected,
                std::size(kVoiced) * wave.rate / 150.0)
        << c.name;
    const int frame = wave.rate / 25;
    const std::vector<double> f0 = diphone_test::voiced_f0(wave, parts[0].first, parts[0].second, frame, frame / 2);
    ASSERT_GE(f0.size(), 15u) << c.name;
    for (double f : f0) EXPECT_NEAR(f, 150, 3) << c.name;
  }
}

}  // namespace
