// festvox: makes a korvex voice folder from festvox data.
//
//   festvox [--name NAME] [--language LANG] [--sex M|F] GROUP PHONES.csv FOLDER
//   festvox [--name NAME] [--language LANG] [--sex M|F] [--substitutes LIST.csv]
//           --corpus CORPUS PHONES.csv FOLDER
//
// The first form converts an LPC+residual diphone group file; the second
// cuts the diphones from a recorded corpus (CORPUS/wav, lab, mcep), the
// cells without an instance filled from the stand-ins of LIST.csv.
// NAME is the voice's name (with its rate suffix, e.g. kal16), LANG its
// voice-table language field (e.g. en.USA, it). The folder receives the
// dictionary files and the voice's engine files, and is checked; the
// diphones left out (a phone the label table does not map) are listed, and
// for a corpus its coverage, the cells filled and left empty, and the join
// figures. Exit status 0 when the voice was written and checks without an
// error, 1 otherwise, 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/festvox/convert.h"
#include "tools/festvox/corpus_report.h"
#include "tools/festvox/corpus_voice.h"
#include "tools/voicekit/writer.h"

namespace {

constexpr const char* kUsage =
    "usage: festvox [--name NAME] [--language LANG] [--sex M|F] GROUP PHONES.csv FOLDER\n"
    "       festvox [--name NAME] [--language LANG] [--sex M|F] [--substitutes LIST.csv] --corpus CORPUS PHONES.csv "
    "FOLDER\n";

int usage(const std::string& problem) {
  std::fprintf(stderr, "festvox: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int failure(const std::string& problem) {
  std::fprintf(stderr, "festvox: %s\n", problem.c_str());
  return 1;
}

// Writes the voice and says how it went.
int write(const kvx::voicekit::VoiceSetup& setup, const std::string& folder, int rate, double gain) {
  const kvx::voicekit::WrittenVoice voice = kvx::voicekit::write_voice(setup, folder);
  std::fputs(voice.report.text().c_str(), stdout);
  const std::string& name = setup.dictionary.name;
  if (!voice.ok()) return failure("the voice " + name + " in " + folder + " is not usable");
  std::printf("%s: %zu diphones at %d Hz, gain %.4g, in %s\n", name.c_str(), setup.dictionary.units.size(), rate,
              gain, voice.folder.c_str());
  return 0;
}

int convert_group(const std::string& path, const kvx::festvox::LabelTable& phones,
                  const kvx::festvox::ConvertOptions& options, const std::string& table, const std::string& folder) {
  std::ifstream group_in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(group_in), std::istreambuf_iterator<char>()};
  if (!group_in) return failure("cannot read " + path);
  std::string error;
  kvx::festvox::GroupFile group;
  if (!group.open(std::move(bytes), &error)) return failure(path + ": " + error);
  kvx::festvox::Conversion conversion;
  if (!kvx::festvox::convert(group, phones, options, &conversion, &error)) return failure(path + ": " + error);
  if (!conversion.left_out.empty()) {
    std::printf("left out, a phone not in %s (%zu):", table.c_str(), conversion.left_out.size());
    for (const std::string& name : conversion.left_out) std::printf(" %s", name.c_str());
    std::printf("\n");
  }
  return write(conversion.setup, folder, conversion.rate, conversion.gain);
}

int cut_corpus(const std::string& path, const kvx::festvox::LabelTable& phones,
               const kvx::festvox::ConvertOptions& options, const std::string& substitutes,
               const std::string& folder) {
  std::string error;
  kvx::festvox::StandIns stand_ins;
  if (!substitutes.empty()) {
    std::ifstream in(substitutes);
    if (!in) return failure("cannot read " + substitutes);
    if (!stand_ins.read(in, phones, &error)) return failure(substitutes + ": " + error);
  }
  kvx::festvox::Corpus corpus;
  if (!kvx::festvox::read_corpus(path, phones, &corpus, &error)) return failure(path + ": " + error);
  const kvx::festvox::StandIns* given = substitutes.empty() ? nullptr : &stand_ins;
  kvx::festvox::CorpusCut cut;
  kvx::festvox::CorpusCut first;
  if (!kvx::festvox::cut_corpus(corpus, phones, given, options, kvx::festvox::ChoiceRule::Median, &cut, &error) ||
      !kvx::festvox::cut_corpus(corpus, phones, given, options, kvx::festvox::ChoiceRule::First, &first, &error))
    return failure(path + ": " + error);
  std::fputs(kvx::festvox::corpus_report(phones, cut, first).c_str(), stdout);
  return write(cut.setup, folder, cut.rate, cut.gain);
}

}  // namespace

int main(int argc, char** argv) {
  kvx::festvox::ConvertOptions options;
  std::string corpus;
  std::string substitutes;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--name" || arg == "--language" || arg == "--sex" || arg == "--corpus" || arg == "--substitutes") {
      if (i + 1 >= argc) return usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--name") options.name = value;
      if (arg == "--language") options.language = value;
      if (arg == "--corpus") corpus = value;
      if (arg == "--substitutes") substitutes = value;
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
  if (corpus.empty() && !substitutes.empty()) return usage("--substitutes goes with --corpus");
  if (corpus.empty() && files.size() != 3) return usage("GROUP, PHONES.csv and FOLDER are needed");
  if (!corpus.empty() && files.size() != 2) return usage("PHONES.csv and FOLDER are needed");

  const std::string& table = files[files.size() - 2];
  std::ifstream table_in(table);
  if (!table_in) return failure("cannot read " + table);
  std::string error;
  kvx::festvox::LabelTable phones;
  if (!phones.read(table_in, &error)) return failure(table + ": " + error);
  if (corpus.empty()) return convert_group(files[0], phones, options, table, files[2]);
  return cut_corpus(corpus, phones, options, substitutes, files[1]);
}
