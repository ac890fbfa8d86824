// Learns letter-to-sound rules from the converted lexicon (set-up,
// scripts/transcriber.sh):
//   xsclearn [--seconds S] [--threads N] RULE_SOURCE LEXICON_SOURCE OUTPUT
// (N threads read the training words and count the proposals, up to 4 by
// default; the outcome does not depend on N).
// Reads the written rule source and the training words of the lexicon
// source (xscgen::is_training_place: never the rule test's sample, nor the
// held-out or development slices of exsc_accuracy), and writes to OUTPUT
// rules in the source's own notation that xscrulegen adds above the written
// ones (--learned). Round by round it runs the real matcher over the
// training words with the rules so far, proposes context rules where the
// roads read wrong (rule_learner.h), and adds the best batch; a batch that
// does not lower the training words' errors, or that makes the rule file
// larger than kMaxFileRules, is taken back and a smaller one tried. A rule
// reads its grapheme as a written rule does, or, when it puts at least
// kNewReadingNet steps right, in a way no written rule has (the
// names of other languages ask for many). The learned rules' contexts are spelled only with the readings
// that the first roads take at least kMinContextSteps times ("context"
// lines of OUTPUT), so that rare readings do not multiply every learned
// rule. It stops after kRounds batches (a batch taken back counts), when
// no proposal gains enough or when the rule file is full; S seconds (default 400)
// only guard a very slow machine, as a stop by time makes the outcome
// depend on the machine.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "thamwick3/transcriber/generators/lexicon_words.h"
#include "thamwick3/transcriber/generators/rulegen.h"
#include "tools/xsclearn/chunk_align.h"
#include "tools/xsclearn/rule_learner.h"
#include "tools/xsclearn/rule_runner.h"

