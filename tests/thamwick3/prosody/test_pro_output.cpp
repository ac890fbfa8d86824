// The output: SYC_PHO payloads (segments, pitch changes, voicing), pauses
// around silences, syllable marks, kept items in their place and the stop
// after 150 items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/libtarch/dlist.h"
#include "tests/bench/test_engine.h"
#include "tests/thamwick3/prosody/prosody_structure.h"
#include "thamwick3/common/recency.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_module.h"
#include "thamwick3/prosody/pro_output.h"

namespace {

// A module context whose output goes to a collector, its utterance built
// from records by the input stage.
class Output : public ::testing::Test {
 protected:
  void SetUp() override {
    writer = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    collector = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    SykOpenIn(collector, nullptr);
    kvx::test::TestEngine::link(writer, collector);
    ctx.task = writer;
    // Two pools: records and kept items take cells from itemCells, while the structure built from
    // them and lone phonemes use nodeCells.
    ctx.itemCells = std::make_unique<ProsodyCellPool>(EPRO_ITEM_CELLS);
    ctx.nodeCells = std::make_unique<ProsodyCellPool>(EPRO_NODE_CELLS);
    ctx.recency.reset(recency_new(EPRO_RECENCY, 16, 0));
    ctx.items.reset(stream_new("items"));
    ctx.syntax.reset(stream_new("syntax"));
    ctx.punctuation.reset(stream_new("punctuation"));
    ctx.words.reset(stream_new("words"));
    ctx.syllables.reset(stream_new("syllables"));
    ctx.phonemes.reset(stream_new("phonemes"));
    ctx.current = {1, 1, EPRO_BRITISH, 2};
  }
  // The task belongs to the test engine, so the context lets go of it before being destroyed.
  void TearDown() override { ctx.task = nullptr; }

  void record(const std::string& fields) {
    protest::set_helper_fields(fields, pro_cell(pro_new_node(ctx.itemCells.get(), ctx.items.get(), ctx.items->root)));
  }
  // Stores the item in the next ring slot and adds a node that holds the slot number and the kind,
  // which ties the item to its place among the records. The write position does not wrap here, so
  // a test must not keep more items than the ring has slots.
  void kept(int16_t kind, int32_t value) {
    ctx.ring[ctx.ringWrite] = SycItemMake(kind, value);
    node* n = pro_new_node(ctx.itemCells.get(), ctx.items.get(), ctx.items->root);
    // The slot number has to be taken before ringWrite moves on below.
    cell_iset(pro_key::unknown, ctx.ringWrite, pro_cell(n));
    cell_iset(pro_key::type, kind, pro_cell(n));
    ++ctx.ringWrite;
    ++ctx.ringCount;
  }
  // Call this after the last record() or kept() and before time_all(), which only reaches phonemes
  // that already exist.
  void build() {
    const ProsodyStreams s = ctx.streams();
    build_input(te.get(), s.items, s.syntax, s.punctuation, s.words, s.syllables, s.phonemes, ctx.recency.get(),
                ctx.nodeCells.get());
  }
  // Every phoneme gets ms and hz.
  void time_all(double ms, double hz) {
    for (node* p : pro_children(ctx.phonemes->root)) {
      cell_fset(pro_key::duration, ms, pro_cell(p));
      cell_fset(pro_key::f0, hz, pro_cell(p));
    }
  }
  // A lone phoneme with its keys ("duration", "f0", points) set by the
  // caller; its cell.
  cell* phoneme(const char* label) {
    node* n = pro_new_node(ctx.nodeCells.get(), ctx.phonemes.get(), ctx.phonemes->root);
    cell_pset(pro_key::label, label, pro_cell(n));
    // put_phoneme() works on the stream's current node, so the caller can fill in the returned
    // cell and then write this phoneme, even with older ones still in the stream.
    ctx.phonemes->current = n;
    return pro_cell(n);
  }

