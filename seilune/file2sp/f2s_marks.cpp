// The syntactic-prosodic marking of a sentence: its type from the final
// punctuation, the strengths of the group ends, a mark on every word
// boundary of every group (the rule banks of f2s_mark_banks.cpp), each
// group's end and the sentence-final mark.
#include <algorithm>
#include <cstring>
#include <vector>

#include "seilune/file2sp/f2s_markrun.h"

// Gives the word boundaries and group ends of one sentence their prosodic marks. The entry points
// clamp the group bounds, then one run object carries the sentence type, the question anchors and
// the syllable measures through the pass. Old marks are reset first, the final punctuation sets
// the type and may mark opening words, the group strengths follow from that type, and the groups
// are then marked from left to right, words before group end. That order matters: later rules read
// and rewrite marks left by earlier ones, and the last group picks the sentence-final mark from
// flags gathered on the way.
std::string_view F2sMarkRun::text(int w) const {
  const PStr* t = c->words[w].text;
  // The length byte is capped by the array's room, so the view stays inside the word's text. The
  // index w is not checked here; textIs tests it before calling.
  return {reinterpret_cast<const char*>(t + 1), std::min<size_t>(t[0], sizeof c->words[w].text - 1)};
}

// The view points into the word's own string, which Clitic may shorten, so fetch it afresh instead
// of keeping it across marking steps.
std::string_view F2sMarkRun::lex(int w) const {
  const PStr* l = word(w) ? c->words[w].lex.get() : nullptr;
  if (l == nullptr) return {};
  return {reinterpret_cast<const char*>(l + 1), l[0]};
}

bool F2sMarkRun::elidedClitic(int w) const {
  const std::string_view l = lex(w);
  return l.size() == 1 && std::strchr("d\xB7lmnstk", l[0]) != nullptr;
}

// The cast keeps codes above 0x7F positive where char is signed, so they compare with kSchwa and
// stay distinct from the -1 of a word without phonemes.
int F2sMarkRun::firstPhoneme(int w) const {
  const std::string_view l = lex(w);
  return l.empty() ? -1 : static_cast<unsigned char>(l.front());
}

int F2sMarkRun::lastPhoneme(int w) const {
  const std::string_view l = lex(w);
  return l.empty() ? -1 : static_cast<unsigned char>(l.back());
}

namespace {

constexpr int kSchwa = 0xB0;

// The third- and fourth-last characters of the sentence text are both c
// ("..." or "!!!" before the final mark's word).
bool repeated_end(const F2sContext* context, char c) {
  const PStr* s = context->sentence;
  // Indexes are 1-based behind the length byte: n = 4 reads s[2] and s[1], while n = 3 would read
  // the length byte itself.
  const int n = s[0];
  return n >= 4 && s[n - 2] == c && s[n - 3] == c;
}

// The last phoneme said of word w: the one before a final optional schwa,
// unless a consonant cluster before it makes the schwa heard.
int last_said_phoneme(const F2sMarkRun& run, int w) {
  const std::string_view l = run.lex(w);
  const int n = static_cast<int>(l.size());
  if (n == 0) return -1;
  if (static_cast<unsigned char>(l[n - 1]) != kSchwa || n < 2) return static_cast<unsigned char>(l[n - 1]);
  // The phoneme two before the schwa decides: in "katr" plus schwa it is t, and if t is in set 1
  // the schwa counts as said; otherwise the result is r.
  if (n >= 3 && InSet(run.c, static_cast<unsigned char>(l[n - 3]), 1)) return kSchwa;
  return static_cast<unsigned char>(l[n - 2]);
}

class SentenceMarking {
 public:
  explicit SentenceMarking(F2sMarkRun& run) : r_(run), c_(run.c) {}

