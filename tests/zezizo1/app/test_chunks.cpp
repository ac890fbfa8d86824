// Phoneme buffers and chunk processing.
#include <gtest/gtest.h>

#include <string>

#include "tests/zezizo1/app/chunk_fixture.h"

namespace {

using app_test::ChunkFixture;
using app_test::make_record;
using app_test::phoneme_item;

// Offsets of diphone x-y in the fixture's table (unit x * 12 + y + 1).
std::string diphone(int x, int y) {
  // Units count from 1 and each takes 2112: a-b is 2 * 12 + 7 + 1 = 32, which gives the offsets
  // 65472 and 67584.
  const int unit = x * 12 + y + 1;
  return "UAC 2 0 " + std::to_string((unit - 1) * 2112) + " " + std::to_string(unit * 2112);
}

// Positions in the phone table, in the order of default_phones(): _ # a e i o u b c. The 12 in
// diphone() is that table's size, so a change there has to be followed here.
enum { SIL = 0, PAUSE = 1, A = 2, B = 7, C = 8 };

// 8292 is 8192 + 100, the flag added to the pitch of a. The closing silence has no phone after it
// and stays at 0.
TEST(Chunks, PlainChunkBecomesPhonesAndUnits) {
  ChunkFixture f;
  ASSERT_EQ(f.feed_phonemes("a b"), 0);
  ASSERT_EQ(f.close(), 0);
  // The opening silence takes the next phone's pitch as a flagged value.
  EXPECT_EQ(f.port().joined(), "PHO _ 8292 | " + diphone(SIL, A) + " | PHO a 100 | " + diphone(A, B) +
                                   " | PHO b 100 | " + diphone(B, SIL) + " | PHO _ 0");
  EXPECT_EQ(f.port().outstanding(), 0);
  EXPECT_GE(f.port().flushes(), 1);
}

TEST(Chunks, PausesMergeAndCloseTheChunkWithTheirSum) {
  ChunkFixture f;
  ASSERT_EQ(f.feed_phonemes("a # #"), 0);
  // Two pauses of 10 each. The count of 3 below is the opening silence, a and the merged pause.
  EXPECT_EQ(f.chunker().current().pauses, 20);
  EXPECT_EQ(f.chunker().current().phonemes, 3);  // the second pause merged into the first
  // The phoneme after a pause closes the chunk. That chunk ends on the pause itself, with no
  // closing silence, and the sum follows as SIL 20 before the next chunk opens.
  ASSERT_EQ(f.feed_phonemes("b"), 0);
  ASSERT_EQ(f.close(), 0);
  EXPECT_EQ(f.port().joined(), "PHO _ 8292 | " + diphone(SIL, A) + " | PHO a 100 | " + diphone(A, PAUSE) +
                                   " | PHO # 100 | SIL 20 | PHO _ 8292 | " + diphone(SIL, B) + " | PHO b 100 | " +
                                   diphone(B, SIL) + " | PHO _ 0");
  EXPECT_EQ(f.port().outstanding(), 0);
}

TEST(Chunks, MergedPauseLengthSaturatesButTheSilenceKeepsTheSum) {
  ChunkFixture f;
  ASSERT_EQ(f.feed_phonemes("a"), 0);
  // A record holds a position in one byte, so 3 * 200 = 600 does not fit there. The chunk adds the
  // pauses up separately, and SIL is written from that sum.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(f.feed(phoneme_item("#", 0, {{200, 0, 0}})), 0);
  ASSERT_EQ(f.feed_phonemes("b"), 0);
  ASSERT_EQ(f.close(), 0);
  EXPECT_NE(f.port().joined().find("SIL 600"), std::string::npos) << f.port().joined();
}

TEST(Chunks, ChunkIsCutAfter248Phonemes) {
  ChunkFixture f;
  std::string many;
  // The opening silence counts as a phoneme, so 247 of them fill the chunk to 248 and the b that
  // follows forces the cut.
  for (int i = 0; i < 247; ++i) many += "a ";
  ASSERT_EQ(f.feed_phonemes(many), 0);
  EXPECT_EQ(f.chunker().current().phonemes, 248);
  ASSERT_EQ(f.feed_phonemes("b"), 0);
  ASSERT_EQ(f.close(), 0);
  const std::string out = f.port().joined();
  // No pause was read, so the cut is marked by a silence of length 0. The first chunk still gets
  // its closing silence, and b starts a new one with its own opening silence.
  const size_t cut = out.find("SIL 0");
  ASSERT_NE(cut, std::string::npos);
  const std::string first = out.substr(0, cut);
  size_t as = 0;
  for (size_t at = first.find("PHO a"); at != std::string::npos; at = first.find("PHO a", at + 1)) ++as;
  EXPECT_EQ(as, 247u);
  EXPECT_NE(first.rfind(diphone(A, SIL) + " | PHO _ 0 | "), std::string::npos);
  EXPECT_EQ(out.substr(cut), "SIL 0 | PHO _ 8292 | " + diphone(SIL, B) + " | PHO b 100 | " + diphone(B, SIL) +
                                 " | PHO _ 0");
  EXPECT_EQ(f.port().outstanding(), 0);
}

TEST(Chunks, AllPhonemesDeletedLeavesTheOtherItems) {
  // The rule replaces each phone by nothing. The silences and units go as well, and the parameter
  // fed between the phonemes is all that comes out.
  ChunkFixture f("PHONEMES TOUT := ;");
  ASSERT_EQ(f.feed_phonemes("a"), 0);
  ASSERT_EQ(f.feed(SycItemMake(SYC_PARAM, 77)), 0);
  ASSERT_EQ(f.feed_phonemes("b"), 0);
  ASSERT_EQ(f.close(), 0) << f.rules().messages() << f.port().joined();
  EXPECT_EQ(f.port().joined(), "105:77");
  EXPECT_EQ(f.port().outstanding(), 0);
}

TEST(Chunks, UnitRulesAndWildcardsAreLookedUpAgain) {
  // a-b becomes a request for a-c; b-c is missing and stands on a wildcard
  // that the fallback unit (silence-silence) replaces.
  ChunkFixture f("UNITES a + b := $1 + c ;", {{B, C}});
  // The unit rule changes the request and not the phones: b is still written, though the unit
  // before it is now a-c.
  ASSERT_EQ(f.feed_phonemes("a b c"), 0);
  ASSERT_EQ(f.close(), 0);
  EXPECT_EQ(f.port().joined(), "PHO _ 8292 | " + diphone(SIL, A) + " | PHO a 100 | " + diphone(A, C) +
                                   " | PHO b 100 | " + diphone(SIL, SIL) + " | PHO c 100 | " + diphone(C, SIL) +
                                   " | PHO _ 0");
}

TEST(Chunks, RulesMakingExtraPhonesGiveTheirOwnItemsAndUnits) {
  ChunkFixture f("PHONEMES a := a + b ;");
  ASSERT_EQ(f.feed_phonemes("a"), 0);
  ASSERT_EQ(f.close(), 0);
  // The same text as for "a b" in PlainChunkBecomesPhonesAndUnits: the phone made by the rule has
  // the pitch of a and takes part in the unit lookup like one that was read.
  EXPECT_EQ(f.port().joined(), "PHO _ 8292 | " + diphone(SIL, A) + " | PHO a 100 | " + diphone(A, B) +
                                   " | PHO b 100 | " + diphone(B, SIL) + " | PHO _ 0");
  EXPECT_EQ(f.port().outstanding(), 0);
}

TEST(Chunks, PhonemeRecordsOfEveryShape) {
  struct Shape {
    const char* name;
    int bytes;
    int16_t count;
    int points_out;
  };
  // The points written are limited by three things. 56 bytes have room for (56 - 8) / 4 = 12
  // points, of which 10 are kept; 16 bytes have room for 2, whatever the count of 5 says; 5 bytes
  // do not even hold the 8-byte header and give none.
  const Shape shapes[] = {
      {"TwelvePoints", 56, 12, 10},
      {"ShorterThanItsCount", 16, 5, 2},
      {"NoHeader", 5, 0, 0},
  };
  for (const Shape& s : shapes) {
    ChunkFixture f;
    auto* block = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(s.bytes), 1));
    PhoView r{block, s.bytes};
    if (s.bytes >= 8) {
      r.set_count(s.count);
      r.set_label("a ");
      r.set_first(100);
      for (int j = 0; j < (s.bytes - 8) / 4; ++j) r.set_position(j, 5);
    }
    // The negative second field carries the block's size in bytes. The block is not freed here: it
    // goes over to the chunker with the item.
    ASSERT_EQ(f.feed(SycItem{SYC_PHO, static_cast<int16_t>(-s.bytes), reinterpret_cast<intptr_t>(block)}), 0);
    ASSERT_EQ(f.close(), 0) << s.name;
    const std::string out = f.port().joined();
    if (s.bytes >= 8) {
      ASSERT_NE(out.find("PHO a"), std::string::npos) << s.name << out;
    }
    EXPECT_EQ(f.port().outstanding(), 0) << s.name;
    // Even the record without a header counts as a phone, so all three shapes give three entries
    // and the one under test is at index 1.
    ASSERT_EQ(f.port().phoneme_points().size(), 3u) << s.name;  // silence, the phoneme, silence
    EXPECT_EQ(f.port().phoneme_points()[1], s.points_out) << s.name;
    if (s.points_out == 10) {
      EXPECT_TRUE(f.rules().said("SYC_PHO de 56 octets")) << f.rules().messages();
    }
  }
}