  // What the collector got: a SYC_PHO as "label f0 | ms/hz ...", a silence
  // as "SIL ms", a syllable mark as "SLB n", other items as "#kind value".
  std::vector<std::string> got() {
    // Empties the collector, so each call returns only what was written since the previous one.
    std::vector<std::string> out;
    for (SycItem i = SycGet(collector); i.kind != SYC_NULL; i = SycGet(collector)) {
      if (i.kind == SYC_PHO) {
        // The payload has an 8-byte head (segment count, two label characters, F0, a zero word)
        // and 4 bytes per segment. 64 bytes have room for (64 - 8) / 4 = 14 segments.
        uint8_t p[64] = {};
        const int n = SycRead(collector, p, sizeof p);
        std::string s = std::string(reinterpret_cast<char*>(p + 2), 2) + " " +
                        std::to_string(static_cast<int16_t>(kvx::get_le16(p + 4))) + " |";
        const int segments = static_cast<int16_t>(kvx::get_le16(p));
        EXPECT_EQ(n, 8 + 4 * segments);
        EXPECT_EQ(kvx::get_le16(p + 6), 0);
        for (int k = 0; k < segments; ++k) {
          // The duration is one unsigned byte, at most 255 ms, and the pitch change one signed
          // byte, -128 to 127. That is why longer spans have to be split.
          s += " " + std::to_string(p[8 + 4 * k]) + "/" + std::to_string(static_cast<int8_t>(p[9 + 4 * k]));
          EXPECT_EQ(kvx::get_le16(p + 10 + 4 * k), 0);
        }
        out.push_back(s);
      } else if (i.kind == SYC_SIL) {
        out.push_back("SIL " + std::to_string(SycItemValue(i)));
      } else if (i.kind == SYC_SGM && (SycItemValue(i) >> 16) == SYC_SGM_SLB) {
        // The high 16 bits of the value hold the subtype and the low 16 bits the running number of
        // the mark.
        out.push_back("SLB " + std::to_string(SycItemValue(i) & 0xFFFF));
      } else {
        out.push_back("#" + std::to_string(i.kind) + " " + std::to_string(SycItemValue(i)));
      }
      SycRelease(collector, &i);
    }
    return out;
  }
  using Lines = std::vector<std::string>;