  void Run() {
    const int last = c_->groupLast;
    // The kind survives the reset; the code restarts from the group's value, which is what
    // GroupStrengths works on.
    for (int g = 0; g <= last; ++g) c_->groupMarks[g] = GroupMark{c_->groupMarks[g].kind, c_->breathGroups[g].value, 0};
    // Measured for exactly two groups. With one group or three it stays 0, so the long-question
    // test in SentenceType cannot succeed.
    s2Sentence_ = last == 1 ? SyllablesBetween(0, c_->wordCount - 1, c_) : 0;
    for (int w = 0; w + 1 < c_->wordCount; ++w) c_->wordMarks[w] = WordMark{0, 0};
    // Must follow the reset, since the exclamation and question banks may mark words, and precede
    // GroupStrengths, which takes questionMode and continuation from it.
    SentenceType();
    GroupStrengths(c_, r_.questionMode, s2Sentence_, r_.continuation, &r_.final21, &r_.accentGroup);
    for (int g = 0; g <= last; ++g) MarkGroup(g);
    const int L = c_->wordCount - 1;
    // Done last so that it overrides the word rules. With the words "oui", ")", "..", L is 2 and
    // the boundary after word 0 gets 44.
    if (r_.quoteBeforeEnd && L >= 2) {
      r_.setMark(L - 2, 44);
      r_.setSubMark(L - 2, 5);
    }
  }

 private:
  void SentenceType() {
    const int n = c_->wordCount;
    const std::string_view t = r_.text(n - 1);
    const std::string_view p = n >= 2 ? r_.text(n - 2) : std::string_view{};
    const int L0 = c_->breathGroups[0].last;
    if (t == ",," || t == "::") {
      r_.continuation = true;
    } else if (t == "((" || t == "\"\"" || t == "[[") {
      r_.openQuote = true;
    } else if (t == "))" || t == "]]") {
      r_.closeQuote = true;
    }
    r_.quoteBeforeEnd = p == ")" || p == "\"" || p == "]";
    r_.markA = t == "\xA8\xA8";
    r_.markB = t == "\xA9\xA9";
    r_.ellipsis = t == ".." && repeated_end(c_, '.');
    if (t == "!!") {
      // n counts the "!!" word itself. Five words or more take the exclamation bank, three or four
      // do so unless word 0 is in the clitic set, and a single word before the mark falls through
      // to the two bang types.
      if (n != 2 && (n > 4 || !r_.in(0, 629, 875))) {
        r_.exclamation = true;
        r_.q0 = MarkExclamation(r_, L0);
      } else if (repeated_end(c_, '!')) {
        r_.strongBang = true;
      } else {
        r_.plainBang = true;
      }
    } else if (t == "??") {
      // A two-group question of 16 syllables or more whose first word lacks flag 0x40 is marked as
      // a continuation, so the question bank is not run.
      if (!r_.capital0() && s2Sentence_ > 15) {
        r_.continuation = true;
      } else {
        r_.question = r_.questionMode = true;
        r_.continuation = false;
        MarkQuestion(r_, L0);
      }
    }
  }

  void MarkGroup(int g) {
    const int F = c_->breathGroups[g].first;
    const int L = c_->breathGroups[g].last;
    const bool lastGroup = g == c_->groupLast;
    GroupMark& gm = c_->groupMarks[g];
    int strength = gm.kind == '+' ? 4 : 3;
    // L is an index in the sentence, not a length: the second test holds for a '.' group that ends
    // within the first four words.
    bool weak = gm.kind == '.' && ((g > 0 && (r_.flags(F) & 0x40) == 0) || L < 4);
    if (lastGroup && r_.continuation) {
      if (g == 0) {
        // L - F < 7 means at most seven words, final punctuation included; the shortQuestion test
        // below allows at most three.
        if (!r_.capital0() && L - F < 7) weak = r_.shortContinuation = true;
        if (r_.capital0() && L - F < 3) r_.shortQuestion = true;
      } else if (c_->breathGroups[g - 1].value < 98 && L - F < 7) {
        weak = r_.shortContinuation = true;
      }
    }
    const int e = MarkWords(g, F, L, weak, strength);
    GroupEnd(g, F, L, e);
  }

