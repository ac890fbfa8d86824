// Rule files written by the tests, and an engine that loads them and binds
// a rule context.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/test_engine.h"
#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/xscrules.h"

namespace xsctest {

// A rule file described by its content; the memory sizes are computed
// exactly (text_delta and context_delta move them).
struct RuleFileDraft {
  struct Entry {
    int correspondence;
    int first;
    int end;
  };
  struct Rule {
    std::vector<int> left;
    std::vector<int> right;
    int weight;
  };
  std::string version = "test rules";
  std::vector<std::pair<std::string, std::string>> correspondences;  // grapheme, phonemes
  std::map<int, std::vector<Entry>> tables;                          // table 0 to 26
  std::vector<Rule> rules;
  int text_delta = 0;
  int context_delta = 0;

  int text_size() const {
    int size = 0;
    for (const auto& [g, p] : correspondences) size += static_cast<int>(g.size() + p.size() + 2);
    return size + text_delta;
  }
  int context_size() const {
    int size = 0;
    for (const Rule& r : rules) size += static_cast<int>(r.left.size() + r.right.size() + 2);
    return size + context_delta;
  }

  // The sections in the usual order; tests may reorder, repeat or drop them.
  std::vector<std::string> sections() const {
    std::vector<std::string> out;
    out.push_back("Trans_Rules_Version = { \"" + version + "\" } ;\n");
    out.push_back("Num_Correspondences = { " + std::to_string(correspondences.size()) + " } ;\n");
    std::string counts = "Num_Graphemes = {";
    for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) {
      const auto found = tables.find(t);
      counts += " " + std::to_string(found == tables.end() ? 0 : found->second.size());
    }
    out.push_back(counts + " } ;\n");
    out.push_back("Num_Trans_Rules = { " + std::to_string(rules.size()) + " } ;\n");
    out.push_back("Memory_size_Correspondences = { " + std::to_string(text_size()) + " } ;\n");
    out.push_back("Memory_size_Rules = { " + std::to_string(context_size()) + " } ;\n");
    std::string c = "Correspondences = {\n";
    for (size_t i = 0; i < correspondences.size(); ++i) {
      c += "  { " + std::to_string(i + 1) + " \"" + correspondences[i].first + "\" \"" + correspondences[i].second +
           "\" }\n";
    }
    out.push_back(c + "} ;\n");
    for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) out.push_back(table_section(t));
    std::string r = "Rules = {\n";
    for (const Rule& rule : rules) {
      r += "  { left" + numbers(rule.left) + " 0 right" + numbers(rule.right) + " 0 weight " +
           std::to_string(rule.weight) + " }\n";
    }
    out.push_back(r + "} ;\n");
    return out;
  }

  std::string table_section(int t) const {
    std::string s = (t == 0 ? std::string("punct") : std::string(1, static_cast<char>('A' + t - 1))) + "_graphemes = {\n";
    if (const auto found = tables.find(t); found != tables.end()) {
      for (const Entry& e : found->second) {
        s += "  { " + std::to_string(e.correspondence) + " " + std::to_string(e.first) + " " + std::to_string(e.end) +
             " }\n";
      }
    }
    return s + "} ;\n";
  }

  std::string text() const {
    std::string all;
    for (const std::string& s : sections()) all += s;
    return all;
  }

  static std::string numbers(const std::vector<int>& list) {
    std::string s;
    for (int n : list) s += " " + std::to_string(n);
    return s;
  }
};

// The table of a letter.
inline int table_of(char letter) { return letter - 'a' + 1; }

// An engine that loads rule files with the rule loader and binds a context
// to them; its static data are heap blocks unless it uses (-d) or builds
// (-s) an image.
class RuleEngine {
 public:
  explicit RuleEngine(const char* use = nullptr, const char* build = nullptr, long size0 = 0, long size1 = 0) {
    m_ready = SycStaticDataInit(m_engine.get(), use, build, size0, size1) == 1;
  }
  ~RuleEngine() { xsc_rule_context_close(&m_context); }
  RuleEngine(const RuleEngine&) = delete;
  RuleEngine& operator=(const RuleEngine&) = delete;

  SycProcess* engine() { return m_engine.get(); }
  kvx::test::TestEngine& test_engine() { return m_engine; }
  XscRuleContext* context() { return &m_context; }
  std::string messages() { return m_engine.messages(); }

  // Loads a file through the framework and binds the context: true when
  // both worked.
  bool load(const std::string& path, int country = 826) {
    if (!m_ready) return false;
    m_stad = SycGetStad(engine(), XSC_RULES_SEGMENT, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
    if (m_stad == nullptr || SycLoadStad(exsc_load_rules, engine(), XSC_RULES_SEGMENT, m_stad, 0) == 0) return false;
    return xsc_rule_context_open(engine(), &m_context, m_stad->handle, country) == 1;
  }
  SycStad* stad() { return m_stad; }

  // The transcription of a padded word ("" when none).
  std::string transcribe(const std::string& word, const char* tag = nullptr) {
    char out[1024];
    phoneme_transcribe_word(engine(), &m_context, word.c_str(), tag, out, out + sizeof out - 1);
    return out;
  }
  // The spelling of a token.
  std::string spell(const std::string& token, const char* comment = nullptr, int country = 826,
                    const char* tag = nullptr) {
    char out[1024];
    exsc_spell_token(engine(), &m_context, token.c_str(), comment, tag, country, out, out + sizeof out - 1);
    return out;
  }

 private:
  kvx::test::TestEngine m_engine{"xsctest"};
  bool m_ready = false;
  SycStad* m_stad = nullptr;
  XscRuleContext m_context{};
};

// The rule file the build generated from the authored source, with the
// rules the set-up learned when it learned them.
inline std::string authored_rules() { return std::string(KVX_BINARY_DIR) + "/synth/english/data/trans_rules"; }
// The rule file of the written source alone: the same with or without the
// set-up.
inline std::string written_rules() { return std::string(KVX_BINARY_DIR) + "/synth/english/data/trans_rules_written"; }

}  // namespace xsctest
