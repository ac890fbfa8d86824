// The strengths of the breath-group ends on hand-built sentences: groups
// with their values and syllables set by the test, value sets of the
// project's tables (data/breath.txt) unless a case fills its own.
#include <vector>

#include "seilune/file2sp/f2s_marks.h"
#include "tests/seilune/file2sp/f2s_task.h"

namespace kvx::test {
namespace {

struct End {
  char kind;
  int code;
  int subMark;
  bool operator==(const End& o) const { return kind == o.kind && code == o.code && subMark == o.subMark; }
};

std::ostream& operator<<(std::ostream& out, const End& e) {
  return out << "{'" << e.kind << "' " << e.code << " " << e.subMark << "}";
}

class F2sStrengths : public F2sTask {
 protected:
  void SetUp() override {
    F2sTask::SetUp();
    m_sets.assign(context_->tables.sets, context_->tables.sets + 32 * context_->tables.setCount);
    m_sets.resize(32 * 67, 0);
  }

  // Set n holds exactly the values.
  void Values(int n, std::initializer_list<int> values) {
    for (int k = 0; k < 32; ++k) m_sets[32 * n + k] = 0;
    for (int v : values) m_sets[32 * n + v / 8] |= static_cast<uint8_t>(1u << (v % 8));
    context_->tables.sets = m_sets.data();
    context_->tables.setCount = 67;
  }

  // One word per group, with its syllables; the group values.
  void Groups(std::initializer_list<int> syllables, std::initializer_list<int> values) {
    context_->wordCount = 0;
    for (int s : syllables) context_->words[context_->wordCount++].syllables = static_cast<uint8_t>(s);
    context_->groupLast = -1;
    for (int v : values) {
      const int g = ++context_->groupLast;
      context_->breathGroups[g] = BreathGroup{static_cast<uint8_t>(g), static_cast<uint8_t>(g), v};
      context_->groupMarks[g] = GroupMark{0, v, 0};
    }
  }

  std::vector<End> Run(bool question = false, bool continuation = false, int s2 = 0) {
    m_final21 = false;
    GroupStrengths(context_, question, s2, continuation, &m_final21, &m_accent);
    std::vector<End> out;
    for (int g = 0; g <= context_->groupLast; ++g) {
      const GroupMark& m = context_->groupMarks[g];
      out.push_back(End{m.kind, m.code, m.subMark});
    }
    return out;
  }

  std::vector<uint8_t> m_sets;
  bool m_final21 = false;
  int m_accent = 0;
};

TEST_F(F2sStrengths, OneGroupGetsOnlyTheLastGroupStep) {
  Groups({5}, {0});
  EXPECT_EQ(Run(), (std::vector<End>{{'.', 0, 0}}));
  EXPECT_EQ(m_accent, -1);
  EXPECT_EQ(Run(true), (std::vector<End>{{'+', 0, 0}}));
  EXPECT_FALSE(m_final21);
}

TEST_F(F2sStrengths, ARunOnFirstGroupOfALongStatementIsDemotedAndWalkedAgain) {
  Values(45, {});
  Values(43, {});
  Values(44, {});
  Values(46, {});
  // Group 0 runs on (value 213), 8 syllables, 16 with the last group: it
  // loses 100 and is walked again as a pause group (of no row here).
  Groups({8, 8}, {213, 0});
  EXPECT_EQ(Run(), (std::vector<End>{{'+', 113, 0}, {'.', 0, 0}}));
  EXPECT_EQ(context_->breathGroups[0].value, 113);
  // Fewer than 16 syllables: it stays a run-on group, settled before the
  // end of a statement.
  Groups({8, 7}, {213, 0});
  EXPECT_EQ(Run(), (std::vector<End>{{'+', 7, 0}, {'.', 0, 0}}));
  EXPECT_EQ(context_->breathGroups[0].value, 213);
}

TEST_F(F2sStrengths, ThreePauseGroupsOf32BecomeARun) {
  Values(43, {});
  Values(44, {});
  Values(45, {32, 40});
  Groups({3, 3, 3, 3, 3}, {32, 32, 32, 40, 0});
  const std::vector<End> ends = Run();
  EXPECT_EQ(ends[0], (End{'+', 73, 5}));
  EXPECT_EQ(ends[1], (End{'+', 72, 5}));
  EXPECT_EQ(ends[2], (End{'+', 71, 11}));
  EXPECT_EQ(ends[3], (End{'+', 7, 3}));
}

TEST_F(F2sStrengths, A39PauseTakesHundredFromTheRunOnGroupAfterIt) {
  Values(43, {});
  Values(44, {});
  Values(45, {39, 130});
  Groups({4, 4, 4, 4}, {39, 230, 20, 0});
  Run();
  // 230 - 100 = 130, then walked as a pause group (other codes: 7).
  EXPECT_EQ(context_->groupMarks[1].code, 7);
  EXPECT_EQ(context_->groupMarks[0].code, 7);
  EXPECT_EQ(context_->groupMarks[0].subMark, 12);
}

TEST_F(F2sStrengths, QuestionEndsAndTheAccentGroup) {
  Values(42, {20});
  Values(43, {1, 2, 3, 13});
  Values(44, {});
  Values(45, {});
  Values(59, {});
  // A yes-no question's pause of code 3 raises final-21.
  Groups({6, 6}, {3, 0});
  Run(true);
  EXPECT_TRUE(m_final21);
  EXPECT_EQ(context_->groupMarks[0].code, 17);
  EXPECT_EQ(context_->groupMarks[0].subMark, 9);
  // The accent group: at a code-1 pause of index above 1, the weakest
  // run-on end before it when its code is in set 42 and the stretch has 16
  // syllables or more.
  Values(42, {220});
  Groups({6, 6, 6, 6}, {220, 230, 1, 0});
  Run();
  EXPECT_EQ(m_accent, 0);
  Groups({6, 6, 2, 6}, {220, 230, 1, 0});
  Run();
  EXPECT_EQ(m_accent, -1);
  Groups({6, 6, 6, 6}, {225, 230, 1, 0});
  Run();
  EXPECT_EQ(m_accent, -1);
}

}  // namespace
}  // namespace kvx::test