  // The word loop of group g; returns the last word treated.
  int MarkWords(int g, int F, int L, bool weak, int strength) {
    int e = F;
    for (int w = F; w <= L; ++w) {
      // An opening word of this set keeps its mark as it stands. In a one-word group this moves w
      // past L, hence the w <= L test and the clamping of e below.
      if (w == F && r_.in(w, 475)) ++w;
      // q0 is consumed in one pass: the loop jumps to it, then the reset to -1 lets the following
      // words go through the ordinary rules.
      if (r_.q0 >= 0) {
        // The question or exclamation marked the words up to q0.
        w = std::max(r_.q0, w);
        r_.continuation = false;
        if (w < L) w = MarkWord(g, F, L, weak, strength, w);
      } else if (w <= L) {
        w = MarkWord(g, F, L, weak, strength, w);
      }
      e = std::min(w, L);
      r_.q0 = -1;
    }
    r_.q0 = -1;
    return e;
  }

  // The first rule that applies to word w marks it; returns the last word
  // it treated.
  int MarkWord(int g, int F, int L, bool weak, int strength, int w) {
    // Order is priority: a word of this set is handled by the class bank even when it is also a
    // question anchor or a clitic.
    if (r_.in(w, 678, 926)) return MarkClassWord(r_, F, L, g, weak, strength, w);
    if (w == r_.q1 || w == r_.q2 || w == r_.q4) return InterrogativeEnd(L, w);
    if (r_.textIs(w, "aucun") || r_.textIs(w, "aucune")) {
      // After a word of set 444 the mark is 80, at the sentence start 66; elsewhere the boundary
      // is left as it is, and the plain-word bank is skipped too.
      if (w >= 1 && r_.in(w - 1, 444)) {
        r_.setMark(w, 80);
      } else if (w == 0) {
        r_.setMark(0, 66);
      }
      return w;
    }
    if (w == 0 && r_.capital0()) {
      if (r_.in(0, 209)) {
        r_.setMark(0, 66);
        return w;
      }
      if (r_.in(0, 633, 879) || r_.interrogativeText(0)) {
        r_.setMark(0, 10);
        return w;
      }
      // Two words are treated at once; returning 1 makes the loop go on at word 2.
      if (r_.in(0, 635, 881) && (r_.in(1, 633, 879) || r_.interrogativeText(1))) {
        r_.setMark(1, 10);
        return 1;
      }
    }
    if (r_.in(w, 629, 875)) return Clitic(g, L, strength, w);
    if (r_.in(w, 582, 828) || r_.in(w, 590, 836) || r_.in(w, 602, 848) || r_.in(w, 611, 857) || r_.in(w, 255)) {
      Preposition(F, w);
      return w;
    }
    MarkPlainWord(r_, F, L, weak, strength, w);
    return w;
  }

  // The end of an interrogative phrase at w (q1, q2 or q4).
  int InterrogativeEnd(int L, int w) {
    // A phrase opened at q1 ends at q4 when that is set, else at q2. The words between are passed
    // over, because the returned index is where the loop continues.
    if (w == r_.q1) {
      if (r_.q4 >= 0) {
        if (r_.markBefore(r_.q1) == 6) r_.setMark(r_.q1 - 1, 0);
        w = r_.q4;
      } else {
        w = r_.q2;
      }
    }
    r_.continuation = false;
    // A next word with exactly this phonetic string belongs to the phrase, so the mark moves
    // behind it.
    if (w + 1 <= L && r_.lexIs(w + 1, "\xABs\xB0")) ++w;
    r_.setMark(w, r_.q3 >= 0 ? 32 : 30);
    if (r_.q3 < 0 && r_.q1 >= 0) r_.setSubMark(w, 13);
    // Cleared so that no later word or group end matches them again. q1 has to be read for the
    // sub-mark before this.
    r_.q1 = r_.q2 = r_.q4 = -1;
    return w;
  }

