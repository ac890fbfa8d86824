// The cut of a sentence into breath groups: a scan over the word
// boundaries where each rule whose pair of condition sets holds for the
// two words around the boundary runs its body (f2s_breath_ab.cpp,
// f2s_breath_cd.cpp), and the tests those bodies are made of.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "seilune/file2sp/f2s_breath.h"
#include "seilune/file2sp/f2s_breath_rules.h"
#include "seilune/file2sp/f2s_categories.h"

namespace {

// Cuts a sentence into breath groups. SegmentBreathGroups steps through the word boundaries; at
// each one it goes through the rules, tests the words on both sides against the rule's pair of
// condition sets, and calls the bank that holds the rule's body. The body works through a
// BreathScan, which sees words by their offset from the current one and can move the position,
// change the rule or ask for a skip; a result of 1 asks for a cut. Set numbers come in two table
// sets, a and n, and the engine's typography decides which one a scan uses.
struct BreathPair {
  int left, right;
};

// The condition-set pair of each rule, for table set a and table set n.
constexpr BreathPair kPairsA[F2S_BREATH_RULES] = {
    {575, 644}, {220, 273}, {54, 273}, {54, 273}, {54, 273}, {54, 273}, {54, 273}, {54, 273},
    {54, 273}, {54, 273}, {54, 273}, {54, 273}, {583, 648}, {603, 375}, {54, 273}, {54, 273},
    {424, 273}, {424, 273}, {676, 273}, {255, 273}, {626, 273}, {627, 273}, {316, 273}, {54, 273},
    {413, 245}, {119, 566}, {625, 413}, {119, 646}, {576, 646}, {263, 658}, {263, 374}, {554, 475},
    {374, 54}, {119, 263}, {263, 375}, {221, 565}, {263, 375}, {424, 389}, {561, 424}, {555, 374},
    {413, 566}, {413, 647}, {129, 655}, {595, 371}, {625, 570}, {572, 240}, {573, 574}, {529, 649},
    {577, 578}, {579, 578}, {577, 391}, {579, 391}, {256, 578}, {256, 391}, {260, 648}, {597, 375},
    {597, 610}, {661, 673}, {106, 371}, {413, 268}, {569, 151}, {640, 647}, {569, 647}, {569, 647},
    {595, 647}, {569, 190}, {576, 413}, {612, 307}, {119, 529}, {119, 413}, {675, 375}, {413, 631},
    {573, 632}, {399, 614}, {399, 614}, {583, 606}, {653, 669}, {653, 375}, {252, 587}, {413, 649},
    {252, 588}, {589, 584}, {579, 594}, {324, 262}, {220, 647}, {119, 255}, {591, 592}, {413, 389},
    {119, 413}, {413, 647}, {413, 672}, {597, 54}, {371, 620}, {589, 574}, {625, 651}, {623, 638},
    {574, 295}, {589, 590}, {529, 275}, {119, 598}, {612, 598}, {612, 598}, {529, 598}, {119, 616},
    {643, 54}, {612, 578}, {612, 578}, {260, 316}, {558, 580}, {119, 164}, {119, 164}, {119, 604},
    {601, 602}, {603, 591}, {622, 591}, {601, 295}, {601, 295}, {119, 295}, {444, 637}, {255, 606},
    {659, 637}, {648, 606}, {613, 375}, {663, 585}, {608, 598}, {608, 598}, {608, 598}, {413, 393},
    {119, 609}, {613, 268}, {613, 606}, {119, 648}, {307, 295}, {119, 316}, {613, 375}, {603, 614},
    {613, 295}, {670, 614}, {119, 316}, {595, 245}, {119, 413}, {413, 164}, {119, 656}, {648, 582},
    {119, 647}, {617, 656}, {119, 413}, {119, 619}, {413, 647}, {260, 646}, {608, 598}, {119, 646},
    {613, 606},
};
// Must keep the order of kPairsA: a rule is known by its index in either table, and that index
// picks its body and gives the value of the group it closes.
constexpr BreathPair kPairsN[F2S_BREATH_RULES] = {
    {821, 890}, {220, 273}, {54, 273}, {54, 273}, {54, 273}, {54, 273}, {54, 273}, {54, 273},
    {54, 273}, {54, 273}, {54, 273}, {54, 273}, {829, 894}, {849, 375}, {54, 273}, {54, 273},
    {424, 273}, {424, 273}, {924, 273}, {255, 273}, {872, 273}, {873, 273}, {316, 273}, {54, 273},
    {413, 245}, {119, 812}, {871, 413}, {119, 892}, {822, 892}, {263, 904}, {263, 374}, {800, 436},
    {374, 54}, {119, 263}, {263, 375}, {221, 811}, {263, 375}, {424, 389}, {807, 424}, {801, 374},
    {413, 812}, {413, 893}, {129, 901}, {841, 371}, {871, 816}, {818, 923}, {819, 820}, {598, 895},
    {823, 824}, {825, 824}, {823, 391}, {825, 391}, {256, 824}, {256, 391}, {701, 894}, {843, 375},
    {843, 856}, {907, 919}, {106, 371}, {413, 268}, {815, 151}, {886, 893}, {815, 893}, {815, 893},
    {841, 893}, {815, 190}, {822, 413}, {858, 307}, {119, 598}, {119, 413}, {922, 375}, {413, 877},
    {819, 878}, {399, 860}, {399, 860}, {829, 852}, {899, 915}, {899, 375}, {252, 833}, {413, 895},
    {252, 834}, {835, 830}, {825, 840}, {324, 262}, {220, 893}, {119, 255}, {837, 838}, {413, 389},
    {119, 413}, {413, 893}, {413, 918}, {843, 54}, {371, 866}, {835, 820}, {871, 897}, {869, 884},
    {820, 295}, {835, 836}, {598, 275}, {119, 844}, {858, 844}, {858, 844}, {598, 844}, {119, 862},
    {889, 54}, {858, 824}, {858, 824}, {701, 316}, {804, 826}, {119, 164}, {119, 164}, {119, 850},
    {847, 848}, {849, 837}, {868, 837}, {847, 295}, {847, 295}, {119, 295}, {444, 883}, {255, 852},
    {905, 883}, {894, 852}, {859, 375}, {909, 831}, {854, 844}, {854, 844}, {854, 844}, {413, 393},
    {119, 855}, {859, 268}, {859, 852}, {119, 894}, {307, 295}, {119, 316}, {859, 375}, {849, 860},
    {859, 295}, {916, 860}, {119, 316}, {841, 245}, {119, 413}, {413, 164}, {927, 902}, {894, 828},
    {119, 893}, {863, 902}, {119, 413}, {119, 865}, {413, 893}, {701, 892}, {854, 844}, {119, 892},
    {859, 852},
};

// The condition sets whose number differs in table set n.
constexpr BreathPair kSetsN[] = {
    {95, 921}, {232, 759}, {240, 923}, {492, 393}, {518, 756}, {529, 598}, {530, 597}, {560, 806},
    {561, 807}, {562, 808}, {563, 809}, {564, 810}, {567, 813}, {568, 814}, {569, 815}, {571, 817},
    {573, 819}, {576, 822}, {578, 824}, {579, 825}, {581, 827}, {585, 831}, {586, 832}, {590, 836},
    {591, 837}, {592, 838}, {596, 842}, {597, 843}, {598, 844}, {599, 845}, {600, 846}, {604, 850},
    {605, 851}, {606, 852}, {607, 853}, {611, 857}, {612, 858}, {614, 860}, {618, 864}, {619, 865},
    {620, 866}, {621, 867}, {624, 870}, {627, 873}, {628, 874}, {630, 876}, {635, 881}, {636, 882},
    {637, 883}, {639, 885}, {641, 887}, {642, 888}, {645, 891}, {646, 892}, {647, 893}, {648, 894},
    {649, 895}, {651, 897}, {652, 898}, {654, 900}, {655, 901}, {656, 902}, {657, 903}, {658, 904},
    {660, 906}, {662, 908}, {664, 910}, {665, 911}, {666, 912}, {667, 913}, {668, 914}, {669, 915},
    {671, 917}, {673, 919}, {676, 924}, {677, 925},
};

// The condition sets the rule bodies test, by their numbers in table set a
// (table set n reads them through BreathSetN).
constexpr int kBodySets[] = {
    3,   54,  59,  95,  102, 103, 106, 115, 119, 129, 137, 139, 151, 158, 164, 189, 192, 214, 221, 222, 227,
    232, 236, 240, 245, 248, 252, 255, 256, 263, 265, 268, 269, 270, 273, 275, 295, 316, 371, 374, 375, 382,
    391, 393, 411, 413, 417, 424, 436, 441, 443, 444, 453, 458, 469, 475, 481, 492, 494, 518, 529, 530, 533,
    560, 561, 562, 563, 564, 567, 568, 569, 571, 573, 576, 578, 579, 581, 585, 586, 590, 591, 592, 594, 596,
    597, 598, 599, 600, 604, 605, 606, 607, 611, 612, 614, 618, 619, 620, 621, 624, 627, 628, 630, 635, 636,
    637, 639, 641, 642, 645, 646, 647, 648, 649, 651, 652, 654, 655, 656, 657, 658, 660, 662, 664, 665, 666,
    667, 668, 669, 671, 673, 676, 677,
};
// Sets a body reads under one number whatever the table set (rule 16's
// 598), and in table set n alone (rule 142's 899, rule 146's 153).
constexpr int kRawSets[] = {598};
constexpr int kRawSetsN[] = {153, 899};

// Returned by textOf and lexOf when there is no string to give: the length byte is 0, so their
// callers get a readable string instead of null.
const PStr kEmpty[2] = {0, 0};

// The rules' phonetic literals write the vowel of "lune" as y and the
// glide of "lui" as {B5}; the analysis writes them {B5} and {BA}.
uint8_t analysis_phoneme(uint8_t c) {
  // One step only: a literal's y becomes B5 and stops there, while a literal's B5 becomes BA.
  if (c == 'y') return 0xB5;
  if (c == 0xB5) return 0xBA;
  return c;
}

// A literal written with {XX} for the byte XX equals the string s (a
// phonetic literal read in the analysis's phonemes).
bool equals_literal(const PStr* s, const char* literal, bool phonetic = false) {
  // Counts decoded bytes, not characters of the literal: "d{B0}p{B5}i" has 11 characters and ends
  // with n at 5. The string s keeps its length in s[0], so its byte n is s[n + 1].
  int n = 0;
  for (const char* p = literal; *p != 0; ++n) {
    uint8_t c = static_cast<uint8_t>(*p);
    if (c == '{' && p[1] != 0 && p[2] != 0 && p[3] == '}') {
      char hex[3] = {p[1], p[2], 0};
      c = static_cast<uint8_t>(std::strtol(hex, nullptr, 16));
      p += 4;
    } else {
      ++p;
    }
    // Done after the escape is decoded, so that {B5} is converted as well as a plain y:
    // "sy{B7}{AB}" is compared as the bytes s, B5, B7, AB.
    if (phonetic) c = analysis_phoneme(c);
    if (n >= s[0] || s[n + 1] != c) return false;
  }
  // Reaching the end of the literal is not enough: without this test "et" would also match a
  // longer string that begins with those letters.
  return n == s[0];
}

using Bank = int (*)(BreathScan&);

// Rules count from 0 here, as in the pair tables, while a closed group stores the number plus one.
// The limits must follow how the rule bodies are spread over the four banks.
Bank bank_of(int rule) {
  if (rule <= 25) return BreathRulesA;
  if (rule <= 50) return BreathRulesB;
  if (rule <= 100) return BreathRulesC;
  return BreathRulesD;
}

}  // namespace