TEST(Chunks, ClearDropsTheChunkAndThePendingItem) {
  ChunkFixture f;
  ASSERT_EQ(f.feed_phonemes("a # b"), 0);  // b waits behind the closed chunk
  f.chunker().clear();
  EXPECT_FALSE(f.chunker().has_pending());
  EXPECT_FALSE(f.chunker().holds_chunk());
  EXPECT_EQ(f.port().outstanding(), 0);
}

// ---------------------------------------------------------------------------
// Pitch junctions.

struct Junction {
  const char* name;
  int x_first;
  std::initializer_list<app_test::PointSpec> x_points;
  int y_first;
  std::initializer_list<app_test::PointSpec> y_points;
  int x_first_after;
  std::vector<int> x_changes_after;
  int y_first_after;
  std::vector<int> y_changes_after;
};

TEST(PitchJunction, Table) {
  // MeetHalfWay: x ends at 90 + 5 + 5 = 100 and y starts at 120, so they meet at 110. The last
  // change of x grows by 10 to 15, the start of y drops by 10, and both changes of y gain 10: 3
  // becomes 13 and -4 becomes 6.
  const Junction cases[] = {
      {"MeetHalfWay", 90, {{10, 5, 0}, {10, 5, 0}}, 120, {{10, 3, 0}, {10, -4, 0}},
       90, {5, 15}, 110, {13, 6}},
      {"EqualIsLeft", 100, {{10, 0, 0}}, 100, {{10, 7, 0}}, 100, {0}, 100, {7}},
      {"NextWithoutPointsIsLeft", 100, {{10, 0, 0}}, 300, {}, 100, {0}, 300, {}},
      {"FlaggedZeroTakesTheNextStart", 0, {}, 120, {{10, 0, 0}}, 120 + 8192, {}, 120, {0}},
      {"NextTakingItsPitchFromBefore", 100, {{10, 0, 0}}, 9000, {{10, 0, 0}}, 100, {0}, 100 + 24576, {0}},
  };
  for (const Junction& c : cases) {
    PhoBlock x = make_record("a", c.x_first, 0, c.x_points);
    PhoBlock y = make_record("b", c.y_first, 0, c.y_points);
    // Works on the records in place through the views, so x and y hold the results afterwards.
    pitch_junction(pho_view(x), pho_view(y));
    const PhoView xv = pho_view(x);
    const PhoView yv = pho_view(y);
    EXPECT_EQ(xv.first(), c.x_first_after) << c.name;
    EXPECT_EQ(yv.first(), c.y_first_after) << c.name;
    // Goes by the expected list: an empty one checks no change.
    for (size_t j = 0; j < c.x_changes_after.size(); ++j)
      EXPECT_EQ(xv.first_change(static_cast<int>(j)), c.x_changes_after[j]) << c.name << " x" << j;
    for (size_t j = 0; j < c.y_changes_after.size(); ++j)
      EXPECT_EQ(yv.first_change(static_cast<int>(j)), c.y_changes_after[j]) << c.name << " y" << j;
  }
}

