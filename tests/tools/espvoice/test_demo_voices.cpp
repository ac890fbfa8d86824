// The voices that the set-up generated from espeak-ng (scripts/voices.sh,
// into demo/voices) speak their demo texts as scripts/demo.sh has them do
// it: the demo's voice table, channel description, resource file and mode
// file behind the speech server, the text sent with wavegen. Each is
// voiced speech at the texts' flat 100 Hz (within 2 %), as long as the
// \proso durations say, and loud in the middle of every vowel, where two
// diphones join. A voice the set-up did not make is skipped,
// saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/appl/vox.h"
#include "tests/bench/temp_dir.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/support/spoken_text.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/festvox/label_table.h"

namespace kvx::espvoice {
namespace {

namespace fs = std::filesystem;

const std::string kSource = KVX_SOURCE_DIR;
constexpr int kRate = 16000;
constexpr double kTextF0 = 100.0;   // the demo texts' flat pitch

std::vector<int16_t> speak_demo_text(const std::string& voice, const kvx::test::TempDir& dir) {
  for (const char* file : {"voix.dsc", "canaux.dsc", "rsrc.dsc"})
    fs::copy_file(kSource + "/demo/" + file, dir.file(file), fs::copy_options::overwrite_existing);
  fs::create_directories(dir.file("voices"));
  fs::create_directories(dir.file("out"));
  fs::create_directory_symlink(kSource + "/demo/voices/" + voice, dir.file("voices/" + voice));
  dir.write("text.txt", festvox::test::file_text(kSource + "/demo/text/" + voice + ".txt"));
  kvx::test::TestServer server(dir);
  kvx::test::TestMode mode;
  mode.voice = voice;
  mode.mode_file = kSource + "/demo/Data/" + voice + ".inf";
  if (!server.start(KVX_SERVER, {mode})) {
    ADD_FAILURE() << server.log();
    return {};
  }
  const kvx::test::ProgramResult spoken = kvx::test::run_program(
      KVX_WAVEGEN, {"text.txt", "out.wav", "-v", voice, "-d", "0"}, kvx::test::client_setup(dir, server.port()));
  EXPECT_EQ(spoken.exit_status, 0) << dir.read("out/" + voice + ".log") << server.log();
  std::string why;
  const auto wave = kvx::test::read_wave_file(dir.file("out.wav"), &why);
  if (!wave.has_value()) {
    ADD_FAILURE() << why;
    return {};
  }
  EXPECT_EQ(wave->samples_per_sec, static_cast<unsigned>(kRate));
  std::vector<int16_t> samples(wave->data.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(wave->data[2 * i] | (wave->data[2 * i + 1] << 8));
  return samples;
}

// A phone of a \proso text and where it lies, in ms from the start.
struct TimedPhone {
  std::string code;
  double start = 0;
  double end = 0;
};

bool is_number(const std::string& t) { return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos; }

// The phones of the \proso blocks, one after another (pauses between).
std::vector<TimedPhone> timed_phones(const std::string& text, int language) {
  const std::vector<std::string> codes = festvox::test::proso_codes(text, language);
  std::vector<TimedPhone> out;
  double at = 0;
  std::istringstream in(text);
  for (std::string t; in >> t;) {
    if (t.rfind("\\proso{", 0) == 0) t = t.substr(7);
    if (!t.empty() && t.back() == '}') t.pop_back();
    if (t == "sil") {
      in >> t;
      at += std::stoi(t);
      continue;
    }
    if (is_number(t) || t.empty()) continue;
    // label F 0 (d F 0)...: the durations are every third number from the
    // fourth.
    TimedPhone p;
    p.code = out.size() < codes.size() ? codes[out.size()] : "";
    p.start = at;
    std::string f, zero, d;
    in >> f >> zero;
    while (in.peek() == ' ' && (in >> std::ws, std::isdigit(in.peek()))) {
      in >> d >> f >> zero;
      at += std::stoi(d);
    }
    p.end = at;
    out.push_back(p);
  }
  return out;
}

std::set<std::string> vowels_of(const std::string& table_file) {
  festvox::LabelFormat format;
  format.source = "espeak";
  format.unique_sources = false;
  format.voice_labels = true;
  festvox::LabelTable table(format);
  std::ifstream in(kSource + "/tools/espvoice/" + table_file);
  std::string error;
  EXPECT_TRUE(table.read(in, &error)) << error;
  std::set<std::string> vowels;
  for (const festvox::LabelRow& row : table.rows())
    if (row.phone.type == PHONE_TYPE_VOWEL) vowels.insert(row.phone.label);
  return vowels;
}

double rms(const std::vector<int16_t>& x, size_t from, size_t to) {
  double e = 0;
  to = std::min(to, x.size());
  if (from >= to) return 0;
  for (size_t i = from; i < to; ++i) e += static_cast<double>(x[i]) * x[i];
  return std::sqrt(e / static_cast<double>(to - from));
}

struct Generated {
  const char* voice;
  const char* language;
  const char* table;
};

void PrintTo(const Generated& g, std::ostream* os) { *os << g.voice; }

class GeneratedVoice : public testing::TestWithParam<Generated> {};

TEST_P(GeneratedVoice, SpeaksItsTextAtTheFlatPitch) {
  const std::string voice = GetParam().voice;
  if (!fs::exists(kSource + "/demo/voices/" + voice + "/" + voice + ".dsc"))
    GTEST_SKIP() << voice << " is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
  kvx::test::TempDir dir;
  diphone_test::Wave speech;
  speech.rate = kRate;
  speech.samples = speak_demo_text(voice, dir);
  ASSERT_FALSE(speech.samples.empty());

  std::vector<double> f0 = diphone_test::voiced_f0(speech, 0, speech.samples.size(), kRate / 25, kRate / 100);
  ASSERT_GT(f0.size(), 20u) << "hardly a voiced frame";
  std::sort(f0.begin(), f0.end());
  EXPECT_NEAR(f0[f0.size() / 2], kTextF0, kTextF0 * 0.02) << "the median F0";
  const auto near = std::count_if(f0.begin(), f0.end(), [](double f) { return std::abs(f - kTextF0) <= kTextF0 * 0.02; });
  EXPECT_GE(static_cast<double>(near), 0.8 * static_cast<double>(f0.size())) << near << " of " << f0.size()
                                                                               << " voiced frames within 2 %";

  const std::string text = festvox::test::file_text(kSource + "/demo/text/" + voice + ".txt");
  const double ms = 1000.0 * static_cast<double>(speech.samples.size()) / kRate;
  const double want = festvox::test::proso_ms(text);
  EXPECT_NEAR(ms, want, want / 10) << "the \\proso text asks for " << want << " ms";

  // Every vowel is cut in its middle, where two diphones join: the 20 ms
  // there are loud.
  double loudest = 0;
  for (size_t i = 0; i + kRate / 50 < speech.samples.size(); i += kRate / 100)
    loudest = std::max(loudest, rms(speech.samples, i, i + kRate / 50));
  const std::set<std::string> vowels = vowels_of(GetParam().table);
  size_t joins = 0;
  for (const TimedPhone& p : timed_phones(text, vox_language_code(GetParam().language))) {
    if (!vowels.count(p.code)) continue;
    ++joins;
    const size_t middle = static_cast<size_t>((p.start + p.end) / 2 * kRate / 1000);
    EXPECT_GT(rms(speech.samples, middle - kRate / 100, middle + kRate / 100), loudest / 10)
        << "the join inside " << p.code << " at " << (p.start + p.end) / 2 << " ms is (nearly) silent";
  }
  EXPECT_GT(joins, 5u);
}

INSTANTIATE_TEST_SUITE_P(Demo, GeneratedVoice,
                         testing::Values(Generated{"fra16", "fr", "fr_phones.csv"}, Generated{"deu16", "de", "de_phones.csv"},
                                         Generated{"nld16", "du", "nl_phones.csv"},
                                         Generated{"bra16", "br", "pt_phones.csv"},
                                         Generated{"spa16", "es", "es_phones.csv"},
                                         Generated{"pol16", "pl", "pl_phones.csv"}),
                         [](const testing::TestParamInfo<Generated>& info) { return std::string(info.param.voice); });

}  // namespace
}  // namespace kvx::espvoice