// Numbers absent from kSetsN come back unchanged. The lookup is not chained: 529 gives 598, though
// 598 itself gives 844.
int BreathSetN(int c) {
  for (const BreathPair& p : kSetsN) {
    if (p.left == c) return p.right;
  }
  return c;
}

// Gathers the set numbers of the rule pairs and of the rule bodies into one ascending list without
// duplicates. Any value but 'n' selects table set a.
std::vector<int> BreathTestedSets(char set) {
  const bool n = set == 'n';
  const BreathPair* pairs = n ? kPairsN : kPairsA;
  std::vector<int> sets;
  for (int r = 0; r < F2S_BREATH_RULES; ++r) {
    sets.push_back(pairs[r].left);
    sets.push_back(pairs[r].right);
  }
  for (int c : kBodySets) sets.push_back(n ? BreathSetN(c) : c);
  // Raw numbers go in unmapped: passed through BreathSetN, 598 would become 844 in table set n.
  sets.insert(sets.end(), std::begin(kRawSets), std::end(kRawSets));
  if (n) sets.insert(sets.end(), std::begin(kRawSetsN), std::end(kRawSetsN));
  // std::unique drops only equal neighbours, so the list has to be sorted first.
  std::sort(sets.begin(), sets.end());
  sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
  return sets;
}

