// A small diphone voice written into a temporary folder for the matcher's
// module tests: a descriptor (and its phone list), an access table with
// chosen gaps, a rule file, the voice table and the channel description,
// and an engine run on them with plain item lines in and out.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tests/tools/support/temp_dir.h"

namespace app_test {

// The fixture's phones: "_" (silence, class 9), five vowels, consonants,
// "#" (a pause), 25 in all. Diphone x-y is unit x * 25 + y + 1 of part 0.
inline constexpr int kVoicePhones = 25;
int voice_phone(const char* label);

struct VoiceSpec {
  std::string name;           // voice name in the voice table
  std::string descriptor;     // descriptor file name
  std::string rules = "";     // rule file text ("" an empty file)
  std::vector<std::pair<std::string, std::string>> gaps;  // missing diphones
  bool hnm = false;           // harmonic-plus-noise coding
  bool write_axm = true;
  size_t axm_cut = 0;         // bytes left off the end of the .axm
  bool silence = true;        // "_" is of class 9
};

class VoiceRun {
 public:
  // Writes the voices and a channel description whose SYN set runs appr
  // with the given vox line ("vox v1 v2").
  VoiceRun(const std::vector<VoiceSpec>& voices, const std::string& vox_line);
  ~VoiceRun();

  // Init of an engine on the folder's files; 0 on success.
  int init(const std::string& input_lines);
  // Exec and close.
  void finish();
  // The item lines written by the engine.
  std::vector<std::string> output() const;
  std::string log() const { return m_dir.read("log"); }
  SycProcess* engine() const { return m_engine; }
  // The appr task.
  SycTask* task() const;
  const kvx::test::TempDir& dir() const { return m_dir; }

 private:
  void write_voice(const VoiceSpec& v);

  kvx::test::TempDir m_dir;
  SycProcess* m_engine = nullptr;
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
};

}  // namespace app_test
