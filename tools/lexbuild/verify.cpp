// Looking every kept word up again through the engine's loaders and lookup.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "global/syc/sycdata.h"
#include "thamwick3/common/lexicon.h"
#include "tools/lexbuild/lexbuild.h"

namespace lexbuild {

namespace {

// A bare engine with static data in heap blocks; its messages go to a
// memory stream so that a failure can be shown.
class BareEngine {
 public:
  // The static data is initialised only when the engine was made, so ready() is true only if both
  // steps succeeded; verify() asks it before loading a table.
  BareEngine() {
    m_messages = open_memstream(&m_text, &m_size);
    m_engine = SycBareEngineNew("lexbuild", m_messages);
    m_ready = m_engine != nullptr && SycStaticDataInit(m_engine, nullptr, nullptr, 0, 0) == 1;
  }
  ~BareEngine() {
    // The engine goes before the stream it was given for its messages. The text buffer goes last,
    // because open_memstream leaves it to the caller and may still move it until fclose returns.
    SycBareEngineFree(m_engine);
    if (m_messages != nullptr) std::fclose(m_messages);
    std::free(m_text);
  }
  // A copy would free the same engine, stream and buffer twice.
  BareEngine(const BareEngine&) = delete;
  BareEngine& operator=(const BareEngine&) = delete;

  bool ready() const { return m_ready; }
  SycProcess* get() { return m_engine; }
  SycStad* load(const std::string& path, SycStadLoader loader) {
    SycStad* stad = SycGetStad(m_engine, LEXICON_SEGMENT, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
    return stad != nullptr && SycLoadStad(loader, m_engine, LEXICON_SEGMENT, stad, 0) != 0 ? stad : nullptr;
  }
  std::string messages() {
    // open_memstream brings m_text and m_size up to date only on a flush or close, so reading them
    // without this could miss the latest messages.
    std::fflush(m_messages);
    return std::string(m_text, m_size);
  }

 private:
  SycProcess* m_engine = nullptr;
  FILE* m_messages = nullptr;
  char* m_text = nullptr;
  size_t m_size = 0;
  bool m_ready = false;
};

// Only the filled parts of the arrays are compared, after the fill counts have matched; the tags
// count only when there are triples.
bool same_entry(const PronEntry& a, const PronEntry& b) {
  return a.pron_fill == b.pron_fill && a.triple_fill == b.triple_fill &&
         std::memcmp(a.pron, b.pron, a.pron_fill) == 0 && std::memcmp(a.triples, b.triples, a.triple_fill) == 0 &&
         (a.triple_fill == 0 || std::strcmp(a.tags, b.tags) == 0);
}

}  // namespace

// Returns one line per failing word, or an empty list when every word passes. Trouble with the
// engine or the tables ends the check at once with a single line.
std::vector<std::string> verify(const std::string& dir, const std::vector<SourceEntry>& kept) {
  std::vector<std::string> failures;
  BareEngine engine;
  if (!engine.ready()) return {"no static data for the check"};
  SycStad* range = engine.load(dir + "/" + kRangeFile, lexicon_load_range);
  SycStad* total = engine.load(dir + "/" + kTotalFile, lexicon_load_total);
  SycStad* blocks = engine.load(dir + "/" + kBlocksFile, lexicon_load_group_ends);
  SycStad* offsets = engine.load(dir + "/" + kOffsetsFile, lexicon_load_group_offsets);
  LexiconData data{};
  if (!lexicon_data(engine.get(), range, total, blocks, offsets, &data) || !lexicon_check(engine.get(), data)) {
    return {"the files do not load: " + engine.messages()};
  }
  for (const SourceEntry& entry : kept) {
    char text[LEXICON_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", entry.key.c_str());
    // The buffer works both ways: it holds the key on entry and is compared with the source's
    // value afterwards.
    if (lexicon_search_data(engine.get(), data, text, sizeof text) == nullptr) {
      failures.push_back(entry.word + ": not found");
      continue;
    }
    if (entry.value != text) {
      failures.push_back(entry.word + ": found with \"" + text + "\"");
      continue;
    }
    PronEntry found{};
    PronEntry expected{};
    // The expected entry is filled straight from the source's key and value, without the loaded
    // tables, so a difference points to the lookup path.
    lexicon_fill_entry(engine.get(), entry.key.c_str(), entry.value.c_str(), &expected);
    if (lexicon_lookup_data(engine.get(), data, entry.key.c_str(), &found) != 1 || !same_entry(found, expected)) {
      failures.push_back(entry.word + ": its entry differs");
    }
  }
  return failures;
}

}  // namespace lexbuild