// Takes c as it stands, whatever the table set; in() is the one that maps a table set a number
// first. A word that has() refuses is in no set.
bool BreathScan::inRaw(int k, int c) const { return has(k) && WordInClass(c, m_i + k, m_context); }
bool BreathScan::in(int k, int c) const { return inRaw(k, m_setN ? BreathSetN(c) : c); }
int BreathScan::syllables(int k) const { return has(k) ? m_context->words[m_i + k].syllables : 0; }
int BreathScan::category(int k) const { return has(k) ? m_context->words[m_i + k].category : 0; }
unsigned BreathScan::flags(int k) const { return has(k) ? m_context->words[m_i + k].flags : 0u; }
// Compares the tags CategoryTag writes and not the category numbers, so two different categories
// with the same tag count as equal.
bool BreathScan::sameTag(int a, int b) const {
  PStr ta[8] = {0}, tb[8] = {0};
  CategoryTag(category(a), ta);
  CategoryTag(category(b), tb);
  return PStrEqual(ta, tb);
}
const PStr* BreathScan::textOf(int k) const { return has(k) ? m_context->words[m_i + k].text : kEmpty; }
const PStr* BreathScan::lexOf(int k) const {
  const PStr* s = has(k) ? m_context->words[m_i + k].lex.get() : nullptr;
  return s != nullptr ? s : kEmpty;
}
bool BreathScan::text(int k, const char* literal) const { return equals_literal(textOf(k), literal); }
bool BreathScan::lex(int k, const char* literal) const { return equals_literal(lexOf(k), literal, true); }
// Lets one rule body serve both table sets: set n compares the phonetic string, set a the written
// text.
bool BreathScan::textOrLex(int k, const char* textA, const char* lexN) const {
  return m_setN ? lex(k, lexN) : text(k, textA);
}
bool BreathScan::sameText(int a, int b) const { return PStrEqual(textOf(a), textOf(b)); }