  // A clitic (de, le, que ...) and the clitics that follow it.
  int Clitic(int g, int L, int strength, int w) {
    if (r_.textIs(w, "de") && r_.category(w + 1) == 109) {
      // Before a phoneme of set 0 the word is elided by cutting its phonetic string to one phoneme
      // (length 2 becomes 1). This changes the context itself, and no mark is set.
      if (InSet(c_, r_.firstPhoneme(w + 1), 0)) {
        PStr* lex = c_->words[w].lex.get();
        if (lex != nullptr && lex[0] > 1) lex[0] = 1;
      } else {
        r_.setMark(w, 6);
      }
      return w;
    }
    // Taken before the loop moves w, because it depends on the boundary in front of the whole
    // clitic run.
    const int base = r_.inMarkSet(r_.markBefore(w), 60, 55) ? 29 : 6;
    const int start = w;
    while (w + 1 <= L && r_.in(w + 1, 629, 875)) ++w;
    // An elided clitic leans on the next word, so the mark goes in front of it. If it is the sole
    // clitic of the run, nothing is set and the mark before the run is kept.
    if (r_.elidedClitic(w)) {
      if (w > start) r_.setMark(w - 1, base);
    } else if (r_.in(w, 221) && w + 2 <= L && r_.in(w + 2, 263)) {
      r_.setMark(w - 1, base);
      r_.setMark(w, strength == 4 ? 8 : 43);
    } else {
      r_.setMark(w, base);
    }
    if (w + 1 == L && c_->groupMarks[g].code == 1) c_->groupMarks[g].code = 44;
    return w;
  }

  // The tests run from special to general: the question and markA case gives 45, linking words 76
  // or 77, flag 0x08 clears the mark, and the rest get 61 or 40. A linking word is therefore
  // marked even if it has flag 0x08.
  void Preposition(int F, int w) {
    if (r_.in(w, 413) && ((r_.questionMode && w > F && r_.markBefore(w) == 13) || (r_.markA && w == F))) {
      r_.setMark(w, 45);
      return;
    }
    // Word 1 still counts as opening when word 0 is a clitic.
    const bool opening = r_.capital0() && (w == 0 || (w == 1 && r_.in(0, 629, 875)));
    static constexpr std::string_view kLinking[] = {"diy", "de", "du", "des", "\x85", "au", "aux", "en", "zxo"};
    const std::string_view t = r_.text(w);
    if (std::find(std::begin(kLinking), std::end(kLinking), t) != std::end(kLinking)) {
      r_.setMark(w, opening ? 76 : 77);
      return;
    }
    if ((r_.flags(w) & 0x08) != 0) {
      r_.setMark(w, 0);
      return;
    }
    r_.setMark(w, opening ? 61 : 40);
    if (r_.in(w, 255)) {
      // Turns 40 into 41 and 61 into 62. When two such words follow each other inside the
      // sentence, the first one's 41 is cleared and the second keeps its own.
      r_.setMark(w, r_.mark(w) + 1);
      if (r_.markBefore(w) == 41) r_.setMark(w - 1, 0);
    }
  }

  void GroupEnd(int g, int F, int L, int e) {
    GroupMark& gm = c_->groupMarks[g];
    const bool lastGroup = g == c_->groupLast;
    if (!lastGroup) {
      // Measured for groups that have a successor. The last group reuses the values of the group
      // before it, and a sentence of one group measures itself below.
      s1_ = GroupSyllables(g, c_);
      s2_ = FollowingSyllables(g, 1, c_);
      const int ce = r_.lastPhoneme(e);
      const int next = r_.firstPhoneme(c_->breathGroups[g + 1].first);
      // Two phonemes of set 0 would meet across the group end. A run-on code of 108 then becomes 8
      // with sub-mark 12 if they are equal or one syllable follows; failing that, two long sides
      // give 57.
      if (gm.subMark == 0 && InSet(c_, ce, 0) && ce != kSchwa && InSet(c_, next, 0)) {
        if (gm.code > 100 && (ce == next || s2_ == 1)) {
          gm.code -= 100;
          gm.subMark = 12;
        } else if (s1_ > 7 && s2_ > 7) {
          gm.code = 57;
          gm.subMark = 12;
        }
      }
    } else {
      // Steps back from the final punctuation to the word before it; the floor of 0 covers a
      // sentence made of punctuation alone.
      e = std::max(e - 1, 0);
      if (g == 0) {
        s1_ = SyllablesBetween(F, e, c_);
        s2_ = 0;
      }
    }
    const int M = r_.mark(e);
    // Kept for the whole sentence: a 22 at the end of an early group still leads FinalMark to
    // choose 28.
    if (M == 22) r_.saw22 = true;
    GroupCode(g, F, L, e, M);
    if (gm.code == 71 && r_.syllables(e) == 1) gm.subMark = 4;
    if (lastGroup) {
      FinalMark(L);
    } else if (g == r_.accentGroup) {
      // The accent group's boundary carries its code plus 100, so a code of 8 is stored as 107,
      // and no sub-mark is written.
      if (gm.code == 8) gm.code = 7;
      r_.setMark(L, gm.code + 100);
    } else {
      r_.setMark(L, gm.code);
      r_.setSubMark(L, gm.subMark);
    }
  }

