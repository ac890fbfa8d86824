// dpro_bench [rounds]: words per second per core from German text to
// SYC_PHO over the German benchmark text (tests/zadedarar/data/
// text_bench.txt): predoc, ini and gppg first, then dmor, dpar and dpro
// added one by one, so that the lines tell each module's share; then the
// real-time factor of the whole chain with synthesis (appr, rgl, tds) on
// kal16 as the demo's detxt16 when the set-up converted it, else on the
// synthetic voice: the engine's CPU time over the length of the speech
// that dpro's phonemes and pauses stand for.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"
#include "tests/tools/support/spoken_text.h"
#include "tools/voicekit/synth.h"
#include "tools/voicekit/writer.h"

namespace {

namespace fs = std::filesystem;

const char* const kVoices =
    "de1 de - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

kvx::test::ChainSetup chain(const std::string& synthesis, const std::vector<std::string>& args,
                            const char* voices = kVoices, const std::string& voice = "de1") {
  return {.modules = "predoc ini", .voice = voice, .options = "-c i", .args = args, .synthesis = synthesis,
          .voices = voices};
}

// The real-time factor of the chain with synthesis over the text.
void real_time_factor(const std::string& text, int rounds) {
  kvx::test::TempDir dir;
  std::string voice_line;
  const std::string kal16 = KVX_SOURCE_DIR "/demo/voices/kal16";
  std::string voice_name;
  if (fs::exists(kal16 + "/kal16.dsc")) {
    fs::create_directories(dir.file("voices"));
    fs::create_directory_symlink(fs::canonical(kal16), dir.file("voices/kal16"));
    fs::copy_file(KVX_SOURCE_DIR "/demo/detxt16.rgl", dir.file("detxt16.rgl"));
    voice_line = "detxt16 de.iso8859-1 - M 0 0 0 0 0 100 - detxt16.rgl voices/kal16/kal16.dsc LIN\n";
    voice_name = "detxt16 (kal16)";
  } else {
    if (!kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voices/tst16")).ok()) return;
    fs::copy_file(KVX_TEST_DATA_DIR "/tst_de.rgl", dir.file("tst_de.rgl"));
    voice_line = "detxt16 de.iso8859-1 - M 0 0 0 0 0 100 - tst_de.rgl voices/tst16/tst16.dsc LIN\n";
    voice_name = "detxt16 (the synthetic voice; kal16 is not set up)";
  }
  std::ifstream morph(KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc");
  std::string resources = "Syc.Synthe.V1.DescDir: " + dir.path().string() + "\nSyc.Synthe.V1.RglDir: " +
                          dir.path().string() + "\n";
  for (std::string line; std::getline(morph, line);) {
    const size_t colon = line.find(": ");
    if (line.rfind("Syc.", 0) == 0 && colon != std::string::npos)
      resources += line.substr(0, colon + 2) + KVX_BINARY_DIR "/synth/german/morph/" + line.substr(colon + 2) + "\n";
  }
  const std::vector<std::string> args = {"-r", dir.write("rsrc.dsc", resources)};
  const std::vector<kvx::test::ScriptItem> script = kvx::test::text_script(text);
  const std::string table = voice_line;
  const kvx::test::ChainSetup setup = chain("gppg dmor dpar dpro appr rgl tds", args, table.c_str(), "detxt16");
  const double seconds = kvx::test::engine_seconds("dpro_bench", script, setup, rounds);
  std::string log;
  int status = -1;
  int ms = 0;
  std::string items;
  for (const std::string& line : kvx::test::front_chain_lines(KVX_SYCRUN, "gppg dmor dpar dpro", "de1", "de",
                                                              "//iso8859-1\n", KVX_BINARY_DIR "/synth", text, &log,
                                                              &status, {"-r", KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc"}))
    items += line + "\n";
  ms = kvx::test::items_ms(items);
  if (seconds <= 0 || ms <= 0) {
    std::fprintf(stderr, "dpro_bench: no real-time factor (engine %.3f s, speech %d ms)\n%s\n", seconds, ms,
                 log.c_str());
    return;
  }
  std::printf("with synthesis on %s: %.3f s of CPU for %.1f s of speech x %d rounds, real-time factor %.5f\n",
              voice_name.c_str(), seconds, ms / 1000.0, rounds, seconds / rounds / (ms / 1000.0));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::vector<std::string> args = {"-r", KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc"};
  const int status = kvx::test::words_per_second_bench(
      "dpro_bench", KVX_BENCH_TEXT, ucs_utf8_to_cp1252, rounds,
      {chain("gppg", args), chain("gppg dmor", args), chain("gppg dmor dpar", args),
       chain("gppg dmor dpar dpro", args)});
  std::ifstream in(KVX_BENCH_TEXT);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  if (status == 0 && ucs_utf8_to_cp1252(utf8, &text)) real_time_factor(text, rounds);
  return status;
}
