// The letter-to-sound rule learner: the wanted phonemes shared out along a
// road, the letters around a step, proposals scored by the steps they put
// right and wrong, batches without overlaps, and learned rules read by the
// real matcher above the written ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <unordered_set>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "thamwick3/transcriber/generators/rulegen.h"
#include "tools/xsclearn/chunk_align.h"
#include "tools/xsclearn/rule_learner.h"
#include "tools/xsclearn/rule_runner.h"

namespace {

using xsclearn::Chunk;
using xsclearn::Proposal;
using xsclearn::Site;
using xsclearn::Symbols;
using xscgen::SourceRule;

Symbols symbols(const std::string& text) {
  Symbols out;
  std::istringstream in(text);
  for (std::string s; in >> s;) out.push_back(s);
  return out;
}

// A road of chunks given as "phonemes" texts ("-" for none).
std::vector<Chunk> road(const std::vector<std::string>& readings) {
  std::vector<Chunk> chunks;
  for (const std::string& r : readings) {
    Chunk c;
    if (r != "-") c.phonemes = symbols(r);
    chunks.push_back(c);
  }
  return chunks;
}

std::string joined(const std::vector<Symbols>& shares) {
  std::string out;
  for (const Symbols& s : shares) {
    out += "[";
    for (size_t i = 0; i < s.size(); ++i) out += (i == 0 ? "" : " ") + s[i];
    out += "]";
  }
  return out;
}

TEST(XscLearnShareOut, EachChunkGetsTheWantedPhonemesItStandsFor) {
  struct Case {
    std::vector<std::string> road;
    std::string wanted;
    std::string shares;
  };
  const Case cases[] = {
      {{"k", "a", "t"}, "k a t", "[k][a][t]"},
      {{"k", "a", "t"}, "k @ t", "[k][@][t]"},           // a substitution stays with its chunk
      {{"m", "ei", "k", "-"}, "m ei k", "[m][ei][k][]"},  // a silent e keeps nothing
      {{"t", "-", "b", "l"}, "t ei b @ l", "[t][ei][b][@ l]"},  // the silent chunk takes the vowel
      {{"f", "o", "n", "ii"}, "f ou n", "[f][ou][n][]"},
      {{"k", "s"}, "k", "[k][]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joined(xsclearn::share_out(road(c.road), symbols(c.wanted))), c.shares) << c.wanted;
  }
  EXPECT_TRUE(xsclearn::share_out({}, symbols("a")).empty());
  // More wanted phonemes than the chunks can take: no sharing.
  EXPECT_TRUE(xsclearn::share_out(road({"a"}), symbols("a b c d e f")).empty());
}

TEST(XscLearnShareOut, WhereTheEditsTieAPieceTheGraphemeCanReadWins) {
  struct Case {
    std::vector<std::string> road;
    std::vector<std::vector<std::string>> readings;  // each chunk's known readings, none: any
    std::string wanted;
    std::string shares;
  };
  const Case cases[] = {
      // "ard" read aa d: the missing r goes with "ar", which reads "aa r".
      {{"aa", "d"}, {{}, {}}, "aa r d", "[aa][r d]"},
      {{"aa", "d"}, {{"aa r", "@"}, {"d"}}, "aa r d", "[aa r][d]"},
      // "le" read as "l" and a silent e: "@ l" is what "le" reads.
      {{"b", "l", "-"}, {{"b"}, {"l"}, {"-", "@ l"}}, "b @ l", "[b][@ l][]"},
      {{"b", "l"}, {{"b"}, {"l", "@ l"}}, "b @ l", "[b][@ l]"},
      // A known piece never costs an edit more.
      {{"k", "a"}, {{"x"}, {"y"}}, "k a", "[k][a]"},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<Symbols>> known(c.readings.size());
    std::vector<const std::vector<Symbols>*> pointers;
    for (size_t i = 0; i < c.readings.size(); ++i) {
      for (const std::string& r : c.readings[i]) known[i].push_back(r == "-" ? Symbols{} : symbols(r));
      pointers.push_back(c.readings[i].empty() ? nullptr : &known[i]);
    }
    EXPECT_EQ(joined(xsclearn::share_out(road(c.road), symbols(c.wanted), pointers)), c.shares) << c.wanted;
  }
}

TEST(XscLearnSite, ContextsStopAtTheWordsEdgesAndAtSignsNoContextNames) {
  struct Case {
    std::string padded;
    int start, end;
    std::string left, right;
  };
  const Case cases[] = {
      {" cat ", 2, 3, "c#", "t#"},
      {" strengths ", 4, 5, "rts#", "ngth"},  // four signs each side at most
      {" o'neil ", 3, 5, "", "il#"},       // the apostrophe ends the left context
      {" a ", 1, 2, "#", "#"},
  };
  for (const Case& c : cases) {
    Site site;
    xsclearn::site_context(c.padded, c.start, c.end, &site);
    EXPECT_EQ(site.left, c.left) << c.padded;
    EXPECT_EQ(site.right, c.right) << c.padded;
  }
}

// A road given as its steps' letters and readings ("ph:f").
std::vector<Chunk> spelt_road(const std::vector<std::string>& steps) {
  std::vector<Chunk> chunks;
  int at = 1;
  for (const std::string& step : steps) {
    const size_t colon = step.find(':');
    Chunk c;
    c.start = at;
    c.end = at + static_cast<int>(colon);
    c.phonemes = symbols(step.substr(colon + 1));
    at = c.end;
    chunks.push_back(c);
  }
  return chunks;
}

TEST(XscLearnSite, EveryGraphemeOfTheRuleSourceSpeltOnTheRoadIsASite) {
  // "phone" read p h o ne: every step is a site, so are "ph" and "one" over
  // whole steps, and "e" cuts into the step "ne".
  const std::vector<Chunk> road = spelt_road({"p:p", "h:h", "o:o", "ne:n"});
  const std::vector<Symbols> shares = {symbols("f"), {}, symbols("ou"), symbols("n")};
  const std::unordered_set<std::string> graphemes = {"p", "h", "o", "ne", "ph", "e", "one"};
  std::vector<Site> sites;
  xsclearn::road_sites(" phone ", road, shares, graphemes, &sites);
  std::vector<std::string> seen;
  for (const Site& s : sites) {
    seen.push_back(s.grapheme + "=" + (s.target == xsclearn::kNoReading ? "cut" : s.target) + (s.right_now ? "+" : "-"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"p=f-", "ph=f-", "h=-", "o=ou-", "one=ou n-", "ne=n+", "e=cut+"}));
  EXPECT_EQ(sites[1].left, "#");
  EXPECT_EQ(sites[1].right, "one#");
}

Site site(const std::string& grapheme, const std::string& left, const std::string& right, const std::string& target,
          bool right_now) {
  return Site{grapheme, left, right, target, right_now};
}

TEST(XscLearnPropose, ScoresStepsPutRightAgainstStepsPutWrong) {
  // A word-initial "a" wants ei (three wrong steps); one step before "te#"
  // elsewhere reads @ rightly, so "[a]te#" nets 2 - 1 while "#[a]" nets 3.
  const std::vector<Site> sites = {
      site("a", "#", "te#", "ei", false), site("a", "#", "te#", "ei", false), site("a", "#", "ble", "ei", false),
      site("a", "pi", "te#", "@", true),  site("a", "m#", "n#", "a", true),
  };
  const std::set<std::pair<std::string, std::string>> known = {{"a", "ei"}, {"a", "@"}, {"a", "a"}};
  const auto proposals = xsclearn::propose(sites, xsclearn::LearnedRules{}, known, 1);
  ASSERT_FALSE(proposals.empty());
  EXPECT_EQ(xscgen::source_line(proposals[0].rule), "#[a] = ei");  // of the net 3 ones, the shortest
  EXPECT_EQ(proposals[0].net(), 3);
  // A window's outer letters also stand as their class: "[a]C" holds
  // before t, b and n alike.
  std::map<std::string, std::pair<long, long>> seen;
  for (const Proposal& p : proposals) {
    seen[xscgen::source_line(p.rule)] = {p.gain, p.loss};
    EXPECT_TRUE(p.rule.learned);
  }
  EXPECT_EQ(seen["[a]te# = ei"], std::make_pair(2L, 1L));
  EXPECT_EQ(seen["[a]tV# = ei"], std::make_pair(2L, 1L));
  EXPECT_EQ(seen["[a]C = ei"], std::make_pair(3L, 2L));
  EXPECT_EQ(seen.count("#[a]blV = ei"), 1u);
  EXPECT_EQ(seen.count("#[a]bCV = ei"), 0u);  // one class sign at most
  // A reading the rule source does not know is never proposed.
  EXPECT_TRUE(xsclearn::propose(sites, xsclearn::LearnedRules{}, {{"a", "@"}}, 1).empty());
}

TEST(XscLearnPropose, ANewReadingNeedsItsOwnNet) {
  // Three final e's want ei, which no written rule reads e as.
  const std::vector<Site> sites = {
      site("e", "#", "z#", "ei", false), site("e", "r#", "z#", "ei", false), site("e", "l#", "z#", "ei", false),
      site("e", "t#", "", "e", true),
  };
  const std::set<std::pair<std::string, std::string>> known = {{"e", "e"}};
  const auto lines = [&](long new_reading_net) {
    std::set<std::string> out;
    for (const Proposal& p : xsclearn::propose(sites, xsclearn::LearnedRules{}, known, 1, new_reading_net)) {
      out.insert(xscgen::source_line(p.rule));
    }
    return out;
  };
  EXPECT_TRUE(lines(0).empty());
  EXPECT_EQ(lines(3).count("[e]z# = ei"), 1u);
  EXPECT_EQ(lines(3).count("#[e] = ei"), 0u);  // nets 3 - 1
  EXPECT_TRUE(lines(4).empty());
}

TEST(XscLearnPropose, StepsOwnedByALongerLearnedRuleAreLeftToIt) {
  const std::vector<Site> sites = {
      site("a", "m#", "te#", "ei", false), site("a", "g#", "te#", "ei", false), site("a", "l#", "te#", "ei", false),
  };
  const std::set<std::pair<std::string, std::string>> known = {{"a", "ei"}};
  xsclearn::LearnedRules learned;
  SourceRule owner{"m", "a", "te", "ii", 0, true};
  learned.add(owner);
  EXPECT_EQ(learned.owner_span(sites[0]), 3);
  EXPECT_EQ(learned.owner_span(sites[1]), -1);
  for (const Proposal& p : xsclearn::propose(sites, learned, known, 1)) {
    if (xscgen::source_line(p.rule) == "[a]te = ei") {
      EXPECT_EQ(p.gain, 2);  // "mate" is the longer rule's
    }
  }
  learned.remove_last(1);
  EXPECT_EQ(learned.size(), 0u);
  EXPECT_EQ(learned.owner_span(sites[0]), -1);
}

TEST(XscLearnPropose, TheProposalsDoNotDependOnHowManyThreadsCountThem) {
  // The wrong steps come first and the right ones last, so that with several
  // threads a window's losses are counted on other threads than its gains;
  // a learned rule owns some of the steps.
  const std::vector<std::string> lefts = {"#", "m#", "pi", "st", "r#", "tr", "lb"};
  const std::vector<std::string> rights = {"te#", "ble", "n#", "ss", "#", "tic"};
  std::vector<Site> wrong;
  std::vector<Site> right;
  for (size_t l = 0; l < lefts.size(); ++l) {
    for (size_t r = 0; r < rights.size(); ++r) {
      if ((l + r) % 3 == 0) {
        right.push_back(site("a", lefts[l], rights[r], r % 2 == 0 ? "@" : "ei", true));
      } else {
        wrong.push_back(site("a", lefts[l], rights[r], l % 2 == 0 ? "ei" : "a", false));
      }
    }
  }
  std::vector<Site> sites = wrong;
  sites.insert(sites.end(), right.begin(), right.end());
  const std::set<std::pair<std::string, std::string>> known = {{"a", "ei"}, {"a", "@"}, {"a", "a"}};
  xsclearn::LearnedRules learned;
  learned.add(SourceRule{"st", "a", "ss", "a", 0, true});
  const auto counted = [&](unsigned threads) {
    std::vector<std::string> out;
    for (const Proposal& p : xsclearn::propose(sites, learned, known, 1, 0, threads)) {
      out.push_back(xscgen::source_line(p.rule) + " +" + std::to_string(p.gain) + " -" + std::to_string(p.loss));
    }
    return out;
  };
  const std::vector<std::string> alone = counted(1);
  ASSERT_FALSE(alone.empty());
  EXPECT_TRUE(std::any_of(alone.begin(), alone.end(), [](const std::string& line) {
    return line.substr(line.rfind(" -")) != " -0";
  }));  // some losses, counted from the right steps at the end
  for (unsigned threads : {2u, 3u, 8u, 200u}) EXPECT_EQ(counted(threads), alone) << threads << " threads";
}

TEST(XscLearnBatch, OverlappingProposalsWaitForTheNextRound) {
  const auto proposal = [](const std::string& left, const std::string& grapheme, const std::string& right, long gain) {
    Proposal p;
    p.rule = SourceRule{left, grapheme, right, "x", 0, true};
    p.gain = gain;
    return p;
  };
  const std::vector<Proposal> proposals = {
      proposal("", "a", "te", 9),  proposal("m", "a", "te#", 8),  // overlaps the first
      proposal("", "a", "n", 7),   proposal("", "e", "te", 6),    // other right context, other grapheme
      proposal("#", "a", "", 5),                                    // holds where [a]te holds
      proposal("", "a", "Ce", 4),                                   // its C stands for t too
      proposal("", "a", "Ve", 3),                                   // meets neither [a]te nor [a]n
  };
  const auto batch = xsclearn::choose_batch(proposals, 10);
  std::vector<std::string> lines;
  for (const Proposal& p : batch) lines.push_back(xscgen::source_line(p.rule));
  EXPECT_EQ(lines, (std::vector<std::string>{"[a]te = x", "[a]n = x", "[e]te = x", "[a]Ve = x"}));
  EXPECT_EQ(xsclearn::choose_batch(proposals, 1).size(), 1u);
}

// The written rules of a small alphabet and a learned addition, through the
// generator and the real matcher.
std::string read_with(const std::vector<SourceRule>& rules, const std::string& word) {
  std::string text;
  std::string error;
  xscgen::RuleFileFigures figures;
  EXPECT_TRUE(xscgen::write_rule_file(rules, &text, &figures, &error)) << error;
  kvx::test::TempDir dir;
  const std::string path = kvx::test::write_file(dir.path() / "rules", text);
  xsclearn::RuleRunner runner;
  EXPECT_TRUE(runner.load(path, &error)) << error;
  std::string out;
  for (const Chunk& c : runner.road(" " + word + " ")) {
    for (const std::string& p : c.phonemes) out += (out.empty() ? "" : " ") + p;
  }
  return out;
}

TEST(XscLearnRules, LearnedRulesOutweighTheWrittenOnes) {
  std::vector<SourceRule> rules;
  std::istringstream source("[c]ab = k\n[c] = k\n[a] = a\n[b] = b\n");
  std::string error;
  ASSERT_TRUE(xscgen::read_source(source, &rules, &error)) << error;
  EXPECT_EQ(read_with(rules, "cab"), "k a b");
  // Appended after the written rules, a learned rule with a shorter context
  // still wins where its context holds, and only there.
  rules.push_back(SourceRule{"#", "c", "a", "s", 0, true});
  EXPECT_EQ(read_with(rules, "cab"), "s a b");
  EXPECT_EQ(read_with(rules, "bcab"), "b k a b");
  // Written rules keep the weights they had without the addition.
  std::string text;
  xscgen::RuleFileFigures figures;
  ASSERT_TRUE(xscgen::write_rule_file(rules, &text, &figures, &error)) << error;
  EXPECT_NE(text.find("weight 1000 }"), std::string::npos);  // [c]ab, first of the written c rules
  EXPECT_NE(text.find("weight 1001 }"), std::string::npos);  // #[c]a, the one learned c rule
}

TEST(XscLearnRules, ExpansionCountsFollowTheCorrespondences) {
  std::vector<SourceRule> rules;
  std::istringstream source("[a] = a\n[a] = ei\n[b] = b\nb[a] = @\n[b]a# = p\n[b]C = b\n");
  std::string error;
  ASSERT_TRUE(xscgen::read_source(source, &rules, &error)) << error;
  // b[a]: either b reading; [b]a#: each of the three a readings, then the
  // end; [b]C: either b reading.
  EXPECT_EQ(xscgen::expansion_counts(rules), (std::vector<size_t>{1, 1, 1, 2, 3, 2}));
}

TEST(XscLearnRules, LearnedContextsAreSpelledWithTheContextReadingsOnly) {
  std::vector<SourceRule> rules;
  std::istringstream source(
      "[a] = a\n[a] = ei\n[b] = b\n[b] = p\nb[a] = @\n"
      "context [b] = b\ncontext [a] = ei\ncontext [q] = k\n");
  std::string error;
  ASSERT_TRUE(xscgen::read_source(source, &rules, &error)) << error;
  ASSERT_TRUE(rules[5].context_only);
  EXPECT_EQ(xscgen::source_line(rules[5]), "context [b] = b");
  for (auto& rule : rules) rule.learned = rule.context_only;
  rules.push_back(SourceRule{"b", "a", "", "a", 0, true});
  rules.push_back(SourceRule{"", "b", "a", "p", 0, true});
  // The written b[a] keeps both b readings; the learned ones are spelled
  // with the context readings only; the context lines make no rules.
  EXPECT_EQ(xscgen::expansion_counts(rules), (std::vector<size_t>{1, 1, 1, 1, 2, 0, 0, 0, 1, 1}));
  // A context line of a reading no rule has makes no correspondence.
  std::string text;
  xscgen::RuleFileFigures figures;
  ASSERT_TRUE(xscgen::write_rule_file(rules, &text, &figures, &error)) << error;
  EXPECT_EQ(figures.correspondences, 7);  // the two blanks, a a, a ei, b b, b p, a @
  // Without context readings every reading spells a learned context.
  rules.erase(rules.begin() + 5, rules.begin() + 8);
  EXPECT_EQ(xscgen::expansion_counts(rules), (std::vector<size_t>{1, 1, 1, 1, 2, 2, 3}));
}

TEST(XscLearnRules, AReadingOfLearnedRulesAloneDoesNotSpellWrittenContexts) {
  std::vector<SourceRule> rules;
  std::istringstream source("[a] = a\n[b] = b\nb[a] = @\n");
  std::string error;
  ASSERT_TRUE(xscgen::read_source(source, &rules, &error)) << error;
  rules.push_back(SourceRule{"", "b", "", "p", 0, true});   // a reading no written rule has
  rules.push_back(SourceRule{"b", "a", "", "ei", 0, true});
  // The written b[a] still holds after b read b only; a learned context
  // takes either reading.
  EXPECT_EQ(xscgen::expansion_counts(rules), (std::vector<size_t>{1, 1, 1, 1, 2}));
}

// A narrow reading (every written rule giving it a "narrow" line) spells
// another rule's context only where one of its own contexts can hold in
// that rule's letters; beyond the rule's letters nothing is known, so a
// reading that reaches past a context's far end still spells it.
TEST(XscLearnRules, ANarrowReadingSpellsOnlyContextsItsOwnContextsFit) {
  struct Case {
    const char* rule;
    size_t narrow;  // rules the context becomes with [bc] = p narrow
    size_t broad;   // with the reading given by a plain rule too
  };
  const Case cases[] = {
      {"[a]bc# = ei", 2, 2},  // b c, or bc before the word's end
      {"[a]bca = a", 1, 2},   // bc is neither at the word's end nor after an x
      {"[a]b = ei", 2, 2},    // bc reaches beyond: not known to fail
      {"bc[a] = ei", 2, 2},   // x[bc] may hold before the context
      {"#bc[a] = ei", 1, 2},  // but not at the word's start
  };
  for (const Case& c : cases) {
    for (const bool broad : {false, true}) {
      std::vector<SourceRule> rules;
      std::istringstream source(std::string("[a] = a\n[b] = b\n[c] = k\n[x] = x\nnarrow [bc]# = p\nnarrow x[bc] = p\n") +
                                (broad ? "[bc]x = p\n" : "") + c.rule + "\n");
      std::string error;
      ASSERT_TRUE(xscgen::read_source(source, &rules, &error)) << error;
      const std::vector<size_t> counts = xscgen::expansion_counts(rules);
      EXPECT_EQ(counts.back(), broad ? c.broad : c.narrow) << c.rule << (broad ? " (broad)" : " (narrow)");
      // The rule file spells as many rules as were counted.
      std::string text;
      xscgen::RuleFileFigures figures;
      ASSERT_TRUE(xscgen::write_rule_file(rules, &text, &figures, &error)) << error;
      EXPECT_EQ(static_cast<size_t>(figures.expansions.back()), counts.back()) << c.rule;
    }
  }
}

TEST(XscLearnRules, ANarrowLineReadsLikeAnyRule) {
  std::vector<SourceRule> rules;
  std::istringstream source("[a]bc# = ei\n[a]bca = @\n[a] = a\nnarrow [bc]# = p\n[b] = b\n[c] = k\n");
  std::string error;
  ASSERT_TRUE(xscgen::read_source(source, &rules, &error)) << error;
  ASSERT_TRUE(rules[3].narrow);
  EXPECT_EQ(xscgen::source_line(rules[3]), "narrow [bc]# = p");
  EXPECT_EQ(read_with(rules, "abc"), "ei p");
  EXPECT_EQ(read_with(rules, "abca"), "@ b k a");
}

TEST(XscLearnRules, ALearnedRuleWaitsForItsContextReadings) {
  std::vector<SourceRule> rules;
  std::istringstream source("[a] = ei\n[a] = a\n[b]a# = p\n[b] = b\n");
  std::string error;
  ASSERT_TRUE(xscgen::read_source(source, &rules, &error)) << error;
  rules.push_back(SourceRule{"b", "a", "", "a", 0, true});
  // b before a final a reads p, and the learned rule holds after either b.
  EXPECT_EQ(read_with(rules, "ba"), "p a");
  // Spelled with the context reading b alone, it holds after that b only.
  SourceRule reading{"", "b", "", "b", 0, true};
  reading.context_only = true;
  rules.push_back(reading);
  EXPECT_EQ(read_with(rules, "ba"), "p ei");
}

TEST(XscLearnRules, AContextLineNamesAReadingWithoutContext) {
  std::vector<SourceRule> rules;
  std::istringstream source("context b[a] = a\n");
  std::string error;
  EXPECT_FALSE(xscgen::read_source(source, &rules, &error));
  EXPECT_EQ(error, "line 1: a context line names a reading without context");
}

}  // namespace
