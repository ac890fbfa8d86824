// The chunk logic of the matcher on a recording item port: a voice made of
// a rule fixture and an access table, input items fed as the matcher feeds
// them, and the written items as text.
#pragma once

#include <string>
#include <vector>

#include "tests/zezizo1/app/access_fixture.h"
#include "tests/zezizo1/app/heap_port.h"
#include "tests/zezizo1/app/motor_chunk.h"
#include "tests/zezizo1/app/rule_fixture.h"
#include "zezizo1/app/buffer.h"

namespace app_test {

// A heap port that records what is written.
class RecordingPort : public HeapPort {
 public:
  int put(SycItem* item) override;

  // One line per written item: "PHO a 100", "UAC 2 0 2112 4224", "SIL 30",
  // other kinds by number and value.
  const std::vector<std::string>& written() const { return m_written; }
  std::string joined() const;
  // The point count of every SYC_PHO written.
  const std::vector<int>& phoneme_points() const { return m_pho_points; }

 private:
  std::vector<std::string> m_written;
  std::vector<int> m_pho_points;
};

// An owned SYC_PHO item (as SycKeep leaves it).
SycItem phoneme_item(const char* label, int first, std::initializer_list<PointSpec> points);

class ChunkFixture {
 public:
  // rules: rule file text; the access table holds every diphone of the
  // default phones but the gaps; diphone x-y is unit x * 12 + y + 1.
  explicit ChunkFixture(const std::string& rules = "", const std::vector<std::pair<int, int>>& gaps = {});

  // Feeds an item as the matcher does while its voice is active.
  int feed(const SycItem& item);
  int feed_phonemes(const std::string& labels);
  // Ends the chunk (closing silence, processing) and writes everything out.
  int close();
  // Writes out what is pending (pending items are fed again).
  void drain();

  RecordingPort& port() { return m_port; }
  AppChunker& chunker() { return m_chunker; }
  RuleFixture& rules() { return m_rules; }

 private:
  RuleFixture m_rules;
  AccessFixture m_access;
  RuleEnv m_env;
  ChunkVoice m_voice;
  RecordingPort m_port;
  AppChunker m_chunker;
};

}  // namespace app_test
