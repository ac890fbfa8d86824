// The demo's text voices for the tests that speak on them through the
// shipped server (demo_copy.h), and the voice to speak for one of them
// when the set-up did not make its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/bench/setup_data.h"
#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"
#include "tests/server/demo_copy.h"

namespace server_test {

// A voice of the demo. A text voice whose voice the set-up did not make is
// read with a text voice on a mapped voice instead, as the demo does.
struct DemoVoice {
  const char* name;
  const char* mapped = nullptr;
  bool english = false;  // needs the English lexicon of the set-up
};

inline void PrintTo(const DemoVoice& v, std::ostream* os) { *os << v.name; }

inline constexpr DemoVoice kDemoTextVoices[] = {
    {"itatxt16"},
    {"pltxt16", "plitatxt16"},
    {"estxt16", "esitatxt16"},
    {"fratxt16", "fritatxt16"},
    {"engtxt16", nullptr, true},
    {"detxt16", "dekaltxt16"},
    {"nltxt16", "nlkaltxt16"},
    {"bptxt16", "bpitatxt16"},
    {"rustxt16"},
};

// The demo voice to speak for v (its mapped voice when the set-up did not
// make its own); empty, with the reason in *why, when neither is there or
// the English lexicon it needs is missing.
inline std::string PickDemoVoice(const DemoTree& tree, const DemoVoice& v, std::string* why) {
  if (v.english && !EnglishLexiconMade(tree)) {
    *why = kvx::test::missing_lexicon();
    return "";
  }
  if (DemoVoiceMade(tree, DemoVoiceOf(tree, v.name))) return v.name;
  if (v.mapped != nullptr && DemoVoiceMade(tree, DemoVoiceOf(tree, v.mapped))) return v.mapped;
  *why = MissingDemoVoice(DemoVoiceOf(tree, v.name));
  return "";
}

// The demo's configuration in dir, with the English lexicon linked where
// the engines read it, and the server program started on the demo voice's
// own mode file; false when it does not listen.
inline bool StartOnDemoVoice(kvx::test::TestServer& server, const std::string& program, const DemoTree& tree,
                             const kvx::test::TempDir& dir, const std::string& voice) {
  setenv("KORVEX_DATA_ROOT", tree.data_root.c_str(), 1);
  LinkEnglishData(tree);
  CopyDemo(tree, dir);
  kvx::test::TestMode mode;
  mode.voice = voice;
  mode.mode_file = (tree.demo() / "Data" / (voice + ".inf")).string();
  return server.start(program, {mode});
}

// The end of the engine log of a demo voice's channel, for a failure message.
inline std::string DemoEngineLog(const kvx::test::TempDir& dir, const std::string& voice) {
  const std::string log = dir.read("out/" + voice + ".log");
  const size_t keep = 4000;
  return log.size() > keep ? "..." + log.substr(log.size() - keep) : log;
}

}  // namespace server_test