int BreathScan::listCount(int list) const { return m_context->tables.listCount[list]; }

// Returns the first matching row, or the list's count when nothing matches, so a caller tests the
// result against listCount as InAdjList does. Rows without an entry are passed over.
int BreathScan::listPosition(int list, int k) const {
  const PStr* p = lexOf(k);
  const int count = listCount(list);
  for (int r = 0; r < count; ++r) {
    const uint8_t* entry = f2s_list_word(m_context->tables, list, r);
    if (entry != nullptr && PStrEqual(entry, p)) return r;
  }
  return count;
}

namespace {

// The distinct condition sets of one side of the rules' pairs, numbered in
// the order of their first rule, and each rule's number among them.
struct SideSets {
  std::array<uint8_t, F2S_BREATH_RULES> ofRule{};
  int count = 0;
};

constexpr SideSets number_sets(const BreathPair (&pairs)[F2S_BREATH_RULES], bool right) {
  SideSets sets;
  for (int r = 0; r < F2S_BREATH_RULES; ++r) {
    const int c = right ? pairs[r].right : pairs[r].left;
    // The search ends at r at the latest, since a rule matches itself. In kPairsA the left sets
    // 575, 220, 54, 54 get the numbers 0, 1, 2, 2: rule 3 finds rule 2 first and takes over its
    // number.
    int first = 0;
    while ((right ? pairs[first].right : pairs[first].left) != c) ++first;
    sets.ofRule[r] = first < r ? sets.ofRule[first] : static_cast<uint8_t>(sets.count++);
  }
  return sets;
}

constexpr SideSets kLeftA = number_sets(kPairsA, false), kRightA = number_sets(kPairsA, true);
constexpr SideSets kLeftN = number_sets(kPairsN, false), kRightN = number_sets(kPairsN, true);
// Width of a row of SideTest's m_known. The assertion stops the build if a changed pair table has
// more distinct sets on one side than a row can hold.
constexpr int kMostSideSets = 80;
static_assert(kLeftA.count <= kMostSideSets && kRightA.count <= kMostSideSets && kLeftN.count <= kMostSideSets &&
              kRightN.count <= kMostSideSets);

// Whether the words of the sentence are in the condition sets of one side
// of the rules, each word and set tested once per scan: many rules share a
// set, and the rule bodies change the groups, never the words.
class SideTest {
 public:
  SideTest(const F2sContext* context, const BreathPair* pairs, const SideSets& sets, bool right)
      : m_context(context), m_pairs(pairs), m_sets(sets), m_right(right) {
    for (auto& word : m_known) word.fill(-1);
  }

