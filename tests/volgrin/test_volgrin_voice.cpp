// Every phoneme the Russian module sends reaches a phone of the voice that
// speaks it: a Russian text runs through rppr and volgrin, and then through
// the unit matcher appr on the synthetic test voice with its rule file
// (data/tst_ru.rgl); each phoneme comes out of appr as one phone of the
// voice's dictionary. Then Russian text speaks through the server on it:
// not silence, and as long as the phonemes and pauses the module gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"
#include "tests/tools/support/spoken_text.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

const char* const kVoiceLine = "rutst16 ru - M 0 0 0 0 0 100 regr tst_ru.rgl voices/tst16/tst16.dsc LIN";

// A text with the module's codes: stressed and reduced vowels, vowels after
// soft consonants, soft and hard consonants, hushing sounds, affricates,
// voiced affricates, numbers, questions and an exclamation (UTF-8).
const char kText[] =
    "\u041C\u0430\u043C\u0430 \u0447\u0438\u0442\u0430\u0435\u0442 \u043A\u043D\u0438\u0433\u0443, \u0430 \u043F\u0430\u043F\u0430 \u0441\u043C\u043E\u0442\u0440\u0438\u0442 \u0432 \u043E\u043A\u043D\u043E. \u0421\u043A\u043E\u043B\u044C\u043A\u043E \u0441\u0442\u043E\u0438\u0442 \u044D\u0442\u043E\u0442 \u043D\u043E\u0432\u044B\u0439 \u0441\u0442\u043E\u043B? \u0414\u0435\u0442\u0438 \u0435\u0434\u044F\u0442 \u043C\u044F\u0441\u043E \u0438 \u043F\u044C\u044E\u0442 \u0447\u0430\u0439. "
    "\u0412 \u0433\u043E\u0440\u043E\u0434\u0435 21 \u0448\u043A\u043E\u043B\u0430 \u0438 5 \u0442\u0435\u0430\u0442\u0440\u043E\u0432! \u041E\u0442\u0435\u0446 \u0434\u043E\u0447\u044C \u0432\u0435\u0437\u0451\u0442 \u0434\u043E\u043C\u043E\u0439, \u0433\u0434\u0435 \u0449\u0438 \u0438 \u0441\u0447\u0430\u0441\u0442\u044C\u0435. \u0425\u043E\u0440\u043E\u0448\u0430\u044F \u0436\u0438\u0437\u043D\u044C \u0443 \u043D\u0430\u0441, "
    "\u044E\u043D\u044B\u0439 \u0434\u0440\u0443\u0433; \u0432\u0441\u0451 \u044F\u0441\u043D\u043E. \u0401\u0436\u0438\u043A \u0448\u0451\u043B \u043A \u043E\u0437\u0435\u0440\u0443, \u0443\u0447\u0438\u0442\u044C\u0441\u044F \u043F\u043B\u0430\u0432\u0430\u0442\u044C. \u0412\u043E\u043A\u0437\u0430\u043B \u043D\u0430\u0445\u043E\u0434\u0438\u0442\u0441\u044F \u0442\u0430\u043C. \u041D\u0430 \u043F\u043E\u043B\u0435 \u043C\u043E\u043B\u043E\u043A\u043E.\n";

std::string cp1251(const std::string& utf8) {
  std::string out;
  ucs_utf8_to_cp1251(utf8, &out);
  return out;
}

// The labels of the phoneme items of the named process (pauses left out),
// and their milliseconds (pauses and silences included).
std::vector<std::string> phonemes(const kvx::test::TempDir& dir, const std::string& process, int* ms = nullptr) {
  const kvx::test::ProgramResult r = kvx::test::run_program(
      KVX_SYCRUN, {"-v", dir.file("voix.dsc"), "-c", dir.file("canaux.dsc"), "-p", process, "-i",
                   dir.write("in.txt", cp1251(kText)), "-o", dir.file("items.txt"), "-e", dir.file("sycrun.log"),
                   "-r", dir.file("rsrc.dsc")});
  EXPECT_EQ(r.exit_status, 0) << dir.read("sycrun.log");
  std::vector<std::string> labels;
  std::istringstream items(dir.read("items.txt"));
  for (std::string line; std::getline(items, line);) {
    std::istringstream words(line);
    std::string kind;
    std::string label;
    if (!(words >> kind)) continue;
    if (kind == "SYC_SIL" && ms != nullptr) *ms += std::atoi(line.c_str() + line.find_first_of("0123456789"));
    if (kind != "SYC_PHO" || !(words >> label)) continue;
    for (size_t at = line.find(']'); ms != nullptr && at != std::string::npos; at = line.find(']', at + 1)) {
      if (line.find('[', at) != std::string::npos) *ms += std::atoi(line.c_str() + at + 1);
    }
    if (label != "#" && label != "sl") labels.push_back(label);
  }
  return labels;
}

