// epro_bench [rounds]: words per second per core from text to SYC_PHO over
// the English benchmark text (tests/thamwick3/data/english_bench.txt), no
// synthesis, on the tests' lexicon (or the data root that
// KORVEX_BENCH_DATA_ROOT names). Each line adds one module of the chain
// (predoc and ini, then etkz, etag, enlp, exsc, epro), so the differences of
// the times give each module's share. The figure is the text's input words
// (blank-separated) divided by the CPU time of the thread that runs the
// engine, over the rounds; each round runs a fresh engine. The last line is
// the real-time factor with synthesis on the synthetic test voice (tst16,
// engtst16.rgl): the engine's CPU time through appr, rgl and tds (and the
// recorder that counts the samples) over the length of the speech.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/text_runs.h"
#include "tests/thamwick3/preproc/etkz_run.h"
#include "tests/thamwick3/prosody/english_data.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

// The seconds of 16 kHz speech in recorded signal items
// ("SYC_SIG          (4802 -> 0x...)": the payload's bytes).
double speech_seconds(const std::vector<std::string>& items) {
  double bytes = 0;
  for (const std::string& line : items) {
    if (line.rfind("SYC_SIG ", 0) == 0 && line.find('(') != std::string::npos) {
      bytes += std::atof(line.c_str() + line.find('(') + 1);
    }
  }
  return bytes / 2 / 16000;
}

// The real-time factor of the whole chain with synthesis on the synthetic
// test voice over the text.
int real_time_factor(const std::string& text, int rounds) {
  const kvx::test::TempDir voice;
  if (!kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), voice.file("tst16")).ok()) return 1;
  std::filesystem::copy_file(KVX_TEST_DATA_DIR "/engtst16.rgl", voice.file("engtst16.rgl"));
  const std::string table =
      "ent16 en.USA - M 0 0 0 0 0 100 - " + voice.file("engtst16.rgl") + " " + voice.file("tst16/tst16.dsc") + " LIN\n";
  const kvx::test::ChainSetup setup{.modules = "predoc ini",
                                    .voice = "ent16",
                                    .options = "-c i",
                                    .synthesis = "abrev except etkz etag enlp exsc epro appr rgl tds kvxrec",
                                    .voices = table.c_str()};
  double speech = 0;
  double seconds = 0;
  for (int r = 0; r < rounds; ++r) {
    kvx::test::ModuleChain chain(setup);
    if (!chain.Init()) {
      std::fprintf(stderr, "epro_bench: the engine did not start:\n%s\n", chain.Log().c_str());
      return 1;
    }
    const double begin = kvx::test::thread_seconds();
    const std::vector<std::string> items = chain.Run(kvx::test::text_script(text));
    seconds += kvx::test::thread_seconds() - begin;
    speech += speech_seconds(items);
  }
  std::printf("with synthesis (tst16): %.1f s of speech in %.3f s of engine CPU time: real-time factor %.4f\n", speech,
              seconds, speech > 0 ? seconds / speech : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const protest::EnglishData data;
  // KORVEX_BENCH_DATA_ROOT, when set, is a data root of its own used instead
  // of the tests' lexicon: the converted lexicon with the build's models and
  // tables, laid out as the engine reads them (english/data, front/abrev).
  const char* bench_root = std::getenv("KORVEX_BENCH_DATA_ROOT");
  setenv("KORVEX_DATA_ROOT", bench_root != nullptr && *bench_root != '\0' ? bench_root : data.root().c_str(), 1);
  int status = 0;
  for (const char* chain : {"etkz", "etkz etag", "etkz etag enlp", "etkz etag enlp exsc", "etkz etag enlp exsc epro"}) {
    std::printf("%-26s ", chain);
    std::fflush(stdout);
    status |= kvx::test::words_per_second_bench(
        "epro_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds,
        {{.modules = "predoc ini", .voice = etkz_test::kBritish, .options = "-c i", .synthesis = chain,
          .voices = etkz_test::kVoices}});
  }
  std::ifstream in(KVX_BENCH_TEXT);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return status | real_time_factor(text, rounds);
}
