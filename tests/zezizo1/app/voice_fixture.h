// Voices written by the voice writer into a temporary folder for the
// matcher's module tests: one dictionary per voice (the 25 phones of
// written_table.h, every diphone but chosen gaps), its rule file, the voice
// table, a channel description whose SYN set runs appr, and an engine run
// on them with plain item lines in and out.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tests/bench/temp_dir.h"

namespace app_test {

struct VoiceDraft {
  std::string name;        // voice name in the voice table
  std::string dictionary;  // the dictionary's files: <dictionary>.dsc ...
  std::string rules = "";  // rule file text ("" an empty file)
  std::vector<std::pair<std::string, std::string>> gaps;  // missing diphones
  bool hnm = false;        // the descriptor names harmonic-plus-noise coding
  bool write_axm = true;
  size_t axm_cut = 0;      // bytes left off the end of the .axm
  bool silence = true;     // "sl" is of class 9
  // A rule file of the voice's own, named in the voice table and written
  // beside it with `rules` as its text ("": the dictionary's rule file).
  std::string rule_file = "";
};

// The SYC_UAC_ID line of the diphone a-b in these voices: the writer
// numbers the units a * 25 + b + 1, stride 2112 (12 for harmonic-plus-noise).
std::string uac_line(const char* a, const char* b, bool hnm = false);

class VoiceRun {
 public:
  // Writes the voices and a channel description whose SYN set runs appr
  // with the given vox line ("vox v1 v2").
  VoiceRun(const std::vector<VoiceDraft>& voices, const std::string& vox_line);
  ~VoiceRun();

  // Init of an engine on the folder's files; 0 on success.
  int init(const std::string& input_lines);
  // Exec and close.
  void finish();
  // The item lines written by the engine, without trailing blanks.
  std::vector<std::string> output() const;
  std::string log() const { return m_dir.read("log"); }
  SycProcess* engine() const { return m_engine; }
  // The appr task.
  SycTask* task() const;
  const kvx::test::TempDir& dir() const { return m_dir; }

 private:
  void write_voice(const VoiceDraft& v);

  kvx::test::TempDir m_dir;
  SycProcess* m_engine = nullptr;
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
};

}  // namespace app_test
