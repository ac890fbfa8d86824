// dpro's numeric steps and its prosody coder on their own: the phoneme
// items as payload bytes, accent normalisation, pauses and zero intervals
// of the pitch contour; the inventory, the F0 and duration features and
// the two trees (the given duration tree, the authored F0 tree).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/bench/test_engine.h"
#include "tests/zadedarar/proso/dpro_context.h"
#include "zadedarar/proso/dpro.h"

namespace {

// A dpro context on a bare engine, with its coder and an empty sentence.
struct Context : dpro_test::Context {
  PsoSentence& s() { return *ctx.sentence; }
  // A syllable of labels (durations 100, classes from the inventory).
  PsoSyllable& Add(std::vector<std::string> labels, int accent = 0, const char* boundary = "-") {
    // Takes the next free slot and clears it, so nothing of an earlier syllable remains. The
    // returned reference is that slot itself, which lets a test change durations after adding and
    // before dpro reads them.
    PsoSyllable& syl = s().syllables[s().count++];
    syl = PsoSyllable{};
    for (const std::string& l : labels) {
      std::memcpy(syl.labels[syl.count], l.c_str(), l.size() + 1);
      syl.durations[syl.count] = 100;
      // A label outside the inventory is classed 'n' here, because ptools_is_nucleus answers 1 for
      // unknown labels (see "zz" in PtoolsInventory).
      syl.classes[syl.count] = ptools_is_nucleus(ctx.inventory, l.c_str()) ? 'n' : 'u';
      ++syl.count;
    }
    syl.accent = accent;
    std::strcpy(syl.boundary, boundary);
    return syl;
  }
  // The F0 tree's five values for syllable k, and the contour dpro makes
  // of them (start, the end of each phoneme).
  void Pitch(int k, int32_t v[5], int32_t* start, int32_t ends[8]) {
    // The features must be coded before the tree can read them. dpro_syllable_pitch is not given
    // v, so the caller can hold the contour it returns against tree values worked out separately.
    int32_t features[kPsoMaxFeatures];
    pso_code_f0(*ctx.coder, s(), k, features);
    pso_f0_tree(features, v);
    dpro_syllable_pitch(ctx, k, start, ends);
  }
  // The payloads of the SYC_PHO results so far, as bytes.
  std::vector<std::vector<uint8_t>> Results() const {
    // The walk does not look at an item's kind, so it suits tests whose output holds phoneme items
    // alone. The bytes are copied out of the items.
    std::vector<std::vector<uint8_t>> out;
    for (const DproNode* n = ctx.buffer.output.head; n != nullptr; n = n->next) {
      const uint8_t* p = SycItemPayload(n->item);
      out.emplace_back(p, p + SycItemSize(n->item));
    }
    return out;
  }
};

// The expected bytes are a header of 8 (part count, 0, two label characters padded with a space,
// start pitch) and then 4 for each part: its milliseconds, its signed pitch change and two zeros.
// d, b and e are passed on as duration, start pitch and end pitch.
struct PayloadCase {
  const char* name;
  const char* label;
  bool voiced;
  int d, b, e;
  std::vector<uint8_t> bytes;
};

// One part holds at most 255 ms and a change of at most 127, so either limit can force a split.
// 300 ms flat becomes 2 parts of 150; a rise of 300 in 60 ms becomes 3 parts of 20 ms and 100
// each. A voiceless phoneme carries 0 as its pitch, whatever b and e are.
TEST(DproPhonemeItem, PayloadBytes) {
  const std::vector<PayloadCase> cases = {
      {"voiceless 80 ms", "t.", false, 80, 120, 110, {1, 0, 't', '.', 0, 0, 0, 0, 80, 0, 0, 0}},
      {"voiced 300 ms flat", "a.", true, 300, 100, 100, {2, 0, 'a', '.', 100, 0, 0, 0, 150, 0, 0, 0, 150, 0, 0, 0}},
      {"60 ms from 100 to 400",
       "a.",
       true,
       60,
       100,
       400,
       {3, 0, 'a', '.', 100, 0, 0, 0, 20, 100, 0, 0, 20, 100, 0, 0, 20, 100, 0, 0}},
      {"a falling part", "m.", true, 40, 120, 100, {1, 0, 'm', '.', 120, 0, 0, 0, 40, static_cast<uint8_t>(-20), 0, 0}},
      {"a one-character label", ":", false, 10, 0, 0, {1, 0, ':', ' ', 0, 0, 0, 0, 10, 0, 0, 0}},
      {"zero ms", "a.", true, 0, 100, 110, {1, 0, 'a', '.', 100, 0, 0, 0, 0, 10, 0, 0}},
  };
  for (const PayloadCase& c : cases) {
    uint8_t out[kDproPhoBytes] = {};
    const int n = dpro_phoneme_payload(nullptr, c.label, c.voiced, c.d, c.b, c.e, out);
    // Comparing vectors checks the returned length as well as the bytes.
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.name;
  }
}

TEST(DproPhonemeItem, MoreThanTenPartsSaturateAndAreReported) {
  Context c;
  uint8_t out[kDproPhoBytes];
  // 3000 ms needs 12 parts: 10 of 255 ms (300 each, saturated).
  int n = dpro_phoneme_payload(c.ctx.task, "a.", true, 3000, 100, 100, out);
  // 48 is the 8-byte header and 10 parts of 4 bytes, the largest payload these cases give.
  ASSERT_EQ(n, 48);
  EXPECT_EQ(out[0], 10);
  // 3000 / 10 = 300 does not fit a byte, so each part stops at 255 and the item carries 2550 ms in
  // all.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[8 + 4 * i], 255) << i;
  EXPECT_NE(c.engine.messages().find("more than 10 parts required to split phoneme a. [100] 3000 [100]"),
            std::string::npos)
      << c.engine.messages();
  // A change of 1400 over 100 ms: ten parts of 10 ms, changes held at 127.
  n = dpro_phoneme_payload(nullptr, "a.", true, 100, 100, 1500, out);
  ASSERT_EQ(n, 48);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(out[8 + 4 * i], 10) << i;
    // The change is a signed byte, hence the cast. Ten parts of 127 reach only 1270 of the 1400
    // asked for.
    EXPECT_EQ(static_cast<int8_t>(out[9 + 4 * i]), 127) << i;
  }
  // Parts driven by the pitch beyond the duration: the last part is 0 ms,
  // never negative.
  n = dpro_phoneme_payload(nullptr, "a.", true, 5, 100, 700, out);
  // A rise of 600 needs 5 parts at 127 each, which leaves 1 ms for each of them.
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[8 + 4 * 4], 1);
  // A rise of 400 needs 4 parts but there are only 2 ms to share, so the earlier parts use up the
  // whole duration.
  EXPECT_EQ(dpro_phoneme_payload(nullptr, "a.", true, 2, 100, 500, out), 8 + 4 * 4);
  EXPECT_EQ(out[8 + 4 * 3], 0) << "the last part";
}