TEST(PitchJunction, GlideFromAFlaggedValueAlongThePositions) {
  // X's first value 16000 is flagged (ends "at 0"): it drops by 24576 and
  // glides to Y's start along its positions 10 and 30; changes saturate.
  PhoBlock x = make_record("a", 16000, 0, {{10, 0, 0}, {30, 0, 0}});
  PhoBlock y = make_record("b", 120, 0, {{10, 0, 0}});
  pitch_junction(pho_view(x), pho_view(y));
  // This is -8576. Reaching 120 from there takes 8696, far more than two changes can carry, so
  // both stop at 127, the top of a signed byte.
  EXPECT_EQ(pho_view(x).first(), 16000 - 24576);
  EXPECT_EQ(pho_view(x).first_change(0), 127);
  EXPECT_EQ(pho_view(x).first_change(1), 127);
  // With both positions at 0 there is no length to spread the glide over, and the changes 3 and 4
  // stay as they were.
  PhoBlock z = make_record("a", 16000, 0, {{0, 3, 0}, {0, 4, 0}});  // positions all 0: no glide
  pitch_junction(pho_view(z), pho_view(y));
  EXPECT_EQ(pho_view(z).first_change(0), 3);
  EXPECT_EQ(pho_view(z).first_change(1), 4);
}

TEST(PitchJunction, SmoothingOneHundredToOneHundredTwentyGivesOneHundredTen) {
  ChunkFixture f;
  ASSERT_EQ(f.feed(phoneme_item("a", 100, {{10, 0, 0}, {10, 0, 0}})), 0);
  ASSERT_EQ(f.feed(phoneme_item("b", 120, {{10, 2, 0}, {10, 2, 0}})), 0);
  ASSERT_EQ(f.feed(phoneme_item("c", 120, {{10, 0, 0}})), 0);
  ASSERT_EQ(f.close(), 0);
  const std::string out = f.port().joined();
  // The same junction, here reached through the chunker: a ends at 100 and b starts at 120, so b
  // is written with (100 + 120) / 2 = 110.
  EXPECT_NE(out.find("PHO b 110"), std::string::npos) << out;
}

}  // namespace
