// A data root for the English chain: the tests' lexicon, and the build's
// written letter-to-sound rules, duration models and abbreviation tables.
#pragma once

#include <filesystem>
#include <string>

#include "tests/bench/temp_dir.h"
#include "tests/thamwick3/common/lexicon_fixture.h"

namespace protest {

class EnglishData {
 public:
  EnglishData() {
    namespace fs = std::filesystem;
    const std::string english = m_root.path().string() + "/english/data";
    fs::create_directories(english);
    lextest::build_into(std::string(KVX_SOURCE_DIR) + "/tests/thamwick3/transcriber/data/transcriber_lexicon.txt",
                        english);
    const fs::path built = fs::path(KVX_BINARY_DIR) / "synth";
    // The written letter-to-sound rules alone: the chain's golden files
    // stay the same whether or not the set-up learned rules.
    fs::copy_file(built / "english/data/trans_rules_written", fs::path(english) / "trans_rules");
    for (const char* file : {"british_duration.mdl", "american_duration.mdl"}) {
      fs::copy_file(built / "english/data" / file, fs::path(english) / file);
    }
    fs::create_directories(m_root.path() / "front/abrev");
    fs::copy(built / "front/abrev/data", m_root.path() / "front/abrev/data", fs::copy_options::recursive);
  }
  std::string root() const { return m_root.path().string(); }

 private:
  kvx::test::TempDir m_root;
};

}  // namespace protest
