// The demo's configuration in a scratch folder, for the programs that run
// the shipped server on the demo's real voices (server_voice_bench, the
// text voices' test): the description files and rule files of demo/, its
// voices (linked), and the data files of the language engines linked into
// data/ by the demo's own script (scripts/demo_data.sh), as the demo has
// them in demo/data. The engines' data root is the build's
// (KORVEX_DATA_ROOT, set by the caller), where LinkEnglishData links the
// English lexicon the set-up built, as the demo does.
#pragma once

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "tests/bench/process.h"
#include "tests/bench/setup_data.h"
#include "tests/bench/temp_dir.h"

namespace server_test {

struct DemoTree {
  std::filesystem::path source;     // the source tree (demo/, and out/synth where the set-up writes)
  std::filesystem::path build;      // the build tree
  std::filesystem::path data_root;  // the engines' data root (the build's synth)

  std::filesystem::path demo() const { return source / "demo"; }
};

namespace demo_detail {

// The demo's resource file names the English lexicon as ../out/synth/...,
// from demo/ to the source tree's out/synth; in the copy those names go to
// the data root, where LinkEnglishData links the lexicon.
inline std::string ResourceText(const DemoTree& tree, const std::filesystem::path& file) {
  std::string text = kvx::test::read_file(file);
  const std::string from = "../out/synth/";
  const std::string to = tree.data_root.string() + "/";
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The other languages' data files, where demo/rsrc.dsc names them: linked
// into dir's data/ by the demo's own script (the set-up's when it made
// them, else the build's). A voice whose data are missing does not open.
inline void LanguageData(const DemoTree& tree, const kvx::test::TempDir& dir) {
  const std::string script = (tree.source / "scripts/demo_data.sh").string();
  const kvx::test::ProgramResult linked = kvx::test::run_program(
      "/bin/bash", {"-c", ". \"$1\" && demo_data_link \"$2\" \"$3\" \"$4\"", "demo_data", script,
                    tree.source.string(), tree.build.string(), dir.file("data")});
  if (linked.exit_status != 0) std::fprintf(stderr, "the demo's data could not be linked\n");
}

}  // namespace demo_detail

// The folder where the set-up builds the English lexicon, and whether it
// did.
inline std::filesystem::path EnglishDataFolder(const DemoTree& tree) { return tree.source / "out/synth/english/data"; }
inline bool EnglishLexiconMade(const DemoTree& tree) {
  return std::filesystem::exists(EnglishDataFolder(tree) / "lexicon_range.all");
}

// The English engine reads the lexicon's files, and the transcriber its
// model files, from the data root alone: they are linked there from the
// source tree's out/synth, where the set-up builds them (as the demo does).
inline void LinkEnglishData(const DemoTree& tree) {
  namespace fs = std::filesystem;
  const fs::path lexicon = EnglishDataFolder(tree);
  const fs::path root = tree.data_root / "english/data";
  std::error_code ec;
  fs::create_directories(root, ec);
  for (const char* f : {"lexicon_range.all", "total.all", "adr_fin_groupe.all", "offset_fin_grp.all"}) {
    if (!fs::exists(lexicon / f) || fs::exists(root / f)) continue;
    fs::create_symlink(lexicon / f, root / f, ec);
  }
}

// The demo's configuration in dir: description files, rule files, the
// voices (dir/voices), the data files the demo links into demo/data
// (dir/data) and an empty out/ for the engines' logs.
inline void CopyDemo(const DemoTree& tree, const kvx::test::TempDir& dir) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(tree.demo())) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (name == "rsrc.dsc") {
      dir.write(name, demo_detail::ResourceText(tree, entry.path()));
    } else if (ext == ".dsc" || ext == ".rgl") {
      fs::copy_file(entry.path(), dir.file(name));
    }
  }
  fs::create_directory_symlink(tree.demo() / "voices", dir.file("voices"));
  fs::create_directories(dir.file("out"));
  demo_detail::LanguageData(tree, dir);
}

// The voice a voice of the demo speaks with: the name of the voice
// descriptor demo/voix.dsc gives it ("voices/ita16/ita16.dsc": ita16);
// empty when the table has no such voice.
inline std::string DemoVoiceOf(const DemoTree& tree, const std::string& voice) {
  std::istringstream table(kvx::test::read_file(tree.demo() / "voix.dsc"));
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string name;
    if (!(fields >> name) || name != voice) continue;
    for (std::string field; fields >> field;) {
      if (field.size() > 4 && field.compare(field.size() - 4, 4, ".dsc") == 0)
        return std::filesystem::path(field).stem().string();
    }
  }
  return "";
}

// Whether the set-up made the voice in demo/voices.
inline bool DemoVoiceMade(const DemoTree& tree, const std::string& voice) {
  return !voice.empty() && std::filesystem::exists(tree.demo() / "voices" / voice / (voice + ".dsc"));
}

// Why a voice of the demo is not there (for a skip message).
inline std::string MissingDemoVoice(const std::string& voice) {
  if (voice == "kal16") return kvx::test::missing_package("festvox-kallpc16k");
  if (voice == "ita16" || voice == "itafr16") return kvx::test::missing_package("festvox-itapc16k");
  if (voice == "rus16") return kvx::test::missing_package("festvox-ru");
  return voice + " is not in demo/voices: scripts/setup.sh generates it when espeak-ng can be installed";
}

}  // namespace server_test
