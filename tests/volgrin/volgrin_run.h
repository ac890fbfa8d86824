// The Russian module volgrin on an engine instance of the bench registry,
// over the small data set of volgrin_fixture.h: scripted items go in (the
// text in UTF-8, sent in Windows-1251 as the pre-processor sends it), and
// the sentences the frame hands to its sentence stage come out, recorded
// by a hook in place of the sentence driver, with the items the module
// wrote.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"
#include "tests/bench/temp_dir.h"
#include "volgrin/volgrin.h"

namespace volgrin_test {

using kvx::test::Script;
using kvx::test::ScriptItem;

// The chain of the modules (the last one volgrin) on the Russian voice and
// the data set of the resource file.
kvx::test::ChainSetup chain_setup(const std::string& resources, const std::string& modules);

std::string cp1251(const std::string& utf8);
std::string utf8_of_866(const std::string& cp866);

// A helper record of rppr (SYC_RUS_HLP) with a word, or with a
// punctuation (and a sentence end).
ScriptItem helper_word(const std::string& utf8_word);
ScriptItem helper_punct(const std::string& punct, const std::string& eos = "");
// A word item of the front end (SYC_PTM_WORD) and a separator.
ScriptItem front_word(const std::string& utf8_word);
ScriptItem separator();
// A text item (in Windows-1251).
ScriptItem text(const std::string& utf8_text);

// One sentence as the sentence stage got it (UTF-8), with its terminator
// run.
struct Sentence {
  std::string text;
  std::string end;
  bool operator==(const Sentence&) const = default;
};
inline void PrintTo(const Sentence& s, std::ostream* os) { *os << "{\"" << s.text << "\" \"" << s.end << "\"}"; }

// The channel's pause scale and pending silence when a sentence ended.
struct Settings {
  double dur_scale;
  double mute_ms;
};

// A data set named by its resource file (the set built into the build
// tree).
struct ResourceFile {
  std::string path;
};

class VolgrinChain {
 public:
  // The data set with files replaced (an empty name list) or removed.
  explicit VolgrinChain(const std::map<std::string, std::string>& changed = {},
                        const std::vector<std::string>& removed = {}, const std::string& modules = "volgrin");
  explicit VolgrinChain(const ResourceFile& resources, const std::string& modules = "volgrin");
  // Opens the channel and puts the recorder in place; false when the open
  // failed (log() says why).
  bool Init();
  // Opens the channel with the module's own sentence stages (no recorder).
  bool InitDriver();
  // Opens the channel with the module's own sentence stages, and records
  // each sentence's words as the stages leave them (UTF-8, blank-separated,
  // a run of accent marks "<" shown as one) into sentences().
  bool InitWordRecorder();
  // Runs the script and closes the engine (canal() is gone then); the
  // items written after volgrin.
  std::vector<std::string> Run(const Script& script);
  Canal* canal() const;
  std::string log() const { return m_chain.Log(); }
  kvx::test::ModuleChain& chain() { return m_chain; }
  const std::vector<Sentence>& sentences() const { return m_sentences; }
  const std::vector<Settings>& settings() const { return m_settings; }

 private:
  static void Record(Canal* canal);
  static void RecordWords(Canal* canal);

  kvx::test::TempDir m_dir;
  std::string m_resources;
  kvx::test::ModuleChain m_chain;
  int m_position = 0;
  std::vector<Sentence> m_sentences;
  std::vector<Settings> m_settings;
};

}  // namespace volgrin_test