void write_engine_files(const kvx::test::TempDir& dir) {
  ASSERT_TRUE(kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok());
  fs::copy_file(KVX_TEST_DATA_DIR "/tst_ru.rgl", dir.file("tst_ru.rgl"));
  dir.write("voix.dsc", std::string(kVoiceLine) + "\n");
  dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: " + dir.path().string() + "\nSyc.Synthe.V1.RglDir: " +
                            dir.path().string() + "\n" + kvx::test::read_file(KVX_VOLGRIN_DATA "/rsrc.dsc"));
  std::string channels;
  for (const char* process : {"russian", "matched"}) {
    channels += std::string("PROCES ") + process +
                "\nIN\nmdl predoc ini\ni/o plain\nvox rutst16\nprm -c i\nSYN\nmdl rppr volgrin" +
                (process == std::string("matched") ? " appr" : "") + "\nvox rutst16\nOUT\nmdl null\ni/o plain\nvox rutst16\n";
  }
  channels +=
      "PROCES speech\nIN\nmdl wininput\ni/o null\nvox rutst16\nSYN\nmdl predoc ini rppr volgrin appr rgl tds\nvox "
      "rutst16\nOUT\nmdl waveout\ni/o null\nvox rutst16\nprm -n 16000 -k l\n";
  dir.write("canaux.dsc", channels);
  fs::create_directories(dir.file("out"));
}

TEST(VolgrinVoice, EveryPhonemeReachesAPhoneOfTheSyntheticVoice) {
  kvx::test::TempDir dir;
  write_engine_files(dir);
  std::set<std::string> phones;
  for (const kvx::voicekit::Phone& p : kvx::voicekit::synth_voice().dictionary.phones) phones.insert(p.label);
  const std::vector<std::string> russian = phonemes(dir, "russian");
  ASSERT_GT(russian.size(), 100u) << dir.read("sycrun.log");
  const std::set<std::string> said(russian.begin(), russian.end());
  for (const char* code : {"a0", "a1", "a3", "a4", "A0", "e0", "E4", "i0", "i1", "i4", "y0", "y4", "o0", "u0", "u1",
                           "t'", "sc", "ch", "zh", "sh", "c", "x"}) {
    EXPECT_TRUE(said.count(code)) << "the text lacks " << code;
  }
  const std::vector<std::string> matched = phonemes(dir, "matched");
  ASSERT_EQ(matched.size(), russian.size()) << "a phoneme was lost or became a silence\n" << dir.read("sycrun.log");
  for (size_t i = 0; i < matched.size(); ++i) {
    EXPECT_TRUE(phones.count(matched[i])) << russian[i] << " became " << matched[i];
  }
}

TEST(VolgrinVoice, RussianTextSpeaksOnTheSyntheticVoice) {
  kvx::test::TempDir dir;
  write_engine_files(dir);
  int want_ms = 0;
  phonemes(dir, "russian", &want_ms);
  ASSERT_GT(want_ms, 1000);
  dir.write("text.txt", cp1251(kText));
  const std::vector<int16_t> samples = kvx::test::speak_text_file(
      KVX_SERVER, KVX_WAVEGEN, dir, "rutst16", "-r rsrc.dsc -v voix.dsc -c canaux.dsc -p speech -e out/engine.log");
  ASSERT_FALSE(samples.empty()) << dir.read("out/engine.log");
  const double ms = kvx::test::samples_ms(samples);
  EXPECT_GE(ms, want_ms * 0.9) << dir.read("out/engine.log");
  EXPECT_LE(ms, want_ms * 1.1) << dir.read("out/engine.log");
  EXPECT_GT(kvx::test::loud_samples(samples), 1000);
}

}  // namespace
