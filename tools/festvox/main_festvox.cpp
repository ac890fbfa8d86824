// festvox: converts a festvox LPC+residual diphone group file into a korvex
// voice folder.
//
//   festvox [--name NAME] [--language LANG] [--sex M|F] GROUP PHONES.csv FOLDER
//
// NAME is the voice's name (with its rate suffix, e.g. kal16), LANG its
// voice-table language field (e.g. en.USA, it). The folder receives the
// dictionary files and the voice's engine files, and is checked; the
// diphones left out (a phone the label table does not map) are listed.
// Exit status 0 when the voice was written and checks without an error,
// 1 otherwise, 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/festvox/convert.h"
#include "tools/voicekit/writer.h"

namespace {

constexpr const char* kUsage = "usage: festvox [--name NAME] [--language LANG] [--sex M|F] GROUP PHONES.csv FOLDER\n";

int usage(const std::string& problem) {
  std::fprintf(stderr, "festvox: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int failure(const std::string& problem) {
  std::fprintf(stderr, "festvox: %s\n", problem.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  kvx::festvox::ConvertOptions options;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--name" || arg == "--language" || arg == "--sex") {
      if (i + 1 >= argc) return usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--name") options.name = value;
      if (arg == "--language") options.language = value;
      if (arg == "--sex") {
        if (value != "M" && value != "F") return usage("--sex is M or F");
        options.sex = value[0];
      }
    } else if (arg.rfind("--", 0) == 0) {
      return usage("unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 3) return usage("GROUP, PHONES.csv and FOLDER are needed");

  std::ifstream group_in(files[0], std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(group_in), std::istreambuf_iterator<char>()};
  if (!group_in) return failure("cannot read " + files[0]);
  std::ifstream table_in(files[1]);
  if (!table_in) return failure("cannot read " + files[1]);

  std::string error;
  kvx::festvox::GroupFile group;
  if (!group.open(std::move(bytes), &error)) return failure(files[0] + ": " + error);
  kvx::festvox::LabelTable phones;
  if (!phones.read(table_in, &error)) return failure(files[1] + ": " + error);
  kvx::festvox::Conversion conversion;
  if (!kvx::festvox::convert(group, phones, options, &conversion, &error)) return failure(files[0] + ": " + error);

  if (!conversion.left_out.empty()) {
    std::printf("left out, a phone not in %s (%zu):", files[1].c_str(), conversion.left_out.size());
    for (const std::string& name : conversion.left_out) std::printf(" %s", name.c_str());
    std::printf("\n");
  }
  const kvx::voicekit::WrittenVoice voice = kvx::voicekit::write_voice(conversion.setup, files[2]);
  std::fputs(voice.report.text().c_str(), stdout);
  if (!voice.ok()) return failure("the voice " + options.name + " in " + files[2] + " is not usable");
  std::printf("%s: %zu diphones at %d Hz, gain %.4g, in %s\n", options.name.c_str(),
              conversion.setup.dictionary.units.size(), conversion.rate, conversion.gain, voice.folder.c_str());
  return 0;
}
