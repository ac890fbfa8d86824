// The split of a pause phoneme that closes a chunk with text. Every later
// stage adds the SYC_SIL in front of the pause and the pause itself into one
// pause run, so the golden files (pause_cut) show only their sum; the split
// itself is checked here.
#include <gtest/gtest.h>

#include "tessara/pro2pro/p2p_chunk.h"

namespace {

struct CutCase {
  int points;          // points of the pause phoneme (0 or 1)
  int duration;        // its first point's duration, ms
  int silence;         // the SYC_SIL put in front of it, ms
  int kept;            // what the pause keeps, ms
};

class PauseCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(PauseCut, SplitsTheClosingPause) {
  const CutCase& c = GetParam();
  PhoBlock block = pho_copy(PhoView{});
  PhoView pause = pho_view(block);
  pause.set_label("sl");
  pause.set_count(static_cast<int16_t>(c.points));
  if (c.points > 0) pause.set_position(0, static_cast<uint8_t>(c.duration));
  EXPECT_EQ(p2p_cut_closing_pause(pause), c.silence);
  if (c.points > 0) {
    EXPECT_EQ(pause.position(0), c.kept);
  }
  EXPECT_EQ(pause.points(), c.points);
}

INSTANTIATE_TEST_SUITE_P(Durations, PauseCut,
                         ::testing::Values(CutCase{1, 90, 30, 60},    // the golden file's first pause: 30 + 60
                                           CutCase{1, 60, 10, 60},    // its second: 10 in front, 60 kept
                                           CutCase{1, 61, 30, 31},
                                           CutCase{1, 255, 30, 225},
                                           CutCase{1, 0, 10, 0},
                                           CutCase{0, 0, 10, 0}));    // no point: nothing to take from

}  // namespace
