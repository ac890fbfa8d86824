// An engine run of the front end's word modules for their tests: a
// temporary folder with a voice table, a channel description whose SYN set
// runs the given modules on item lines read from a plain file, and an OUT
// module that records what reaches it.
//
// Input lines are the item text form ("SYC_PTM_WORD {etc.}"); the line
// "SYC_PTM_WORD {@N}" becomes a notification with the value N (the shim
// module "notif", first of the SYN set). Recorded items are written
// compactly: a word as its text, a separator as "_", a notification as
// "#N", an exception as "E(word|phonetic|text|category)", other items by
// their kind name.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tests/bench/temp_dir.h"

namespace front_test {

struct Voice {
  std::string name;
  std::string language;        // the language field of the voice line ("fr", "en.USA" ...)
  std::string user_dict = "-"; // the user dictionary, "-" for none
};

class FrontChain {
 public:
  // modules: the SYN set's modules after the shim ("abrev", "abrev except");
  // vox: the channel's vox line (default: every voice, the first main).
  FrontChain(const std::vector<Voice>& voices, const std::string& modules, const std::string& vox = "");
  FrontChain(const FrontChain&) = delete;
  FrontChain& operator=(const FrontChain&) = delete;

  // The resource file of the run.
  void set_resources(const std::string& text);
  const kvx::test::TempDir& dir() const { return m_dir; }

  // Init, exec and close on the input lines; options go before -m (process
  // options), module_args after it (the modules' global options). False
  // when init failed.
  bool run(const std::string& input, const std::vector<std::string>& options = {},
           const std::vector<std::string>& module_args = {});
  // Init only (the engine stays open until finish or destruction).
  bool init(const std::string& input, const std::vector<std::string>& options = {},
            const std::vector<std::string>& module_args = {});
  void finish();

  // The recorded items, compactly, joined by blanks.
  std::string output() const;
  std::string log() const { return m_dir.read("log"); }
  SycProcess* engine() const { return m_engine; }
  // The task at a position of the SYN set (0: the shim).
  SycTask* task(int position) const;

  ~FrontChain();

 private:
  kvx::test::TempDir m_dir;
  SycProcess* m_engine = nullptr;
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
};

// Item lines of words: "@N" is a notification, "|" a separator.
std::string word_lines(std::initializer_list<const char*> words);

// The test registry: the shim, abrev, except, the recorder and "null".
const SycModuleDesc* front_registry();
int front_registry_rows();

}  // namespace front_test
