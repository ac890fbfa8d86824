// The front end on the road through the server: client text sent with the
// client library passes wininput, predoc and ini in a test build of the
// server; a recorder in the synthesis set writes what reaches it to a file,
// the tone generator speaks the texts and the audio output the pauses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/bench/bench_modules.h"
#include "tests/bench/road_text.h"

namespace {

constexpr int kRate = 8000;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

TEST(PredocOnTheRoad, CommandsArriveBetweenTheTextsAndPausesAreHeard) {
  kvx::test::TempDir dir;
  dir.write("voix.dsc", "xx0 unk - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
  const std::string recorded = dir.file("recorded.txt");
  dir.write("canaux.dsc",
            "PROCES front\n"
            "IN\nmdl wininput predoc ini\ni/o null\nvox xx0\n"
            "SYN\nmdl kvxrec kvxtone\nprm -l " + recorded + "\n"
            "OUT\nmdl waveout\ni/o null\n");
  const std::string text = "Hello. \\proso{a 120 0 80 110 0 sil 200 b} \\pause{250} world.";
  const kvx::test::RoadText run = kvx::test::SpeakThroughServer(KVX_BENCH_SERVER, dir, "front", kRate, text);
  ASSERT_EQ(run.failure, "");

  // The recorder's lines from the first text on: texts, the block's
  // phonemes and pauses in order, the pause command, then the flush.
  std::vector<std::string> items;
  size_t texts = 0;
  for (const std::string& line : Lines(dir.read("recorded.txt"))) {
    if (items.empty() && !StartsWith(line, "SYC_TXT")) continue;
    if (StartsWith(line, "SYC_TXT")) {
      texts += line.size() - std::string("SYC_TXT          {}").size();
      items.push_back("TXT");
    } else if (StartsWith(line, "SYC_PHO") || StartsWith(line, "SYC_SIL") || StartsWith(line, "SYC_FLUSH")) {
      items.push_back(line);
    }
  }
  EXPECT_EQ(items, (std::vector<std::string>{"TXT", "SYC_PHO          a  [120,0]  80 [110,0]",
                                             "SYC_SIL          200 ms", "SYC_PHO          b ", "TXT",
                                             "SYC_SIL          250 ms", "TXT", "SYC_FLUSH        0"}))
      << dir.read("recorded.txt");
  EXPECT_EQ(texts, std::string("Hello.  world.").size() + 1);
  const size_t silence = 2u * kRate * 450 / 1000;
  EXPECT_EQ(run.audio_bytes, kvx::test::tone_bytes(texts, kRate) + silence) << dir.read("engine.log");
}

}  // namespace