  bool operator()(int r, int w) {
    const int c = m_right ? m_pairs[r].right : m_pairs[r].left;
    // A word index outside the rows of m_known is tested afresh each time.
    if (w < 0 || w >= F2S_WORDS) return WordInClass(c, w, m_context);
    // Indexed by the set's number and not by the rule's, so rules 2 to 11, which share set 54 on
    // the left, cost one test per word.
    int8_t& known = m_known[static_cast<size_t>(w)][m_sets.ofRule[static_cast<size_t>(r)]];
    if (known < 0) known = WordInClass(c, w, m_context) ? 1 : 0;
    return known == 1;
  }

 private:
  const F2sContext* m_context;
  const BreathPair* m_pairs;
  const SideSets& m_sets;
  bool m_right;
  std::array<std::array<int8_t, kMostSideSets>, F2S_WORDS> m_known;  // -1: not tested yet
};

}  // namespace

// Expects breathGroups[groupLast] to be open already, with its first word filled in. Groups are
// closed from left to right, each new one starting right after the word that ended the one before;
// what follows the final cut becomes a last group with value 0. The word index in end is read and
// not written.
void SegmentBreathGroups(int start, int* end, F2sContext* context) {
  const bool setN = f2s_full_typography(context->task->engine) == 0;
  const BreathPair* pairs = setN ? kPairsN : kPairsA;
  SideTest left(context, pairs, setN ? kLeftN : kLeftA, false);
  SideTest right(context, pairs, setN ? kRightN : kRightA, true);
  const int last = *end;
  const PStr* finalText = context->words[context->wordCount - 1].text;
  BreathScan scan(context, start, last, equals_literal(finalText, "??"), setN);
  int i = start;
  while (i < last) {
    const int entry = i;
    for (int r = 0; r < F2S_BREATH_RULES; ++r) {
      // An earlier body may have moved i, so the remaining rules are tested at the new place.
      if (!left(r, i) || !right(r, i + 1)) continue;
      scan.enter(i, r);
      const int result = bank_of(r)(scan);
      // The body may have changed the rule: the loop then goes on from there, and a cut gets the
      // new rule's value. If the body leaves rule 40, rule 41 is tried next.
      r = scan.rule();
      // A rule never takes the scan back before the group being built.
      i = std::max<int>(scan.i(), context->breathGroups[context->groupLast].first);
      // From the last word on there is no boundary left to cut, so a result of 1 is dropped.
      if (i >= last) break;
      // When the next group's index would reach F2S_WORDS no cut is made, and the scan goes on
      // with the next rule.
      if (result == 1 && context->groupLast + 1 < F2S_WORDS) {
        BreathGroup& group = context->breathGroups[context->groupLast];
        group.last = static_cast<uint8_t>(i);
        // The index plus one, so that rule 0 gives 1 and the value 0 is left for the group that
        // ends the sentence.
        group.value = r + 1;
        ++context->groupLast;
        context->breathGroups[context->groupLast] = BreathGroup{static_cast<uint8_t>(i + 1), 0, 0};
        break;
      }
    }
    // A body can ask to go on after a given word; the request holds for one step only, hence the
    // clear.
    if (scan.skipIndex() >= 0) {
      i = scan.skipIndex() + 1;
      scan.clearSkip();
    } else {
      ++i;
    }
    // Every boundary is tried at most once.
    i = std::max(i, entry + 1);
  }
  BreathGroup& group = context->breathGroups[context->groupLast];
  // i can be past last here, for example by one after the break above, so the group's end is held
  // at last.
  group.last = static_cast<uint8_t>(std::min(i, last));
  group.value = 0;
}

