// Figures of the English chain over the English benchmark text
// (tests/thamwick3/data/english_bench.txt), run by hand, not by CTest:
//   english_chain_figures [--groups] [data root] [rounds]
// The data root (default: $KORVEX_DATA_ROOT, else out/synth) holds the
// converted lexicon and trans_rules in english/data (scripts/lexicon.sh).
// predoc, ini, etkz, etag, enlp and exsc run on a British voice; printed:
// - the brackets the parser wrote, the share with a constituent label
//   ("(NP" ...), and the share of the brackets the label step scores
//   (every bracket of a block but the outermost) that the label table
//   gives any label ("(X" or "nil-(X"); the commonest unlabelled child
//   pairs (both children labelled, no row for them) are the hot spots;
// - the words by where their transcription came from (lexicon, clitic,
//   compound, letter-to-sound rules, failed) and the failure messages;
// - words per second of the engine thread's CPU time over the rounds.
// With --groups every bracketed group is printed with the best label of
// each bracket ("(" where the table gives none).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/test_engine.h"
#include "tests/bench/text_runs.h"
#include "tests/thamwick3/e2e/english_chain.h"
#include "tests/thamwick3/transcriber/transcription_paths.h"
#include "thamwick3/parser/parse_list.h"
#include "thamwick3/parser/parse_tables.h"

