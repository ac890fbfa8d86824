// The real databases, when their Debian packages are in the download cache
// (scripts/voices.sh puts them there; skipped otherwise): kal16 and ita16
// convert with the checked-in label tables, leaving no diphone out, and
// check out; their demo texts pass predoc and appr, every diphone found;
// behind the speech server, with the demo's configuration, wavegen gets
// from those texts non-silent 16 kHz speech whose F0 lies in 70-200 Hz and
// whose length is that of the \proso durations within 10 % (skipped while
// a module of the demo's channel is not in the engine).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/vox.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tests/tools/support/client_config.h"
#include "tests/tools/support/process.h"
#include "tests/tools/support/test_server.h"
#include "tests/tools/support/wave_reader.h"
#include "tools/festvox/convert.h"
#include "tools/voicekit/writer.h"

namespace kvx::festvox {
namespace {

namespace fs = std::filesystem;

const std::string kSource = KVX_SOURCE_DIR;
constexpr const char* kDpkgDeb = "/usr/bin/dpkg-deb";
constexpr int kRate = 16000;

struct SmokeVoice {
  const char* name;
  const char* package;
  const char* group;   // inside the package
  const char* table;
  const char* language;
};

const SmokeVoice kVoices[] = {
    {"kal16", "festvox-kallpc16k", "usr/share/festival/voices/english/kal_diphone/group/kallpc16k.group",
     "kal_phones.csv", "en.USA"},
    {"ita16", "festvox-itapc16k", "usr/share/festival/voices/italian/pc_diphone/group/pc_diphone.group",
     "ita_phones.csv", "it"},
};

// The newest cached .deb of a package, or "".
std::string cached_deb(const std::string& package) {
  const char* moved = std::getenv("KORVEX_DEB_CACHE");
  const fs::path cache = moved != nullptr && *moved != '\0' ? fs::path(moved) : fs::path(kSource) / "cache/debs";
  std::string best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(cache, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(package + "_", 0) == 0 && entry.path().extension() == ".deb")
      best = std::max(best, entry.path().string());
  }
  return best;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The median F0 of the voiced 40 ms frames (normalised autocorrelation
// above 0.5 at a lag of 60-400 Hz), 0 when none is voiced.
double median_f0(const std::vector<int16_t>& s) {
  const size_t frame = kRate / 25;
  const size_t low = kRate / 400;
  const size_t high = kRate / 60;
  std::vector<double> f0;
  for (size_t start = 0; start + frame + high < s.size(); start += kRate / 100) {
    auto corr = [&](size_t lag) {
      double xy = 0, xx = 0, yy = 0;
      for (size_t n = start; n < start + frame; ++n) {
        xy += static_cast<double>(s[n]) * s[n + lag];
        xx += static_cast<double>(s[n]) * s[n];
        yy += static_cast<double>(s[n + lag]) * s[n + lag];
      }
      return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
    };
    size_t best = 0;
    double best_corr = 0.5;
    for (size_t lag = low; lag <= high; ++lag) {
      const double c = corr(lag);
      if (c > best_corr) {
        best_corr = c;
        best = lag;
      }
    }
    if (best != 0) f0.push_back(static_cast<double>(kRate) / best);
  }
  if (f0.empty()) return 0;
  std::nth_element(f0.begin(), f0.begin() + static_cast<long>(f0.size() / 2), f0.end());
  return f0[f0.size() / 2];
}

class FestvoxSmoke : public testing::TestWithParam<SmokeVoice> {};

TEST_P(FestvoxSmoke, ConvertsAndSpeaks) {
  const SmokeVoice& v = GetParam();
  const std::string deb = cached_deb(v.package);
  if (deb.empty()) GTEST_SKIP() << v.package << " is not in the download cache (scripts/voices.sh fetches it)";
  if (!fs::exists(kDpkgDeb)) GTEST_SKIP() << kDpkgDeb << " is missing";

  kvx::test::TempDir dir;
  const kvx::test::ProgramResult unpacked = kvx::test::run_program(kDpkgDeb, {"-x", deb, dir.file("package")});
  ASSERT_EQ(unpacked.exit_status, 0) << deb;
  GroupFile group;
  std::string error;
  ASSERT_TRUE(group.open(slurp(dir.file(std::string("package/") + v.group)), &error)) << error;
  LabelTable table;
  std::ifstream table_in(kSource + "/tools/festvox/" + v.table);
  ASSERT_TRUE(table.read(table_in, &error)) << error;
  ConvertOptions options;
  options.name = v.name;
  options.language = v.language;
  Conversion c;
  ASSERT_TRUE(convert(group, table, options, &c, &error)) << error;
  EXPECT_TRUE(c.left_out.empty()) << c.left_out.size() << " diphones left out, the first " << c.left_out.front();
  EXPECT_EQ(c.rate, kRate);
  EXPECT_EQ(c.setup.dictionary.units.size(), group.entries().size());
  const voicekit::WrittenVoice voice = voicekit::write_voice(c.setup, dir.file(std::string("voices/") + v.name));
  ASSERT_TRUE(voice.ok()) << voice.report.text();

  // The demo text through predoc and appr: every phone found, every diphone
  // its own unit.
  fs::copy_file(kSource + "/demo/voix.dsc", dir.file("voix.dsc"));
  const std::string text = slurp(kSource + "/demo/text/" + v.name + ".txt");
  const test::ChainRun chain = test::run_demo_chain(dir, v.name, text);
  ASSERT_TRUE(chain.started) << chain.log;
  test::expect_matched(chain, test::proso_codes(text, vox_language_code(v.language)), c.setup.dictionary);

  // Behind the server, as the demo runs it.
  for (const char* file : {"canaux.dsc", "rsrc.dsc"})
    fs::copy_file(kSource + "/demo/" + file, dir.file(file), fs::copy_options::overwrite_existing);
  fs::create_directories(dir.file("out"));
  dir.write("text.txt", text);
  kvx::test::TestServer server(dir);
  kvx::test::TestMode mode;
  mode.voice = v.name;
  mode.mode_file = kSource + "/demo/Data/" + v.name + ".inf";
  ASSERT_TRUE(server.start(KVX_SERVER, {mode})) << server.log();
  const kvx::test::ProgramResult spoken =
      kvx::test::run_program(KVX_WAVEGEN, {"text.txt", "out.wav", "-v", v.name, "-d", "0"},
                             kvx::test::client_setup(dir, server.port()));
  const std::string engine_log = dir.read(std::string("out/") + v.name + ".log");
  const size_t absent = engine_log.find("non disponible dans ce moteur");
  if (spoken.exit_status != 0 && absent != std::string::npos) {
    const size_t line = engine_log.rfind("Module", absent);
    GTEST_SKIP() << v.name << " converts and checks; it cannot speak yet: "
                 << engine_log.substr(line, engine_log.find('\n', absent) - line);
  }
  ASSERT_EQ(spoken.exit_status, 0) << engine_log << server.log();

  std::string why;
  const auto wave = kvx::test::read_wave_file(dir.file("out.wav"), &why);
  ASSERT_TRUE(wave.has_value()) << why;
  EXPECT_EQ(wave->samples_per_sec, static_cast<uint32_t>(kRate));
  ASSERT_EQ(wave->bits_per_sample, 16);
  std::vector<int16_t> samples;
  for (size_t i = 0; i + 1 < wave->data.size(); i += 2) samples.push_back(static_cast<int16_t>(kvx::get_le16(&wave->data[i])));
  double energy = 0;
  for (int16_t x : samples) energy += static_cast<double>(x) * x;
  ASSERT_FALSE(samples.empty());
  EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 300.0) << "the speech is (nearly) silent";
  const double f0 = median_f0(samples);
  EXPECT_GE(f0, 70.0);
  EXPECT_LE(f0, 200.0);
  const double ms = 1000.0 * static_cast<double>(samples.size()) / kRate;
  const double want = test::proso_ms(text);
  EXPECT_NEAR(ms, want, want / 10) << "the \\proso text asks for " << want << " ms";
}

INSTANTIATE_TEST_SUITE_P(Databases, FestvoxSmoke, testing::ValuesIn(kVoices),
                         [](const testing::TestParamInfo<SmokeVoice>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvx::festvox