namespace {

bool text_in(const BreathScan& s, int k, std::initializer_list<const char*> list) {
  for (const char* w : list) {
    if (s.text(k, w)) return true;
  }
  return false;
}

bool lex_in(const BreathScan& s, int k, std::initializer_list<const char*> list) {
  for (const char* w : list) {
    if (s.lex(k, w)) return true;
  }
  return false;
}

}  // namespace

bool IsCoordinator(const BreathScan& s, int k) { return text_in(s, k, {"et", "ou", "ni", "donc", "+"}); }
bool IsComparative3(const BreathScan& s, int k) { return text_in(s, k, {"plus", "moins", "mieux"}); }
bool IsComparative4(const BreathScan& s, int k) { return IsComparative3(s, k) || s.lex(k, "oparav{B4}"); }
bool IsTimeNoun(const BreathScan& s, int k) {
  return lex_in(s, k, {"mw{AE}", "ane", "{B7}ur", "{B4}", "{AC}r{B0}", "t{B4}", "minyt{B0}"});
}
bool IsComparativeAdverb(const BreathScan& s, int k) { return lex_in(s, k, {"oparav{B4}", "plytar", "plyto"}); }
bool IsPrepositionalNoun(const BreathScan& s, int k) {
  return lex_in(s, k, {"b{AE}", "t{AB}rm{B0}", "pr{AD}fi", "s{B4}tr{B0}", "s{B2}", "s{AB}rvis{B0}", "sy{B7}{AB}",
                       "k{AC}r", "milj{AA}"});
}
// The {B5} in the first literal matches the byte BA, because s.lex reads its literals through
// analysis_phoneme.
bool IsTimeAdverb(const BreathScan& s, int k) {
  return lex_in(s, k, {"o{B7}urd{B5}i", "d{AF}m{B2}", "ij{AB}r", "tutal{AC}r{B0}", "ak{AB}lpw{B2}", "si{B7}w{B2}"});
}
bool IsPlaceWord(const BreathScan& s, int k) {
  return lex_in(s, k, {"av{B4}", "apr{AB}", "d{B0}p{B5}i", "d{B0}v{B4}", "d{AB}rj{AB}r{B0}", "otr{AF}m{B4}"});
}
// Each form needs its own entry, since a match must cover the whole string: "as{AA}k" does not
// match "as{AA}ki".
bool IsConjunctionForm(const BreathScan& s, int k) {
  return lex_in(s, k, {"d{AF}s{AA}k{AA}", "d{AF}s{AA}k", "d{AF}s{AA}ki", "as{AA}k{AA}", "as{AA}k", "as{AA}ki"});
}
bool InAdjList(const BreathScan& s, int k) { return s.listPosition(kRuleAdjList, k) < s.listCount(kRuleAdjList); }