  // Settles the group's code from M, the mark already on its last treated word, and from s1 and
  // s2. The rules on M come first, so they replace run-on and pause codes alike.
  void GroupCode(int g, int F, int L, int e, int M) {
    GroupMark& gm = c_->groupMarks[g];
    const bool hasNext = g < c_->groupLast;
    const int nextFirst = hasNext ? c_->breathGroups[g + 1].first : -1;
    const int s1 = s1_, s2 = s2_;
    if (hasNext && (nextFirst == r_.q1 || nextFirst == r_.q2)) {
      gm.code = M == 15 ? 31 : M;
      gm.subMark = 0;
    } else if (M == 20 || M == 30) {
      gm.code = M;
      gm.subMark = s1 <= 5 ? 0 : 13;
    } else if (M == 10 || M == 32) {
      // Reads the old sub-mark, which the next line overwrites; swapping the two would change the
      // code.
      gm.code = gm.subMark != 0 ? 31 : M;
      gm.subMark = s1 < 7 ? 0 : 13;
    } else if (M == 13) {
      gm.code = 31;
      gm.subMark = s1 <= 7 ? 0 : 13;
    } else if (gm.code > 100) {
      RunOnCode(g, e, M);
    } else if ((gm.code == 7 || gm.code == 8) && gm.subMark != 0) {
      PauseWithSubMark(g, e);
    } else if (gm.code == 7 || gm.code == 8) {
      // A long pause needs 9 and 9 syllables, or a sum of 16 with at least 7 before (7 and 9), or
      // in the first group a sum of 15 with at least 5 before (5 and 10).
      if ((s1 > 8 && s2 > 8) || (s1 + s2 > 15 && s1 > 6) || (g == 0 && s1 + s2 > 14 && s1 > 4)) {
        gm.code = 9;
        gm.subMark = 12;
      } else if (r_.in(e, 529, 598)) {
        gm.code = 43;
      } else if (gm.code == 7) {
        if (g == 0 && (r_.markA || M == 39 || M == 66 || r_.markBefore(e) == 66)) {
          gm.code = 48;
          if (r_.markA) gm.subMark = 13;
        } else {
          gm.code = 43;
        }
      } else if (L - F + 1 < 3 && (g == 0 || c_->groupMarks[g - 1].subMark != 0)) {
        gm.code = 74;
        if (r_.markBefore(e) == 5) r_.setMark(e - 1, r_.syllables(e) == 1 ? 0 : 25);
      }
    }
    // A one-syllable word marked 5 before e loses its mark if e has one syllable too, else it gets
    // 25, unless the boundary before it already holds 25, 70 or 36.
    if (r_.markBefore(e) == 5 && r_.syllables(e - 1) == 1) {
      if (r_.syllables(e) == 1) {
        r_.setMark(e - 1, 0);
      } else if (e == 1 || (r_.mark(e - 2) != 25 && r_.mark(e - 2) != 70 && r_.mark(e - 2) != 36)) {
        r_.setMark(e - 1, 25);
      }
    }
  }

  // A group that runs on into the next (code above 100).
  void RunOnCode(int g, int e, int M) {
    GroupMark& gm = c_->groupMarks[g];
    if (r_.markBefore(e) == 10) {
      gm.code = 31;
      return;
    }
    gm.code -= 100;
    const bool hasNext = g < c_->groupLast;
    const BreathGroup* next = hasNext ? &c_->breathGroups[g + 1] : nullptr;
    const int s1 = s1_, s2 = s2_;
    // Examples that pause outside a question: 8 syllables then 6, 13 then 4, or 4 then 11. A
    // one-word next group pauses whatever the counts.
    const bool pause = !r_.questionMode &&
                       ((g == 0 && r_.category(0) == 109) || (next != nullptr && next->first == next->last) ||
                        (s1 > 7 && s2 > 5) || (s1 > 12 && s2 < 5) || (s1 > 3 && s2 > 10) ||
                        (e > 0 && r_.in(e + 1, 562, 808) && next != nullptr && e + 2 >= next->first &&
                         e + 2 <= next->last && r_.in(e + 2, 647, 893)));
    if (pause) {
      gm.subMark = 12;
    } else if (gm.subMark == 0) {
      gm.code = M == 39 || M == 66 || r_.markBefore(e) == 66 ? 67 : 27;
    }
  }