TEST(DproPhonemeItem, TsIsWrittenAsTwoHalves) {
  Context c;
  // 75 ms is halved with integer division, so each half gets 37 and the odd millisecond is
  // dropped. Both halves are voiceless, so the pitches 100 and 120 do not reach the items.
  dpro_put_timed(c.ctx, "ts", 75, 100, 120);
  const auto results = c.Results();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], (std::vector<uint8_t>{1, 0, 't', '.', 0, 0, 0, 0, 37, 0, 0, 0}));
  EXPECT_EQ(results[1], (std::vector<uint8_t>{1, 0, 's', '.', 0, 0, 0, 0, 37, 0, 0, 0}));
}

struct AccentCase {
  const char* name;
  std::vector<int> accents;
  std::vector<const char*> boundaries;
  std::vector<int> want;
};

// A phrase is shifted so that its strongest accent becomes 60: 31 and 42 both gain 18 and give 49
// and 60. Zeros stay 0, unless the whole phrase is zero, when its last syllable gets 60. A weak
// monosyllable drops to 0 beside a stronger word instead of being shifted. A phrase that already
// reaches 60 is left alone, and the end of the sentence closes an open phrase.
TEST(DproAccents, NormalisationPerPhrase) {
  const std::vector<AccentCase> cases = {
      {"31 and 42", {31, 42}, {"-", "."}, {49, 60}},
      {"0, 1, 0", {0, 1, 0}, {"-", "-", "."}, {0, 60, 0}},
      {"zeros", {0, 0, 0}, {"-", "-", "."}, {0, 0, 60}},
      {"a monosyllable of 12 beside a stronger word", {12, 0, 40}, {"|", "-", "."}, {0, 0, 60}},
      {"a monosyllable of 12 alone is raised", {12}, {"."}, {60}},
      {"phrases apart", {30, 0, 50, 0}, {"-", ",", "-", "."}, {60, 0, 60, 0}},
      {"60 and above stay", {61, 45}, {"-", "."}, {61, 45}},
      {"an unended last phrase", {0, 20}, {"|", "|"}, {0, 60}},
  };
  for (const AccentCase& c : cases) {
    Context ctx;
    // The accents drive the loop, so a case needs a boundary for each accent.
    for (size_t i = 0; i < c.accents.size(); ++i) ctx.Add({"a."}, c.accents[i], c.boundaries[i]);
    dpro_normalise_accents(ctx.s());
    std::vector<int> got;
    for (int k = 0; k < ctx.s().count; ++k) got.push_back(ctx.s().syllables[k].accent);
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(DproPauses, ByBoundary) {
  Context c;
  const std::vector<std::pair<const char*, int>> cases = {
      {"-", 0}, {"|", 0}, {">", 0}, {"/", 0}, {"$", 0}, {"%", 500}, {"*", 500}, {".", 500},
      {"?", 500}, {"&", 200}, {"+", 200}, {",", 200}, {":", 200}, {";", 200}};
  // All boundaries stand in one sentence, so each pause has to follow from the syllable's own
  // boundary and not from its neighbours.
  for (const auto& [boundary, pause] : cases) c.Add({"a."}, 0, boundary);
  dpro_set_pauses(c.s());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(c.s().syllables[i].pause, cases[i].second) << cases[i].first;
}

// With no time to interpolate over, a stretch has to yield its end value instead of dividing by a
// zero length. The three phoneme ends then fall on v[1], v[3] and v[4]; v[2] shows at none of
// them.
TEST(DproPitch, ZeroIntervalsGiveTheirEndValue) {
  Context c;
  PsoSyllable& syl = c.Add({"t.", "a.", "n."}, 60, ".");
  syl.durations[0] = 0;  // nothing lasts before the nucleus
  syl.durations[2] = 0;  // nor after it
  int32_t v[5];
  int32_t start = 0;
  int32_t ends[8] = {};
  c.Pitch(0, v, &start, ends);
  EXPECT_EQ(start, v[0]);
  EXPECT_EQ(ends[0], v[1]);
  EXPECT_EQ(ends[1], v[3]);
  EXPECT_EQ(ends[2], v[4]);
}

TEST(DproPitch, InterpolationRoundsHalfAwayFromZero) {
  Context c;
  PsoSyllable& syl = c.Add({"m.", "m.", "a."}, 0, "-");
  syl.durations[0] = 1;
  syl.durations[1] = 2;
  c.Add({"a."}, 0, ".");
  int32_t v[5];
  int32_t start = 0;
  int32_t ends[8] = {};
  c.Pitch(0, v, &start, ends);
  const int d = v[1] - v[0];
  const int num = d * 1;
  // The first phoneme ends 1 ms into a 3 ms stretch, a third of the way from v[0] to v[1]. Integer
  // division truncates towards zero, so 1 is added or subtracted by sign first: a change of 5
  // gives 6 / 3 = 2, and -5 gives -2.
  EXPECT_EQ(ends[0], v[0] + (num >= 0 ? (num + 1) / 3 : (num - 1) / 3));
  EXPECT_EQ(ends[1], v[1]);
}

TEST(PtoolsInventory, LabelsAndSets) {
  kvx::test::TestEngine engine;
  PtoolsInventory* inv = ptools_new(engine.get());
  ASSERT_NE(inv, nullptr);
  EXPECT_EQ(ptools_phoneme(inv, "i."), 0);
  EXPECT_EQ(ptools_phoneme(inv, "EN"), 70);
  EXPECT_EQ(ptools_phoneme(inv, "ts"), 49);
  EXPECT_EQ(ptools_phoneme(inv, "zz"), -1);
  EXPECT_EQ(ptools_phoneme(inv, "\xe4."), -1) << "a high byte is never an index";
  EXPECT_EQ(ptools_phoneme(inv, "a\xe4"), -1);
  // The expected answers are int because the predicates are compared with 0 and 1. The sets
  // overlap: "HI" is in four of them besides the nuclei.
  struct Member {
    const char* label;
    int nucleus, high, lax, h_vowel, voiced, plosive, diphthong;
  };
  const std::vector<Member> members = {
      {"a.", 1, 0, 0, 0, 1, 0, 0}, {"HI", 1, 1, 1, 1, 1, 0, 0}, {"AI", 1, 0, 0, 0, 1, 0, 1},
      {"b.", 0, 0, 0, 0, 1, 1, 0}, {"t.", 0, 0, 0, 0, 0, 1, 0}, {"ch", 0, 0, 0, 0, 0, 0, 0},
      {"ng", 0, 0, 0, 0, 1, 0, 0}, {"zz", 1, 0, 0, 0, 0, 0, 0},  // unknown: a nucleus, not voiced
  };
  for (const Member& m : members) {
    EXPECT_EQ(ptools_is_nucleus(inv, m.label), m.nucleus) << m.label;
    EXPECT_EQ(ptools_is_high(inv, m.label), m.high) << m.label;
    EXPECT_EQ(ptools_is_lax(inv, m.label), m.lax) << m.label;
    EXPECT_EQ(ptools_is_h_vowel(inv, m.label), m.h_vowel) << m.label;
    EXPECT_EQ(ptools_is_voiced(inv, m.label), m.voiced) << m.label;
    EXPECT_EQ(ptools_is_plosive(inv, m.label), m.plosive) << m.label;
    EXPECT_EQ(ptools_is_diphthong(inv, m.label), m.diphthong) << m.label;
  }
  // ptools_is_nucleus and ptools_member disagree on an unknown label: the first answers 1, the
  // second finds it in no set. Code that swaps one for the other changes the result for such
  // labels.
  EXPECT_FALSE(ptools_member(inv, kNucleus, "zz")) << "in no set for the duration features";
  EXPECT_EQ(ptools_language(inv), 'D');
  // A refused language is only reported, and the one set before stays in force.
  ptools_set_language(engine.get(), inv, 'Q');
  EXPECT_EQ(ptools_language(inv), 'D');
  EXPECT_NE(engine.messages().find("***** ILLEGAL LANGUAGE SPECIFIED: Q"), std::string::npos);
  ptools_set_language(engine.get(), inv, 'F');
  EXPECT_NE(engine.messages().find("===== LANGUAGE SET TO: F ====="), std::string::npos);
  ptools_free(inv);
}

TEST(ProsoCoder, SizesAndIllegalTypes) {
  Context c;
  EXPECT_EQ(c.ctx.coder->sizes[kPsoF0Coding], kPsoF0Features);
  // A size of -1 marks a coding type that has no features; asking for it below returns 0 and logs
  // a message.
  EXPECT_EQ(c.ctx.coder->sizes[4], -1);
  c.Add({"a."}, 0, ".");
  int32_t features[kPsoMaxFeatures];
  EXPECT_EQ(pso_code_input(c.engine.get(), *c.ctx.coder, 4, c.s(), 0, features), 0);
  EXPECT_NE(c.engine.messages().find("*** illegal input coding type 4 specified"), std::string::npos);
  EXPECT_EQ(pso_code_input(c.engine.get(), *c.ctx.coder, 20, c.s(), 0, features), 0);
  EXPECT_EQ(pso_code_input(c.engine.get(), *c.ctx.coder, 5, c.s(), 0, features), kPsoF0Features);
}

TEST(ProsoCoder, F0Features) {
  Context c;
  c.Add({"d.", "a."}, 0, "*");
  c.Add({"m.", "a."}, 60, "-");
  c.Add({"n.", "a."}, 20, ".");
  // The array starts uninitialised and is reused for each syllable, so the checks for 0 hold only
  // if the coder writes the zeros too.
  int32_t f[kPsoMaxFeatures];
  // The "*" on syllable 0 closes a phrase, so syllables 1 and 2 form the next one. Its last strong
  // accent is the 60 on syllable 1, and the 20 on syllable 2 counts as coming after it.
  pso_code_f0(*c.ctx.coder, c.s(), 1, f);
  EXPECT_EQ(f[3], 1) << "accent 60";
  EXPECT_EQ(f[14], 1) << "the previous boundary is *";
  EXPECT_EQ(f[16], 1) << "the next is .";
  EXPECT_EQ(f[5], 1) << "the phrase's last strong accent";
  EXPECT_EQ(f[7], 0);
  EXPECT_EQ(f[22 + 3 * 2 + 1], 1) << "syllable k - 1 ends a phrase";
  pso_code_f0(*c.ctx.coder, c.s(), 2, f);
  EXPECT_EQ(f[1], 1) << "accent 20";
  EXPECT_EQ(f[4], 1) << "after the last strong accent";
  pso_code_f0(*c.ctx.coder, c.s(), 0, f);
  EXPECT_EQ(f[7], 1) << "nothing before";
  EXPECT_EQ(f[21], 1) << "its own boundary *";
  EXPECT_EQ(f[22], 0);
}

TEST(ProsoCoder, DurationFeaturesAndTree) {
  Context c;
  c.Add({"h.", "AI"}, 60, "|");
  c.Add({"t.", "a.", "n."}, 20, ".");
  int32_t f[kPsoMaxFeatures];
  // The last two numbers are the syllable and the phoneme within it. Some features are graded and
  // not flags: f[60] is 3 for accent 60 and 2 for accent 20.
  pso_duration_features(c.ctx.inventory, c.s(), 0, 0, f);
  EXPECT_EQ(f[0], 1) << "h.";
  EXPECT_EQ(f[19], 1) << "the first phoneme has no P";
  EXPECT_EQ(f[60], 3) << "accent 60";
  EXPECT_EQ(f[58], 1) << "just before the nucleus";
  pso_duration_features(c.ctx.inventory, c.s(), 0, 1, f);
  EXPECT_EQ(f[1], 1) << "a diphthong";
  EXPECT_EQ(pso_duration_tree(f), 173) << "AI lasts 173 ms wherever it stands";
  pso_duration_features(c.ctx.inventory, c.s(), 1, 2, f);
  EXPECT_EQ(f[30], 1) << "the last phoneme has no N";
  EXPECT_EQ(f[60], 2) << "accent 20";
  EXPECT_EQ(f[63], 4) << "the sentence's last syllable";
  EXPECT_EQ(f[32], 1) << "one after the nucleus, o = 1";
  // Add set this duration to 100, so reading 173 afterwards shows that pso_durations overwrites it
  // with the tree's value.
  pso_durations(c.ctx.inventory, c.s(), 0);
  EXPECT_EQ(c.s().syllables[0].durations[1], 173);
  EXPECT_EQ(pso_position_type(c.s(), 0), 1);
  EXPECT_EQ(pso_position_type(c.s(), 5), 0) << "outside the sentence";
}

// The authored F0 tree: telling paths (features set to 1, the rest 0) and
// the five values they give.
struct F0Case {
  const char* name;
  std::vector<int> set;
  std::vector<int32_t> values;
};

// The indices are those F0Features checks: 3 is accent 60, 5 the last strong accent, 4 a syllable
// after it, 16 a following full stop. One feature can turn the contour: {3} ends at 124, while
// adding 5 lifts the peak from 138 to 148 and ends at 112.
TEST(PsoF0Tree, TellingPaths) {
  const std::vector<F0Case> cases = {
      {"a statement's nucleus: a falling peak", {3, 5}, {112, 148, 140, 124, 112}},
      {"an earlier strong accent", {3}, {110, 138, 136, 130, 124}},
      {"a question's nucleus is low", {3, 5, 17}, {100, 104, 106, 110, 116}},
      {"after the nucleus in a statement: low", {4, 16}, {96, 93, 91, 89, 87}},
      {"the end before a full stop falls low", {32, 16}, {94, 90, 86, 82, 78}},
      {"the end before a question mark rises", {32, 17}, {100, 104, 115, 135, 160}},
      {"the end before % rises", {32, 19, 3}, {110, 125, 135, 150, 169}},
      {"the end before a comma rises a little", {32, 15}, {100, 104, 110, 120, 134}},
      {"unaccented before the nucleus: lower and flat", {}, {104, 103, 102, 101, 100}},
  };
  for (const F0Case& c : cases) {
    int32_t f[kPsoF0Features] = {};
    for (int i : c.set) f[i] = 1;
    int32_t v[5];
    pso_f0_tree(f, v);
    EXPECT_EQ(std::vector<int32_t>(v, v + 5), c.values) << c.name;
  }
}

TEST(PsoF0Tree, RandomVectorsEndInRange) {
  // The fixed seed gives the same 5000 vectors on each run. Bit 16 is used because the low bits of
  // such a generator repeat after short periods.
  uint32_t seed = 777;
  for (int round = 0; round < 5000; ++round) {
    int32_t f[kPsoF0Features];
    for (int32_t& x : f) {
      seed = seed * 1103515245u + 12345u;
      x = static_cast<int32_t>((seed >> 16) & 1u);
    }
    int32_t v[5];
    pso_f0_tree(f, v);
    // The upper bound is reached: the path for the end before % in TellingPaths ends at 169. A
    // change to the tree's values may need both tests adjusted.
    for (int32_t x : v) EXPECT_TRUE(x >= 76 && x <= 169) << x;
  }
}

}  // namespace
