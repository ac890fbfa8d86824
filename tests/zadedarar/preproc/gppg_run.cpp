// The German pre-processor on an engine instance (see gppg_run.h).
#include "tests/zadedarar/preproc/gppg_run.h"

#include "zadedarar/preproc/gppg.h"

namespace gppg_test {

namespace {

kvx::test::ChainSetup gppg_chain(const std::string& prm, const std::string& voice) {
  return {.modules = "gppg", .voice = voice, .options = prm, .voices = kVoices};
}

}  // namespace

std::string cp1252(const std::string& utf8) { return kvx::test::Cp1252(utf8); }

kvx::test::ScriptItem word(const std::string& utf8) { return {SYC_PTM_WORD, 0, cp1252(utf8)}; }

// The whole text is converted before it is split, so the words are cut in the single-byte
// encoding.
Script words(const std::string& utf8_text) { return kvx::test::Words(cp1252(utf8_text)); }

// Only the word is converted to Windows-1252; category, phon and text are handed on as given, so
// callers must pass them in the engine's encoding.
kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                             const std::string& word) {
  return kvx::test::Except(category, phon, text, cp1252(word));
}

Result run(const Script& script, const std::string& prm, const std::string& voice) {
  const kvx::test::ChainRun chain = kvx::test::RunChain(gppg_chain(prm, voice), script);
  // The log stays in the engine's own encoding; only the items are converted to UTF-8 below.
  Result result{chain.started, {}, chain.log};
  for (const std::string& item : kvx::test::Written(chain.items)) result.items.push_back(kvx::test::Utf8(item));
  return result;
}

Result read(const std::string& utf8_text, const std::string& prm) {
  Script script = words(utf8_text);
  script.push_back(kvx::test::Flush());
  return run(script, prm);
}

std::string spoken(const Result& result) { return kvx::test::SpokenWords(result.items); }

GppgTask::GppgTask(const std::string& prm) : PpxTask(gppg_chain(prm, "de1")) {}

std::vector<std::string> GppgTask::scan(const std::string& text) {
  std::vector<std::string> out = ScanCells(gppg_run_lexer, text);
  for (std::string& cell : out) cell = kvx::test::Utf8(cell);
  return out;
}

std::vector<std::string> GppgTask::take_cells() {
  PpxContext* ctx = context();
  std::vector<std::string> out;
  // The cell array starts with the input cells, and the scanner's output follows from index inputs
  // up to cell_count.
  for (int i = ctx->inputs; i < ctx->cell_count; ++i) out.push_back(kvx::test::Utf8(kvx::test::CellFields(ctx->cells[i])));
  // Clear comes last because the fields are read from the context; the strings in out are copies
  // and survive it.
  Clear();
  return out;
}

}  // namespace gppg_test