  // A breath pause (code 7 or 8) that already has a sub-mark.
  void PauseWithSubMark(int g, int e) {
    GroupMark& gm = c_->groupMarks[g];
    if (r_.in(e, 529, 598)) {
      gm.code = 9;
    } else if (gm.subMark == 3 && (r_.category(e) == 106 || r_.in(e, 598, 844))) {
      gm.subMark = 13;
    } else if (g == 0 && r_.in(e, 561, 807)) {
      gm.code = 48;
      gm.subMark = 0;
    } else if (g < c_->groupLast) {
      const int nextFirst = c_->breathGroups[g + 1].first;
      if (r_.syllables(e) > 3 && r_.syllables(nextFirst) > 3) {
        gm.subMark = 12;
      } else {
        gm.subMark = 0;
        if (InSet(c_, r_.firstPhoneme(nextFirst), 1) || InSet(c_, last_said_phoneme(r_, e), 1)) {
          // Keeps two neighbouring groups from both ending in 74: after a 74 this one takes 8.
          gm.code = g > 0 && c_->groupMarks[g - 1].code == 74 ? 8 : 74;
        } else {
          gm.code = 8;
        }
      }
    }
  }

  // The sentence-final mark on the boundary before the final punctuation
  // (after word L-1).
  void FinalMark(int L) {
    const int at = L - 1;
    if (at < 0) return;
    int X = r_.mark(at);
    int sub = c_->wordMarks[at].subMark;
    const std::string_view t = r_.text(c_->wordCount - 1);
    // The first test that holds wins, so the order ranks the sentence types. Branches that leave
    // sub alone keep the sub-mark the word rules put there.
    if (r_.final21) {
      X = 21, sub = 1;
    } else if (r_.saw22) {
      X = 28, sub = 1;
    } else if (r_.exclamation) {
      X = 23, sub = 90;
    } else if (r_.strongBang) {
      X = 56;
    } else if (r_.plainBang) {
      X = 53, sub = 1;
    } else if (r_.markA) {
      X = 49, sub = 90;
    } else if (r_.markB) {
      X = 50, sub = 1;
    } else if (r_.yesNoA) {
      X = 46, sub = 1;
    } else if (r_.yesNoB) {
      X = X == 20 ? 46 : 18, sub = 90;
    } else if (r_.question) {
      X = 19, sub = 90;
    } else if (r_.questionMode) {
      X = 12, sub = 90;
    } else if (r_.openQuote) {
      // An opening mark puts 1 before itself and 44 after; the closing branch below mirrors this.
      X = 1, sub = 5;
      r_.setMark(L, 44);
      r_.setSubMark(L, 4);
    } else if (r_.closeQuote) {
      X = 44, sub = 5;
      r_.setMark(L, 1);
      r_.setSubMark(L, 4);
    } else if (r_.continuation && t == "::") {
      X = 69, sub = 3;
    } else if (r_.continuation && r_.shortQuestion) {
      X = L >= 2 && (r_.mark(L - 2) == 66 || r_.mark(L - 2) == 61) ? 44 : 26, sub = 4;
    } else if (r_.continuation && r_.shortContinuation) {
      X = 44, sub = 4;
    } else if (r_.continuation && L > 0) {
      X = X == 13 ? 43 : L >= 2 && (r_.mark(L - 2) == 6 || r_.mark(L - 2) == 40) ? 9 : 1;
      // Counted from the first word of the sentence, not of the last group: a distance of 4 gives
      // sub-mark 3, 7 gives 2 and 8 gives 1.
      const int d = L - c_->breathGroups[0].first;
      sub = d < 5 ? 3 : d <= 7 ? 2 : 1;
    } else if (t == ";;") {
      X = 42;
    } else if (r_.ellipsis) {
      X = 54;
      const int before = c_->groupLast - 1;
      // Holds when a single word stands between the previous group and the final mark; that
      // group's end then gets 1 with sub-mark 3.
      if (before >= 0 && c_->breathGroups[before].last == L - 2 && c_->groupMarks[before].subMark == 0) {
        r_.setMark(L - 2, 1);
        r_.setSubMark(L - 2, 3);
      }
    } else {
      X = 90;
    }
    r_.setMark(at, X);
    r_.setSubMark(at, sub);
    if (L > 1) {
      if (r_.mark(L - 2) == 5 && r_.inMarkSet(X, 66, 61) && r_.mark(L - 3) != 25) r_.setMark(L - 2, 25);
      // Needs the final mark's type, so it comes after it. A 36 becomes 5, and a 5 just before it
      // moves to 25 so that two do not follow each other.
      if (r_.mark(L - 2) == 36 && (r_.continuation || r_.shortQuestion)) {
        r_.setMark(L - 2, 5);
        if (r_.mark(L - 3) == 5) r_.setMark(L - 3, 25);
      }
    }
  }

