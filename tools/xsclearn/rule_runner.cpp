// The real letter-to-sound matcher over a rule file.
#include "tools/xsclearn/rule_runner.h"

#include <cstdlib>
#include <cstring>

#include "global/syc/sycdata.h"
#include "thamwick3/transcriber/generators/lexicon_words.h"
#include "thamwick3/transcriber/phoneme_lattice.h"

namespace xsclearn {

// The stream takes the addresses of m_text and m_size and the engine takes the stream, so the
// members must stay declared in that order.
RuleRunner::RuleRunner()
    : m_messages(open_memstream(&m_text, &m_size)), m_engine(std::make_unique<SycBareEngine>("xsclearn", m_messages)) {}

// The context is closed while its engine still exists. The buffer goes last, because fclose still
// writes to it and open_memstream leaves freeing it to the caller.
RuleRunner::~RuleRunner() {
  if (m_open) xsc_rule_context_close(&m_context);
  m_engine.reset();  // before the stream it writes to
  if (m_messages != nullptr) std::fclose(m_messages);
  std::free(m_text);
}

std::string RuleRunner::messages() {
  // Without the flush m_text and m_size may lag behind what the engine wrote. The text is
  // everything since construction, not just the last call's.
  if (m_messages == nullptr) return "";
  std::fflush(m_messages);
  return m_text == nullptr ? "" : std::string(m_text, m_size);
}

// A runner loads one rule file: once m_open is set, a further call fails at the first check.
bool RuleRunner::load(const std::string& path, std::string* error) {
  SycProcess* engine = m_engine->get();
  if (engine == nullptr || m_open || SycStaticDataInit(engine, nullptr, nullptr, 0, 0) != 1) {
    *error = "no engine for the rule file\n";
    return false;
  }
  SycStad* stad = SycGetStad(engine, XSC_RULES_SEGMENT, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
  if (stad == nullptr || SycLoadStad(exsc_load_rules, engine, XSC_RULES_SEGMENT, stad, 0) == 0 ||
      xsc_rule_context_open(engine, &m_context, stad->handle, 826) != 1) {
    *error = path + ": cannot load\n" + messages();
    return false;
  }
  // Set only after the context has opened, since the destructor closes the context on this flag.
  m_open = true;
  return true;
}

// Needs a successful load, which fills m_context. Steps are contiguous, each starting where the
// one before ended: in " kat " the letters are 1 to 3 and last is 4, so the walk stops once start
// reaches 4.
std::vector<Chunk> RuleRunner::road(const std::string& padded) {
  std::vector<Chunk> chunks;
  PhonemeLattice lattice(m_engine->get(), m_context, padded.c_str());
  lattice.build();
  lattice.prune_all();
  const uint8_t* base = SycStaticDataBase(m_engine->get(), XSC_RULES_SEGMENT);
  const int last = static_cast<int>(padded.size()) - 1;
  int start = 1;
  for (const LatticeNode* node = lattice.best_path(); node != nullptr && start < last; node = node->continuation) {
    const Correspondence& c = m_context.rules.correspondences[node->correspondence];
    Chunk chunk;
    chunk.start = start;
    chunk.end = node->end;
    chunk.ruled = node->rule != nullptr;
    // The correspondence holds its phonemes as an offset from the start of the rules segment.
    chunk.phonemes = xscgen::phoneme_symbols(reinterpret_cast<const char*>(base + c.phonemes));
    chunks.push_back(std::move(chunk));
    start = node->end;
  }
  return chunks;
}

}  // namespace xsclearn