namespace {

using xscgen::LexiconWord;
using xscgen::SourceRule;
using xsclearn::Site;

constexpr long kMinNet = 2;                  // steps a rule must put right, net
constexpr int kRounds = 5;                   // batches tried, one taken back included
constexpr size_t kFirstBatch = 1650;         // rules a round may add at first
constexpr size_t kSmallestBatch = 25;        // below this a failed round ends the learning
constexpr size_t kMaxRuleExpansions = 1200;  // rules one learned rule may become
constexpr size_t kConsidered = 20000;        // best proposals a round looks at
constexpr int kMaxFileRules = 720000;        // rules of the whole file (under 34 MB)
constexpr long kMinContextSteps = 100;       // steps of the first roads a reading needs to spell learned contexts
constexpr double kExpansionPower = 0.35;     // proposals rank by their net over their expansion to this power
constexpr long kNewReadingNet = 20;         // net a rule needs to read a grapheme in a way no written rule has

struct Options {
  double seconds = 400;
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::string source;
  std::string lexicon;
  std::string output;
};

bool parse_options(int argc, char** argv, Options* options) {
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  for (; i + 1 < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
    if (args[i] == "--seconds") {
      options->seconds = std::stod(args[i + 1]);
    } else if (args[i] == "--threads") {
      options->threads = static_cast<unsigned>(std::max(1, std::stoi(args[i + 1])));
    } else {
      return false;
    }
  }
  if (args.size() - i != 3) return false;
  options->source = args[i];
  options->lexicon = args[i + 1];
  options->output = args[i + 2];
  return true;
}

// How the training words read under one rule file.
struct Evaluation {
  bool ok = false;
  std::vector<Site> sites;
  size_t phonemes = 0;
  size_t edits = 0;
  size_t words_wrong = 0;
  int file_rules = 0;
  std::map<std::pair<std::string, std::string>, long> readings;  // steps of the roads by grapheme and phonemes
};

// The readings the rule source gives each grapheme.
using Readings = std::unordered_map<std::string, std::vector<xsclearn::Symbols>>;

// The sites and errors of the words from `first`, every `stride`-th; the
// wanted phonemes are shared out along each road preferring pieces that
// the steps' graphemes are known to read.
void read_words(const std::string& path, const std::vector<LexiconWord>& words,
                const std::unordered_set<std::string>& graphemes, const Readings& readings, size_t first,
                size_t stride, Evaluation* out, std::string* error) {
  xsclearn::RuleRunner runner;
  if (!runner.load(path, error)) return;
  for (size_t w = first; w < words.size(); w += stride) {
    const LexiconWord& word = words[w];
    const std::string padded = " " + word.word + " ";
    const std::vector<xsclearn::Chunk> road = runner.road(padded);
    xsclearn::Symbols got;
    for (const auto& chunk : road) got.insert(got.end(), chunk.phonemes.begin(), chunk.phonemes.end());
    const size_t wrong = std::min(xsclearn::edits(word.phonemes, got), word.phonemes.size());
    std::vector<const std::vector<xsclearn::Symbols>*> known(road.size(), nullptr);
    for (size_t i = 0; i < road.size(); ++i) {
      const xsclearn::Chunk& chunk = road[i];
      if (!chunk.ruled) continue;
      std::string grapheme =
          padded.substr(static_cast<size_t>(chunk.start), static_cast<size_t>(chunk.end - chunk.start));
      if (const auto found = readings.find(grapheme); found != readings.end()) known[i] = &found->second;
      std::string phonemes;
      for (const std::string& p : chunk.phonemes) phonemes += (phonemes.empty() ? "" : " ") + p;
      ++out->readings[{std::move(grapheme), std::move(phonemes)}];
    }
    out->phonemes += word.phonemes.size();
    out->edits += wrong;
    if (wrong != 0) ++out->words_wrong;
    xsclearn::road_sites(padded, road, xsclearn::share_out(road, word.phonemes, known), graphemes, &out->sites);
  }
  out->ok = true;
}

// Writes the rule file of the written and learned rules and reads the
// training words with it.
Evaluation evaluate(const Options& options, const std::vector<SourceRule>& written,
                    const xsclearn::LearnedRules& learned, const std::vector<LexiconWord>& words) {
  std::unordered_set<std::string> graphemes;
  Readings readings;
  for (const SourceRule& rule : written) {
    if (rule.context_only) continue;
    graphemes.insert(rule.grapheme);
    xsclearn::Symbols phonemes;
    std::istringstream symbols(rule.phonemes);
    for (std::string symbol; symbols >> symbol;) phonemes.push_back(symbol);
    std::vector<xsclearn::Symbols>& known = readings[rule.grapheme];
    if (std::find(known.begin(), known.end(), phonemes) == known.end()) known.push_back(std::move(phonemes));
  }
  Evaluation result;
  std::vector<SourceRule> rules = written;
  for (const SourceRule& rule : learned.ordered()) rules.push_back(rule);
  std::string text;
  std::string error;
  xscgen::RuleFileFigures figures;
  if (!xscgen::write_rule_file(rules, &text, &figures, &error)) {
    std::cerr << "xsclearn: " << error << "\n";
    return result;
  }
  result.file_rules = figures.rules;
  // The round's rule file is named after this process, so that two learners
  // writing beside one output never read each other's rules.
  const std::string path = options.output + ".rules." + std::to_string(getpid()) + ".tmp";
  {
    std::ofstream out(path, std::ios::trunc | std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << "xsclearn: " << path << ": cannot write\n";
      return result;
    }
  }
  std::vector<Evaluation> parts(options.threads);
  std::vector<std::string> errors(options.threads);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < options.threads; ++t) {
    threads.emplace_back(read_words, std::cref(path), std::cref(words), std::cref(graphemes), std::cref(readings), t,
                         options.threads, &parts[t], &errors[t]);
  }
  for (auto& thread : threads) thread.join();
  std::remove(path.c_str());
  for (unsigned t = 0; t < options.threads; ++t) {
    if (!parts[t].ok) {
      std::cerr << "xsclearn: " << errors[t];
      return result;
    }
    result.phonemes += parts[t].phonemes;
    result.edits += parts[t].edits;
    result.words_wrong += parts[t].words_wrong;
    for (const auto& [reading, n] : parts[t].readings) result.readings[reading] += n;
    result.sites.insert(result.sites.end(), std::make_move_iterator(parts[t].sites.begin()),
                        std::make_move_iterator(parts[t].sites.end()));
  }
  result.ok = true;
  return result;
}

