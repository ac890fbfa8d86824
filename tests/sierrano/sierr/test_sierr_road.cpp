// Spanish on the road through the server: client text sent with the client
// library passes wininput, predoc, ini, spps and sierr in a test build of
// the server; a recorder in the synthesis set writes what reaches it, and
// the audio output plays the pauses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/road_text.h"

namespace {

constexpr int kRate = 8000;

std::vector<std::string> compact_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string compact;
    for (size_t i = start; i < end; ++i) {
      if (text[i] == ' ' && (compact.empty() || compact.back() == ' ')) continue;
      compact.push_back(text[i]);
    }
    while (!compact.empty() && compact.back() == ' ') compact.pop_back();
    lines.push_back(compact);
  }
  return lines;
}

bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(SierrOnTheRoad, ClientTextBecomesTimedPitchedPhonemes) {
  kvx::test::TempDir dir;
  dir.write("voix.dsc", "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
  const std::string recorded = dir.file("recorded.txt");
  dir.write("canaux.dsc",
            "PROCES spanish\n"
            "IN\nmdl wininput predoc ini spps sierr\ni/o null\nvox es1\n"
            "SYN\nmdl kvxrec\nprm -l " + recorded + "\n"
            "OUT\nmdl waveout\ni/o null\n");
  std::string text;
  ucs_utf8_to_cp1252("Hola. \u00bfVienes con Mar\u00eda?", &text);
  const kvx::test::RoadText run = kvx::test::SpeakThroughServer(KVX_BENCH_SERVER, dir, "spanish", kRate, text);
  ASSERT_EQ(run.failure, "");

  std::vector<std::string> speech;
  int silence_ms = 0;
  for (const std::string& line : compact_lines(dir.read("recorded.txt"))) {
    if (starts(line, "SYC_PHO") || starts(line, "SYC_SIL") || starts(line, "SYC_SGM GRS")) speech.push_back(line);
    if (starts(line, "SYC_SIL")) silence_ms += std::stoi(line.substr(8));
  }
  ASSERT_GE(speech.size(), 8u) << dir.read("recorded.txt") << dir.read("engine.log");
  EXPECT_TRUE(starts(speech[0], "SYC_PHO O: ")) << speech[0];
  EXPECT_TRUE(starts(speech[1], "SYC_PHO L [107,0] 75 ")) << speech[1];
  EXPECT_EQ(speech[3], "SYC_PHO # [ 0,0] 50 [ 0,0]");
  EXPECT_EQ(speech[4], "SYC_SIL 75 ms");
  EXPECT_EQ(speech[5], "SYC_SGM GRS # 1");
  EXPECT_EQ(speech[6], "SYC_SIL 1000 ms");
  // The question ends rising, then its closing silence.
  EXPECT_EQ(speech[speech.size() - 3], "SYC_SIL 390 ms");
  EXPECT_EQ(speech.back(), "SYC_SIL 1000 ms");
  // The audio output plays at least the pauses.
  EXPECT_GE(run.audio_bytes, 2u * kRate * static_cast<size_t>(silence_ms) / 1000) << dir.read("engine.log");
}

}  // namespace