namespace {

struct Run {
  std::vector<std::string> records;  // the kind-19 records
  std::string log;
  double seconds = 0;
};

bool run_chain(const std::vector<kvx::test::ScriptItem>& script, Run* run) {
  kvx::test::ModuleChain chain(kvx::test::ChainSetup{"predoc ini", "en1", "-c i", {}, "etkz etag enlp exsc kvxrec",
                                                     e2e::kEnglishVoices});
  if (!chain.Init()) {
    std::fprintf(stderr, "the engine did not start:\n%s\n", chain.Log().c_str());
    return false;
  }
  kvx::test::recorded_items().clear();
  const double begin = kvx::test::thread_seconds();
  const std::vector<std::string> items = chain.Run(script);
  run->seconds = kvx::test::thread_seconds() - begin;
  run->records = e2e::records(items);
  run->log = chain.Log();
  return true;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The label step's view of the brackets the parser wrote: each bracketed
// group of the output read back as a parse list ("(" for every label) and
// scored again.
class LabelFigures {
 public:
  explicit LabelFigures(bool print_groups) : m_print_groups(print_groups) {}
  LabelFigures(const LabelFigures&) = delete;
  LabelFigures& operator=(const LabelFigures&) = delete;

  void add_record(const std::string& record) {
    const std::string bracket = e2e::field(record, "bracket");
    if (!bracket.empty()) {
      if (bracket[0] == '(') {
        ++m_open;
        if (bracket.size() > 1) ++m_labelled;
        m_list.push_back(PARSE_OPEN);
        ++m_depth;
      } else {
        m_list.push_back(PARSE_CLOSE);
        if (--m_depth <= 0) end_group();
      }
      return;
    }
    const std::string tag = e2e::field(record, "tag");
    if (tag.empty()) return;
    if (m_depth <= 0) {
      ++m_outside;
      return;
    }
    const std::string comment = e2e::field(record, "comment");
    m_tags.push_back(std::make_unique<std::string>(parse_token_tag(tag.c_str(), comment.c_str())));
    m_list.push_back(m_tags.back()->c_str());
  }

  void print() const {
    std::printf("brackets: %d written, %d with a constituent label (%.1f%%)\n", m_open, m_labelled,
                100.0 * m_labelled / std::max(1, m_open));
    std::printf("label step: %d brackets scored, %d given a label by the table (%.1f%%); %d tags outside brackets\n",
                m_scored, m_covered, 100.0 * m_covered / std::max(1, m_scored), m_outside);
    std::printf("unlabelled with both children labelled: %d; commonest pairs:\n", m_primary);
    std::vector<std::pair<int, std::string>> misses;
    for (const auto& [pair, n] : m_missed) misses.push_back({n, pair});
    std::sort(misses.rbegin(), misses.rend());
    for (size_t i = 0; i < misses.size() && i < 25; ++i) {
      std::printf("  %5d  %s\n", misses[i].first, misses[i].second.c_str());
    }
  }

 private:
  struct Span {
    int open, close;
  };

  // The key of a cell with the highest score, or "".
  static std::string best(cell* c) {
    std::string key;
    double score = 0;
    for (int i = 1; i <= cell_get_num_keys(c); ++i) {
      const char* k = cell_get_key(c, i);
      if (cell_fget(k, c) > score) {
        score = cell_fget(k, c);
        key = k;
      }
    }
    return key;
  }

  void end_group() {
    std::vector<Span> spans;
    std::vector<size_t> open;
    for (size_t i = 0; i < m_list.size(); ++i) {
      if (parse_is_open(m_list[i])) {
        open.push_back(spans.size());
        spans.push_back({static_cast<int>(i), -1});
      } else if (parse_is_close(m_list[i]) && !open.empty()) {
        spans[open.back()].close = static_cast<int>(i);
        open.pop_back();
      }
    }
    std::vector<cell*> scores(m_list.size());
    for (cell*& c : scores) c = cell_new();
    score_constituents(m_engine.get(), m_list, scores.data());
    // The outermost bracket (the group's first) is never scored.
    for (size_t s = 1; s < spans.size(); ++s) {
      const Span& span = spans[s];
      if (span.close < 0) continue;
      ++m_scored;
      if (!best(scores[static_cast<size_t>(span.open)]).empty()) {
        ++m_covered;
        continue;
      }
      int last = span.close - 1;
      if (parse_is_close(m_list[static_cast<size_t>(last)])) {
        for (const Span& inner : spans) {
          if (inner.close == span.close - 1) last = inner.open;
        }
      }
      const std::string k1 = best(scores[static_cast<size_t>(span.open + 1)]);
      const std::string k2 = best(scores[static_cast<size_t>(last)]);
      if (k1.empty() || k2.empty()) continue;
      ++m_primary;
      ++m_missed[k1 + " " + k2];
    }
    if (m_print_groups) {
      std::string t;
      for (size_t i = 0; i < m_list.size(); ++i) {
        const std::string b = parse_is_open(m_list[i]) ? best(scores[i]) : "";
        t += std::string(" ") + (b.empty() ? m_list[i] : b.c_str());
      }
      std::printf("group%s\n", t.c_str());
    }
    for (cell* c : scores) cell_free(c);
    m_list.clear();
    m_tags.clear();
    m_depth = 0;
  }

  bool m_print_groups;
  kvx::test::TestEngine m_engine;
  ParseList m_list;
  std::vector<std::unique_ptr<std::string>> m_tags;
  int m_depth = 0;
  int m_open = 0, m_labelled = 0, m_scored = 0, m_covered = 0, m_primary = 0, m_outside = 0;
  std::map<std::string, int> m_missed;
};

}  // namespace

int main(int argc, char** argv) {
  const bool print_groups = argc > 1 && std::string(argv[1]) == "--groups";
  if (print_groups) {
    --argc;
    ++argv;
  }
  const char* env_root = std::getenv("KORVEX_DATA_ROOT");
  const std::string root = argc > 1 ? argv[1] : env_root != nullptr ? env_root : KVX_SOURCE_DIR "/out/synth";
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  setenv("KORVEX_DATA_ROOT", root.c_str(), 1);
  const std::string path = KVX_SOURCE_DIR "/tests/thamwick3/data/english_bench.txt";
  std::ifstream in(path);
  const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  if (utf8.empty() || !ucs_utf8_to_cp1252(utf8, &text)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  xsctest::WordTranscriber words(root + "/english/data");
  if (!words.ready()) {
    std::fprintf(stderr, "no lexicon and rules in %s/english/data (scripts/lexicon.sh)\n%s", root.c_str(),
                 words.messages().c_str());
    return 1;
  }
  const std::vector<kvx::test::ScriptItem> script = kvx::test::text_script(text);
  Run run;
  double seconds = 0;
  for (int r = 0; r < rounds; ++r) {
    if (!run_chain(script, &run)) return 1;
    seconds += run.seconds;
  }

  LabelFigures labels(print_groups);
  xsctest::PathShares shares;
  int tagged = 0, untagged = 0;
  for (const std::string& record : run.records) {
    labels.add_record(record);
    const std::string word = e2e::field(record, "word");
    if (!word.empty() || !e2e::field(record, "punct").empty()) {
      ++(e2e::field(record, "tag").empty() ? untagged : tagged);
    }
    if (!word.empty()) shares.add(xsctest::path_of(words, word, !e2e::field(record, "xsc").empty()));
  }
  const size_t input_words = kvx::test::word_count(text);
  std::printf("%s: %zu input words, %d words and marks tagged, %d untagged\n", path.c_str(), input_words, tagged,
              untagged);
  labels.print();
  std::printf("words: %d, %s\n", shares.total, shares.text().c_str());
  std::printf("messages: %zu \"failed to transcribe\", %zu \"maximum transciption length exceeded\"\n",
              count_of(run.log, "failed to transcribe"), count_of(run.log, "maximum transciption length"));
  std::printf("%d rounds in %.3f s of engine CPU time: %.0f input words/s per core\n", rounds, seconds,
              static_cast<double>(input_words) * rounds / seconds);
  return 0;
}