// The first kConsidered proposals without those that expand too far (the
// written rules fix the correspondences, so a rule's expansion never
// changes: the others would stay first and crowd every batch), best first
// by their net over the rules they become to the power kExpansionPower, so that the
// file's room goes to rules that gain much for their size.
std::vector<xsclearn::Proposal> spellable(const std::vector<SourceRule>& written,
                                          const std::vector<xsclearn::Proposal>& proposals) {
  std::vector<SourceRule> all = written;
  const size_t from = all.size();
  const size_t considered = std::min(proposals.size(), kConsidered);
  for (size_t i = 0; i < considered; ++i) all.push_back(proposals[i].rule);
  const std::vector<size_t> counts = xscgen::expansion_counts(all);
  std::vector<std::pair<double, size_t>> order;
  for (size_t i = 0; i < considered; ++i) {
    const size_t n = counts[from + i];
    if (n > 0 && n <= kMaxRuleExpansions) {
      order.emplace_back(static_cast<double>(proposals[i].net()) / std::pow(static_cast<double>(n), kExpansionPower), i);
    }
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<xsclearn::Proposal> kept;
  for (const auto& entry : order) kept.push_back(proposals[entry.second]);
  return kept;
}

// The readings that learned contexts are spelled with: those the roads of
// the written rules take at least kMinContextSteps times. A neighbour read
// otherwise leaves a learned rule aside; the rare readings would make most
// of each learned rule's expansion.
std::vector<SourceRule> context_readings(const Evaluation& first) {
  std::vector<SourceRule> readings;
  for (const auto& [reading, n] : first.readings) {
    if (n < kMinContextSteps) continue;
    SourceRule rule;
    rule.grapheme = reading.first;
    rule.phonemes = reading.second;
    rule.learned = true;
    rule.context_only = true;
    readings.push_back(std::move(rule));
  }
  return readings;
}

bool write_learned(const std::string& path, const std::vector<SourceRule>& contexts,
                   const xsclearn::LearnedRules& learned, size_t words) {
  std::ofstream out(path, std::ios::trunc);
  out << "// Letter-to-sound rules learned by korvex's xsclearn from the converted lexicon's\n"
         "// training words ("
      << words
      << " words: every eligible word outside the rule test's sample and\n"
         "// exsc_accuracy's held-out and development slices). Written by the set-up; xscrulegen\n"
         "// --learned adds them above the written rules of their first letter; their contexts\n"
         "// are spelled with the \"context\" readings only.\n";
  for (const SourceRule& rule : contexts) out << xscgen::source_line(rule) << "\n";
  for (const SourceRule& rule : learned.ordered()) out << xscgen::source_line(rule) << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, &options)) {
    std::cerr << "usage: xsclearn [--seconds S] [--threads N] RULE_SOURCE LEXICON_SOURCE OUTPUT\n";
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  std::vector<SourceRule> written;
  {
    std::ifstream in(options.source);
    std::string error;
    if (!in || !xscgen::read_source(in, &written, &error)) {
      std::cerr << options.source << ": " << (in ? error : "cannot read") << "\n";
      return 1;
    }
  }
  std::set<std::pair<std::string, std::string>> known;
  for (const SourceRule& rule : written) known.insert({rule.grapheme, rule.phonemes});
  const std::vector<LexiconWord> words =
      xscgen::lexicon_words_if(options.lexicon, [](size_t index) { return xscgen::is_training_place(index); });
  if (words.empty()) {
    std::cerr << options.lexicon << ": no words\n";
    return 1;
  }

  xsclearn::LearnedRules learned;
  Evaluation current = evaluate(options, written, learned, words);
  if (!current.ok) return 1;
  const auto print = [&](int round, const Evaluation& e) {
    std::printf("xsclearn: round %d: %zu learned rules, %d rules in the file; %zu training words: phone error "
                "%.2f %%, word error %.2f %% (%.0f s)\n",
                round, learned.size(), e.file_rules, words.size(),
                100.0 * static_cast<double>(e.edits) / static_cast<double>(e.phonemes),
                100.0 * static_cast<double>(e.words_wrong) / static_cast<double>(words.size()), elapsed());
    std::fflush(stdout);
  };
  print(0, current);
  const std::vector<SourceRule> contexts = context_readings(current);
  written.insert(written.end(), contexts.begin(), contexts.end());
  std::printf("xsclearn: %zu of %zu readings spell learned contexts\n", contexts.size(), current.readings.size());
  size_t batch_size = kFirstBatch;
  for (int round = 1; round <= kRounds && elapsed() < options.seconds && current.file_rules < kMaxFileRules; ++round) {
    const auto proposals =
        xsclearn::propose(current.sites, learned, known, kMinNet, kNewReadingNet, options.threads);
    const auto chosen = xsclearn::choose_batch(spellable(written, proposals), batch_size);
    if (chosen.empty()) break;
    std::vector<SourceRule> batch;
    for (const auto& p : chosen) batch.push_back(p.rule);
    for (const SourceRule& rule : batch) learned.add(rule);
    Evaluation next = evaluate(options, written, learned, words);
    if (!next.ok) return 1;
    if (next.edits >= current.edits || next.file_rules > kMaxFileRules) {
      std::printf("xsclearn: round %d: a batch of %zu rules does not help; taken back\n", round, batch.size());
      learned.remove_last(batch.size());
      if (batch_size <= kSmallestBatch) break;
      batch_size /= 2;
      continue;
    }
    current = std::move(next);
    print(round, current);
  }
  if (!write_learned(options.output, contexts, learned, words.size())) {
    std::cerr << options.output << ": cannot write\n";
    return 1;
  }
  std::printf("xsclearn: %zu rules in %s (%.0f s)\n", learned.size(), options.output.c_str(), elapsed());
  return 0;
}
