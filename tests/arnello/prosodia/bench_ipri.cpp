// ipri_bench [rounds]: the Italian engine over the Italian benchmark text
// (tests/arnello/prosodia/data/testo_bench.txt, the project's own, UTF-8,
// read as Windows-1252):
//   - words per second per core from text to SYC_PHO items (predoc, ini,
//     ippi, ieti, ipho, ipri; no synthesis): the text's blank-separated
//     words divided by the CPU time of the thread that runs the engine;
//   - the real-time factor with synthesis (appr, rgl, tds and waveout on the
//     synthetic test voice, whose rule file maps the Italian phones onto
//     its own): engine CPU time divided by the length of the speech.
// Each round runs a fresh engine over the whole text.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/engine_bench.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

const char* const kVoice = "itt16 it.iso8859-1 - M 0 55 0 0 0 100 - tst_it.rgl voices/tst16/tst16.dsc LIN\n";

double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One engine over the text: the CPU seconds of its run and the bytes of
// audio it sent (none without synthesis).
bool run_once(const std::string& text, bool synthesis, double* seconds, size_t* audio) {
  kvx::test::EngineBench bench(999, kVoice, true);
  const kvx::test::TempDir& dir = bench.dir();
  if (!kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok()) return false;
  fs::copy_file(KVX_BENCH_DATA "/tst_it.rgl", dir.file("tst_it.rgl"), fs::copy_options::overwrite_existing);
  const std::string rsrc = dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir: " + dir.path().string() +
                                                     "\nSyc.Synthe.V1.RglDir: " + dir.path().string() +
                                                     "\nSyc.Italiano.Etichetta.Lessico: " KVX_LEXICON "\n");
  const std::string syn = synthesis ? "predoc ini ippi ieti ipho ipri appr rgl tds" : "predoc ini ippi ieti ipho ipri";
  const std::string out = synthesis ? "mdl waveout\ni/o null\nvox itt16\nprm -n 16000 -k l\n" : "mdl null\ni/o null\nvox itt16\n";
  bench.SetText(text);
  bench.EndInput();
  if (!bench.Init("PROCES bench\nIN\nmdl wininput\ni/o null\nvox itt16\nSYN\nmdl " + syn + "\nvox itt16\nOUT\n" + out,
                  {"-r", rsrc})) {
    std::fprintf(stderr, "ipri_bench: the engine did not start:\n%s\n", bench.Log().c_str());
    return false;
  }
  const double start = thread_seconds();
  bench.ExecAndClose();
  *seconds += thread_seconds() - start;
  *audio += bench.sink().audio_bytes();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::string utf8 = kvx::test::read_file(KVX_BENCH_DATA "/testo_bench.txt");
  std::string text;
  if (utf8.empty() || !ucs_utf8_to_cp1252(utf8, &text)) {
    std::fprintf(stderr, "ipri_bench: cannot read the benchmark text\n");
    return 1;
  }
  std::istringstream count(text);
  size_t words = 0;
  for (std::string w; count >> w;) ++words;

  double phonemes = 0, synthesis = 0;
  size_t none = 0, audio = 0;
  for (int r = 0; r < rounds; ++r) {
    if (!run_once(text, false, &phonemes, &none) || !run_once(text, true, &synthesis, &audio)) return 1;
  }
  const double speech = static_cast<double>(audio) / 2.0 / 16000.0;
  std::printf("%zu input words x %d rounds to SYC_PHO in %.3f s of engine CPU time: %.0f words/s per core\n", words,
              rounds, phonemes, static_cast<double>(words) * rounds / phonemes);
  std::printf("with synthesis: %.3f s of CPU time for %.1f s of speech: real-time factor %.4f\n", synthesis, speech,
              speech > 0 ? synthesis / speech : 0.0);
  return 0;
}
