// espvoice: cuts a diphone voice of one language from the espeak-ng
// phoneme synthesiser.
//
//   espvoice --espeak VOICE [--name NAME] [--language LANG] [--sex M|F]
//            [--rate WPM] [--pitch 0-100] PHONES.csv FOLDER
//
// VOICE is espeak-ng's voice (fr, de, nl, pt-br); NAME the voice's name
// with its rate suffix (fra16); LANG its voice-table language field. The
// folder receives the dictionary files and the voice's engine files, and
// is checked; nothing is written elsewhere. Every pair of phones that
// could not be cut is listed, and every carrier that failed a pair (the
// library merged, split or replaced a phoneme, or no pitch mark fell in a
// phone) before the next one was tried. Exit status 0 when the voice was written and
// checks without an error, 1 otherwise, 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/espvoice/voice_builder.h"
#include "tools/voicekit/writer.h"

namespace {

constexpr const char* kUsage =
    "usage: espvoice --espeak VOICE [--name NAME] [--language LANG] [--sex M|F] [--rate WPM] [--pitch 0-100] "
    "PHONES.csv FOLDER\n";

int usage(const std::string& problem) {
  std::fprintf(stderr, "espvoice: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int failure(const std::string& problem) {
  std::fprintf(stderr, "espvoice: %s\n", problem.c_str());
  return 1;
}

bool number(const std::string& text, int low, int high, int* out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  kvx::espvoice::BuildOptions options;
  kvx::espvoice::SpeakSettings speak;
  std::string espeak_voice;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--espeak" || arg == "--name" || arg == "--language" || arg == "--sex" || arg == "--rate" ||
        arg == "--pitch") {
      if (i + 1 >= argc) return usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--espeak") espeak_voice = value;
      if (arg == "--name") options.name = value;
      if (arg == "--language") options.language = value;
      if (arg == "--sex") {
        if (value != "M" && value != "F") return usage("--sex is M or F");
        options.sex = value[0];
      }
      if (arg == "--rate" && !number(value, 80, 450, &speak.words_per_minute)) return usage("--rate is 80-450");
      if (arg == "--pitch" && !number(value, 0, 100, &speak.pitch)) return usage("--pitch is 0-100");
    } else if (arg.rfind("--", 0) == 0) {
      return usage("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (espeak_voice.empty()) return usage("--espeak VOICE is needed");
  if (files.size() != 2) return usage("PHONES.csv and FOLDER are needed");

  std::ifstream table_in(files[0]);
  if (!table_in) return failure("cannot read " + files[0]);
  std::string error;
  kvx::festvox::LabelTable table(kvx::espvoice::phone_table_format());
  if (!table.read(table_in, &error)) return failure(files[0] + ": " + error);

  auto session = kvx::espvoice::EspeakSession::open(espeak_voice, speak, &error);
  if (!session) return failure(error);
  kvx::espvoice::BuildResult result;
  if (!kvx::espvoice::build_voice(*session, table, options, &result, &error)) return failure(files[0] + ": " + error);

  for (const std::string& retry : result.retries) std::printf("retried %s\n", retry.c_str());
  std::printf("missing pairs (%zu):", result.missing.size());
  for (const std::string& pair : result.missing) std::printf(" %s", pair.c_str());
  std::printf("\n");
  const kvx::voicekit::WrittenVoice voice = kvx::voicekit::write_voice(result.setup, files[1]);
  std::fputs(voice.report.text().c_str(), stdout);
  if (!voice.ok()) return failure("the voice " + options.name + " in " + files[1] + " is not usable");
  std::printf("%s: espeak-ng %s voice %s, %zu phones, %zu of %zu pairs as %zu diphones, %zu missing, "
              "flat pitch %.1f Hz, in %s\n",
              options.name.c_str(), session->version().c_str(), espeak_voice.c_str(), table.rows().size(),
              result.pairs - result.missing.size(), result.pairs, result.setup.dictionary.units.size(),
              result.missing.size(), static_cast<double>(kvx::espvoice::kVoiceRate) / result.pulse.period,
              voice.folder.c_str());
  return 0;
}
