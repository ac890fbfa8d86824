// The prosodic marking of file2sp on hand-built sentences: words with
// their categories, flags, syllables and breath groups set by the test.
#include "seilune/file2sp/f2s_marks.h"
#include "tests/seilune/file2sp/f2s_task.h"

namespace kvx::test {
namespace {

class F2sMarks : public F2sTask {
 protected:
  // Words with the given syllable counts; groups given by their last words.
  void Sentence(std::initializer_list<int> syllables, std::initializer_list<int> groupEnds) {
    context_->wordCount = 0;
    for (int s : syllables) context_->words[context_->wordCount++].syllables = static_cast<uint8_t>(s);
    int first = 0;
    context_->groupLast = -1;
    for (int last : groupEnds) {
      const int g = ++context_->groupLast;
      context_->breathGroups[g] = BreathGroup{static_cast<uint8_t>(first), static_cast<uint8_t>(last), 0};
      context_->groupMarks[g] = GroupMark{'+', 0, 0};
      first = last + 1;
    }
  }
};

TEST_F(F2sMarks, SyllableMeasuresOverWordsAndGroups) {
  // Groups: {0,1} 3 syllables, {2} 4, {3,4} 2, {5} 7.
  Sentence({1, 2, 4, 1, 1, 7}, {1, 2, 4, 5});
  EXPECT_EQ(SyllablesBetween(0, 5, context_), 16);
  EXPECT_EQ(SyllablesBetween(3, 2, context_), 0);
  EXPECT_EQ(SyllablesBetween(-2, 0, context_), 1);  // words outside count none
  EXPECT_EQ(SyllablesBetween(5, 9, context_), 7);

  // Group 1 counts from group 0's first word while group 0 has no sub-mark.
  EXPECT_EQ(GroupSyllables(1, context_), 7);
  context_->groupMarks[0].subMark = 12;
  EXPECT_EQ(GroupSyllables(1, context_), 4);
  EXPECT_EQ(GroupSyllables(0, context_), 3);

  // Mode 0: up to the first group of a code at most 153 (group 1 here).
  context_->groupMarks[1].code = 20;
  context_->groupMarks[2].code = 130;
  EXPECT_EQ(FollowingSyllables(0, 0, context_), 4);
  // Mode 1: up to the first group with a sub-mark; none, so the last group,
  // one less: 4 + 2 + 7 - 1 = 12.
  EXPECT_EQ(FollowingSyllables(0, 1, context_), 12);
  // Above 15 only the next group counts.
  context_->words[4].syllables = 6;
  EXPECT_EQ(FollowingSyllables(0, 1, context_), 4);
  // The last group has none following.
  EXPECT_EQ(FollowingSyllables(3, 0, context_), 0);
}

}  // namespace
}  // namespace kvx::test
