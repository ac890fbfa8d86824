// End to end: sycrun runs appr on the synthetic test voice (the folder's
// own voice table, channel description and resource file), plain phoneme
// lines in, item lines out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/tools/support/test_voice.h"

namespace {

namespace voicekit = kvx::voicekit;
using kvx::test::TempDir;

std::string replace_first(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class ApprRun {
 public:
  // The test voice with its second voice, a-m left out; appr alone in the
  // engine chain, writing item lines. channel_voices replaces the voices
  // of the engine's channel.
  explicit ApprRun(const std::string& channel_voices = "") {
    m_options.second_voice = true;
    m_options.gaps = {{"a", "m"}};
    voicekit::WriteOptions write;
    write.engine_chain = "appr";
    m_voice = kvx::test::write_test_voice(m_dir, m_options, write);
    std::string channels = replace_first(m_dir.read("voice/canaux.dsc"), "i/o syc", "i/o plain");
    if (!channel_voices.empty()) channels = replace_first(channels, "vox tst16 +", channel_voices);
    m_dir.write("voice/canaux.dsc", channels);
  }

  bool ok() const { return m_voice.ok(); }
  std::string report() const { return m_voice.report.text(); }

  // Runs sycrun on the phoneme lines; the item lines it wrote.
  std::vector<std::string> run(const std::string& phonemes) {
    const std::string in = m_dir.write("phonemes.txt", phonemes);
    const kvx::test::ProgramResult r =
        kvx::test::run_program(KVX_SYCRUN, m_voice.engine_args(in, m_dir.file("items.txt"), m_dir.file("engine.log")),
                               {}, std::chrono::seconds(60));
    EXPECT_EQ(r.exit_status, 0) << log();
    std::vector<std::string> lines;
    std::istringstream items(m_dir.read("items.txt"));
    for (std::string line; std::getline(items, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
    }
    return lines;
  }
  std::string log() const { return m_dir.read("engine.log"); }

  // The SYC_UAC_ID line of the diphone a-b: offsets (unit - 1) x 2112 and
  // unit x 2112, the unit numbered as the writer placed it.
  std::string diphone(const char* a, const char* b) const {
    const voicekit::Dictionary d = voicekit::synth_voice(m_options).dictionary;
    const int unit = d.cell(index(d, a), index(d, b)) + 1;
    return uac((unit - 1) * 2112, unit * 2112);
  }
  static std::string uac(int first, int second) {
    char line[80];
    std::snprintf(line, sizeof line, "SYC_UAC_ID        #%5d %5d / 0", first, second);
    return line;
  }

 private:
  static int index(const voicekit::Dictionary& d, const char* label) {
    for (size_t i = 0; i < d.phones.size(); ++i)
      if (d.phones[i].label == label) return static_cast<int>(i);
    return -1;
  }

  TempDir m_dir;
  voicekit::SynthOptions m_options;
  voicekit::WrittenVoice m_voice;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(ApprSycrun, PhonemesBecomeUnitsAcrossAVoiceSwitch) {
  ApprRun run;
  ASSERT_TRUE(run.ok()) << run.report();
  const std::vector<std::string> out = run.run(
      "SYC_PHO a 100 0 20 100 0\nSYC_PHO m 100 0 20 100 0\nSYC_PHO i 100 0 20 100 0\n"
      "SYC_VOX tstb16\nSYC_PHO u 100 0 20 100 0\n");
  const std::vector<std::string> expected = {
      "SYC_VOX          tst16",
      "SYC_C_UAC        UAC V1",
      "SYC_PHO          sl",
      run.diphone("sl", "a"),
      "SYC_PHO          a  [100,0]  20 [100,0]",
      ApprRun::uac(0, 2112),  // a-m is missing: the first unit of the table, silence-silence
      "SYC_PHO          m  [100,0]  20 [100,0]",
      run.diphone("m", "i"),
      "SYC_PHO          i  [100,0]  20 [100,0]",
      run.diphone("i", "sl"),
      "SYC_PHO          sl",
      "SYC_VOX          tstb16",
      "SYC_VOX          tstb16",
      "SYC_C_UAC        UAC V1",
      "SYC_PHO          sl",
      run.diphone("sl", "u"),
      "SYC_PHO          u  [100,0]  20 [100,0]",
      run.diphone("u", "sl"),
      "SYC_PHO          sl",
      "SYC_FIN          STREAM",
  };
  EXPECT_EQ(joined(out), joined(expected)) << run.log();
}

TEST(ApprSycrun, VoiceTheChannelMayNotUsePassesPhonemesThrough) {
  ApprRun run("vox tst16");
  ASSERT_TRUE(run.ok()) << run.report();
  const std::vector<std::string> out = run.run("SYC_VOX tstb16\nSYC_PHO a 100 0 20 100 0\n");
  const std::vector<std::string> expected = {
      "SYC_VOX          tst16",
      "SYC_C_UAC        UAC V1",
      "SYC_VOX          tstb16",
      "SYC_PHO          a  [100,0]  20 [100,0]",
      "SYC_FIN          STREAM",
  };
  EXPECT_EQ(joined(out), joined(expected)) << run.log();
}

}  // namespace