  F2sMarkRun& r_;
  F2sContext* c_;
  int s2Sentence_ = 0;
  int s1_ = 0, s2_ = 0;  // the last group's measures are those of the group before it
};

void prosodic_marking(F2sContext* context, bool setN) {
  if (context->wordCount <= 0 || context->groupLast < 0) return;
  context->groupLast = std::min(context->groupLast, F2S_WORDS - 1);
  // Groups outside the sentence are read as ending at its last word.
  const int lastWord = std::min(context->wordCount, F2S_WORDS) - 1;
  for (int g = 0; g <= context->groupLast; ++g) {
    BreathGroup& group = context->breathGroups[g];
    // last is limited before first, so first <= last holds afterwards and every group has a word
    // to treat. The clamped bounds stay in the context.
    group.last = static_cast<uint8_t>(std::min<int>(group.last, lastWord));
    group.first = static_cast<uint8_t>(std::min(group.first, group.last));
  }
  F2sMarkRun run(context, setN);
  SentenceMarking(run).Run();
}

}  // namespace

void ProsodicMarkingA(F2sContext* context) { prosodic_marking(context, false); }
void ProsodicMarkingN(F2sContext* context) { prosodic_marking(context, true); }

namespace {

// The condition sets the marking tests: its number in table set a, its
// number in table set n (-1: a test made in the other table set only).
struct MarkSetPair {
  int a, n;
};
// A number may recur with several partners, as 562 does in table set a. A condition set newly
// tested by the rules needs its pair here, or MarkTestedSets will not report it.
constexpr MarkSetPair kMarkSets[] = {
    {103, 103}, {106, 106}, {119, 119}, {192, 192}, {209, 209}, {221, 221}, {240, 240}, {240, 923}, {245, 245},
    {255, 255}, {256, 256}, {261, 261}, {263, 263}, {265, 265}, {270, 270}, {271, 271}, {273, 273}, {274, 274},
    {275, 275}, {316, 316}, {368, 738}, {375, 375}, {391, 391}, {407, 407}, {413, 413}, {444, 444}, {475, 475},
    {516, 675}, {529, 598}, {554, 800}, {556, 802}, {557, 803}, {561, 807}, {562, -1}, {562, 579}, {562, 808},
    {564, 810}, {568, 814}, {-1, 579}, {579, 825}, {582, 828}, {590, 836}, {598, 844}, {602, 848}, {611, 857},
    {614, 860}, {620, 866}, {629, 875}, {630, 876}, {633, 879}, {635, 881}, {636, 882}, {644, 890}, {647, 893},
    {648, 894}, {669, 915}, {678, 926},
};

}  // namespace

// Sorting comes before unique, which drops neighbouring repeats alone: for 'a' the three 562
// entries come out as one, and the -1 is left out.
std::vector<int> MarkTestedSets(char set) {
  std::vector<int> sets;
  for (const MarkSetPair& p : kMarkSets) {
    const int c = set == 'n' ? p.n : p.a;
    if (c >= 0) sets.push_back(c);
  }
  std::sort(sets.begin(), sets.end());
  sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
  return sets;
}
