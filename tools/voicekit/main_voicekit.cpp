// voicekit: writes and checks diphone voices.
//
//   voicekit synth [options] FOLDER   writes the synthetic test voice with its
//                                     engine files into FOLDER and checks it;
//                                     its mode file's paths are relative to
//                                     the folder the server runs in (--config,
//                                     by default FOLDER)
//   voicekit check PATH               checks a voice folder, or a dictionary
//                                     from its descriptor
//
// The findings are printed one a line; the exit status is 0 when no error
// was found, 1 when one was, 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tools/voicekit/check.h"
#include "tools/voicekit/synth.h"

namespace {

using kvx::voicekit::Coding;
using kvx::voicekit::Report;
using kvx::voicekit::SynthOptions;
using kvx::voicekit::WriteOptions;

constexpr const char* kUsage =
    "usage: voicekit synth [options] FOLDER\n"
    "       voicekit check FOLDER|DESCRIPTOR\n"
    "synth options:\n"
    "  --name BASE       voice names BASE<rate suffix> (default tst)\n"
    "  --rate HZ         sampling rate (default 16000)\n"
    "  --f0 HZ           F0 of the voiced halves (default 100)\n"
    "  --half-ms MS      length of a half-phone (default 50)\n"
    "  --coding l|a|u|f  linear, A-law or mu-law signal, or coded frames (default l)\n"
    "  --parts N         audio parts, 1 to 5 (default 1)\n"
    "  --compressed      compressed segmentation\n"
    "  --crypto          crypto-polyphones\n"
    "  --second-voice    a second voice on the same descriptor\n"
    "  --rules           a small rule file instead of an empty one\n"
    "  --gap A-B         leave out the diphone of phones A and B (repeatable)\n"
    "  --seed N          seed of the noise (default 1)\n"
    "  --config DIR      the folder the speech server runs in: the mode file's\n"
    "                    paths are relative to it (default FOLDER)\n";

// Returns the exit status so that main can end with it directly. A null problem prints the usage
// alone.
int usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "voicekit: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

// The whole text has to be a number: an empty text and "12x" both fail.
bool number(const char* text, double* out) {
  char* end = nullptr;
  *out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

bool integer(const char* text, long* out) {
  char* end = nullptr;
  *out = std::strtol(text, &end, 10);
  return end != text && *end == '\0';
}

// Reads the synth options; the folder in *folder. An empty result is the
// problem found, or "" when all is well.
std::string parse_synth(int argc, char** argv, SynthOptions* o, WriteOptions* w, std::string* folder) {
  // Arguments 0 and 1 are the program and the command.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Looks one ahead for every argument, but only the options that take a value use it; null
    // means the line has ended.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto need = [&](const char* what) { return value == nullptr ? std::string(what) + " needs a value" : std::string(); };
    long n = 0;
    double x = 0;
    if (arg == "--compressed") {
      o->compressed = true;
    } else if (arg == "--crypto") {
      o->crypto = true;
    } else if (arg == "--second-voice") {
      o->second_voice = true;
    } else if (arg == "--rules") {
      o->rules = true;
    } else if (arg == "--name" || arg == "--rate" || arg == "--f0" || arg == "--half-ms" || arg == "--coding" ||
               arg == "--parts" || arg == "--gap" || arg == "--seed" || arg == "--config") {
      if (value == nullptr) return need(arg.c_str());
      // Steps over the value, which would otherwise be read as the folder. The value is taken as
      // it stands, even when it begins with a dash, so --seed -3 reaches the number test.
      ++i;
      if (arg == "--config") {
        w->config_dir = value;
      } else if (arg == "--name") {
        o->name = value;
      } else if (arg == "--coding") {
        const std::string c = value;
        if (c == "l") o->coding = Coding::Linear;
        else if (c == "a") o->coding = Coding::ALaw;
        else if (c == "u") o->coding = Coding::MuLaw;
        else if (c == "f") o->coding = Coding::Frames;
        else return "--coding takes l, a, u or f";
      } else if (arg == "--gap") {
        // Splits at the first dash: a-b gives a and b, while a-b-c gives a and b-c. The second
        // label may therefore contain a dash, the first may not.
        const char* dash = std::strchr(value, '-');
        if (dash == nullptr) return "--gap takes two labels joined by '-'";
        // Adds to the list, which is what makes the option repeatable; for the other options the
        // last value wins.
        o->gaps.emplace_back(std::string(value, dash), std::string(dash + 1));
      } else if (arg == "--f0") {
        if (!number(value, &x)) return "--f0 takes a number";
        o->f0 = x;
      } else {
        // Only the form of the number is tested here, not its range.
        if (!integer(value, &n)) return arg + " takes a whole number";
        if (arg == "--rate") o->rate = static_cast<int>(n);
        else if (arg == "--half-ms") o->half_ms = static_cast<int>(n);
        else if (arg == "--parts") o->parts = static_cast<int>(n);
        else o->seed = static_cast<uint32_t>(n);
      }
    } else if (!arg.empty() && arg[0] == '-') {
      // Reached after all known options, so a folder whose name begins with a dash has to be given
      // as ./-name.
      return "unknown option " + arg;
    } else if (folder->empty()) {
      *folder = arg;
    } else {
      return "one folder only";
    }
  }
  // The folder may stand before, between or after the options, so its absence shows only at the
  // end.
  return folder->empty() ? "no folder given" : "";
}

// Findings and totals go to standard output, while command line problems go to standard error.
// Warnings are counted in the totals.
int finish(const Report& report) {
  std::fputs(report.text().c_str(), stdout);
  std::printf("%d error(s), %d warning(s)\n", report.errors(), report.warnings());
  return report.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(nullptr);
  const std::string command = argv[1];
  if (command == "check") {
    // Exactly the program, the command and one path.
    if (argc != 3) return usage("check takes one path");
    const std::string path = argv[2];
    // A path that is not a directory is taken as a descriptor, even when nothing exists there, and
    // the dictionary check deals with it.
    return finish(std::filesystem::is_directory(path) ? kvx::voicekit::check_folder(path)
                                                      : kvx::voicekit::check_dictionary(path));
  }
  if (command == "synth") {
    SynthOptions options;
    WriteOptions write;
    std::string folder;
    const std::string problem = parse_synth(argc, argv, &options, &write, &folder);
    if (!problem.empty()) return usage(problem.c_str());
    // An invalid_argument from the synthesis is treated as a bad option value: it prints the usage
    // and ends with status 2, not 1.
    try {
      const kvx::voicekit::WrittenVoice voice = kvx::voicekit::synth_into(folder, options, write);
      // The success line is left out when there are errors, but the findings are printed either
      // way.
      if (voice.ok()) std::printf("voice %s written into %s\n", voice.voice.c_str(), voice.folder.c_str());
      return finish(voice.report);
    } catch (const std::invalid_argument& e) {
      return usage(e.what());
    }
  }
  // The joined string lives until the end of the full statement, so the pointer stays valid during
  // the call.
  return usage(("unknown command " + command).c_str());
}