  kvx::test::TestEngine te;
  SycTask* writer = nullptr;
  SycTask* collector = nullptr;
  // Declared last, so it is destroyed first, while the engine that made its task still exists.
  EproContext ctx;
};

// Each point ends a segment whose pitch value is the change in F0 since the previous point. At 100
// Hz a period is 10 ms, so a span needs 20 ms to stand alone. In ShortSpanJoinsThePreviousSegment
// the points fall at 48 and 60 ms; the 12 ms between them are too short and join the first
// segment, giving 60 and 36. In LongSpanInThreeParts the point falls at 540 ms, which is cut into
// 3 * 180 with 10 / 3, so 3 Hz, each.
TEST_F(Output, SegmentsFollowTheChangePoints) {
  struct Case {
    const char* name;
    const char* label;
    double ms, hz;
    // The place is a fraction of the duration and the F0 is absolute. A case can have at most
    // three points, one for each key pair below.
    std::vector<std::pair<double, double>> points;  // place, F0
    const char* expected;
  } cases[] = {
      {"LongVowelInThreeEqualParts", "a", 600, 100, {}, "aa 100 | 200/0 200/0 200/0"},
      {"TwoPeriodsAreEnough", "a", 40, 100, {{0.5, 100}, {1.0, 100}}, "aa 100 | 20/0 20/0"},
      {"RiseThenFall", "e", 100, 100, {{0.5, 120}, {1.0, 90}}, "e  100 | 50/20 50/-30"},
      {"ShortSpanJoinsThePreviousSegment", "e", 96, 100, {{0.5, 120}, {0.625, 120}}, "e  100 | 60/20 36/0"},
      {"UnderTwoPeriodsWithNothingBefore", "e", 100, 100, {{0.1, 150}}, "e  100 | 100/50"},
      {"UnvoicedCarriesNoPitch", "s", 80, 100, {{0.5, 140}}, "s  0 | 40/0 40/0"},
      {"LongSpanCut", "aa", 300, 100, {{1.0, 160}}, "ar 100 | 150/30 150/30"},
      {"LongSpanInThreeParts", "aa", 600, 100, {{0.9, 110}}, "ar 100 | 180/3 180/3 180/3 60/0"},
  };
  for (const Case& c : cases) {
    cell* p = phoneme(c.label);
    cell_fset(pro_key::duration, c.ms, p);
    cell_fset(pro_key::f0, c.hz, p);
    static const char* const kPlaces[] = {pro_key::pdur1, pro_key::pdur2, pro_key::pdur3};
    static const char* const kValues[] = {pro_key::f1, pro_key::f2, pro_key::f3};
    for (size_t k = 0; k < c.points.size(); ++k) {
      cell_fset(kPlaces[k], c.points[k].first, p);
      cell_fset(kValues[k], c.points[k].second, p);
    }
    // The return value is the number of items written, not of segments.
    EXPECT_EQ(put_phoneme(writer, ctx.phonemes.get(), 2), 1) << c.name;
    EXPECT_EQ(got(), Lines{c.expected}) << c.name;
  }
}

TEST_F(Output, BadPhonemesAreReportedAndSkipped) {
  cell* p = phoneme("a");
  cell_fset(pro_key::f0, 100, p);  // no duration
  EXPECT_EQ(put_phoneme(writer, ctx.phonemes.get(), 2), 0);
  p = phoneme("qq");
  cell_fset(pro_key::duration, 50, p);
  cell_fset(pro_key::f0, 100, p);
  EXPECT_EQ(put_phoneme(writer, ctx.phonemes.get(), 2), 0);
  // The same "qq" is still current. The refusal above comes from its label, which has no output
  // form, and not from its duration or F0.
  EXPECT_EQ(put_phoneme(writer, ctx.phonemes.get(), EPRO_MRPA_KIND), 1);  // kind 7 writes the label itself
  EXPECT_EQ(got(), Lines{"qq 0 | 50/0"});
  EXPECT_TRUE(te.said("thamwick3/prosody/put_strm (line "));
  // The missing duration is printed as zero. The check is split in two so that it does not depend
  // on the source line number in the message.
  EXPECT_TRUE(te.said("): phoneme (MRPA label a duration 0.000000 f0 100.000000) not well defined\n"));
}

// A pause at either edge keeps 20 ms as a "#" phone next to the speech and turns the rest into a
// silence on the outer side: 300 gives 280, and the 5 left of 25 go out as 10. A long inner pause
// keeps 20 ms on both sides, so 300 gives 20, 260, 20, while one of 200 stays a single phone.
TEST_F(Output, PausesBecomeSilencesAtTheEdgesAndWhenLong) {
  struct Case {
    const char* name;
    double first, middle, last;
    Lines expected;
  } cases[] = {
      {"ShortInside", 25, 200, 25, {"SIL 10", "#  0 | 20/0", "#  0 | 200/0", "#  0 | 20/0", "SIL 10"}},
      {"LongInside",
       300,
       300,
       90,
       {"SIL 280", "#  0 | 20/0", "#  0 | 20/0", "SIL 260", "#  0 | 20/0", "#  0 | 20/0", "SIL 70"}},
  };
  for (const Case& c : cases) {
    std::vector<int> results;
    for (double ms : {c.first, c.middle, c.last}) {
      cell* p = phoneme("#");
      cell_fset(pro_key::duration, ms, p);
      cell_fset(pro_key::f0, 100, p);
    }
    // All three pauses must be in the stream before the first is written, because the treatment
    // depends on being first or last.
    for (node* n : pro_children(ctx.phonemes->root)) {
      ctx.phonemes->current = n;
      results.push_back(put_phoneme(writer, ctx.phonemes.get(), 2));
    }
    EXPECT_EQ(got(), c.expected) << c.name;
    EXPECT_EQ(results, (std::vector<int>{2, c.middle < 255 ? 1 : 3, 2})) << c.name;
    // Without this the next case's first pause would follow the old ones and no longer be at the
    // edge. The nodes go before the pool takes back their cells.
    stream_clear(ctx.phonemes.get());
    ctx.nodeCells->reset();
  }
}

// Marks stand between the syllables of a word and not at its end, and their number runs on across
// words: "banana" gets 1 and 2, "ok" gets 3. The kept silence comes out between the two words,
// where it was recorded.
TEST_F(Output, SyllableMarksAndKeptItemsInTheirPlace) {
  record("bracket=(S");
  record("word=banana:tag=NN:xsc=b @ . n aa * . n @");
  kept(SYC_SIL, 7);
  record("word=ok:tag=UH:xsc=ou * . k ei *");
  record("bracket=)");
  build();
  time_all(50, 100);
  epro_output(writer, &ctx);
  EXPECT_EQ(got(), (Lines{"b  100 | 50/0", "a  100 | 50/0", "SLB 1", "n  100 | 50/0", "ar 100 | 50/0", "SLB 2",
                          "n  100 | 50/0", "a  100 | 50/0", "SIL 7", "oa 100 | 50/0", "SLB 3", "k  0 | 50/0",
                          "ai 100 | 50/0"}));
  // The utterance is done: the task is reset.
  EXPECT_EQ(ctx.force, 0);
  EXPECT_EQ(ctx.ringCount, 0);
  // The count goes back to zero with the utterance, so numbering does not carry over into the next
  // one.
  EXPECT_EQ(ctx.syllableMarks, 0);
  EXPECT_TRUE(pro_children(ctx.phonemes->root).empty());
}

// The limit is tested at word ends only. After 50 words the count is exactly 150, which is not yet
// over, so word 51 is still written and makes 153. The second call resumes there with the other 9
// words, 27 items.
TEST_F(Output, StopsAfterAWordOnceOver150Items) {
  record("bracket=(S");
  for (int i = 0; i < 60; ++i) record("word=cat:tag=NN:xsc=k a t *");  // 3 items a word
  record("bracket=)");
  build();
  time_all(50, 100);
  ctx.force = 1;
  epro_output(writer, &ctx);
  EXPECT_EQ(got().size(), 153u);  // 51 words
  // Still set because the utterance is unfinished; it is cleared only once the last word is out.
  EXPECT_EQ(ctx.force, 1);
  epro_output(writer, &ctx);
  EXPECT_EQ(got().size(), 27u);
  EXPECT_EQ(ctx.force, 0);
}

}  // namespace
