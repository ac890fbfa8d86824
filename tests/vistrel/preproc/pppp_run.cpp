// The Polish pre-processor on an engine instance (see pppp_run.h).
#include "tests/vistrel/preproc/pppp_run.h"

#include "global/lib_ucs/ucs_utf8.h"
#include "vistrel/preproc/pppp.h"

namespace pppp_test {

std::string latin2(const std::string& utf8_text) {
  std::string text;
  ucs_utf8_to_latin2(utf8_text, &text);
  return text;
}

std::string utf8(const std::string& latin2_text) { return ucs_latin2_to_utf8(latin2_text); }

kvx::test::ScriptItem word(const std::string& utf8_word) { return {SYC_PTM_WORD, 0, latin2(utf8_word)}; }

Script words(const std::string& utf8_text) { return kvx::test::Words(latin2(utf8_text)); }

kvx::test::ChainSetup chain(const std::string& in_modules, const std::string& prm, const std::string& synthesis) {
  return {.modules = in_modules, .voice = "pl1", .options = prm, .synthesis = synthesis, .voices = kVoices};
}

Result run(const Script& script, const std::string& prm) {
  const kvx::test::ChainRun run = kvx::test::RunChain(chain("pppp", prm), script);
  Result result{run.started, {}, run.log};
  for (const std::string& item : run.items) result.items.push_back(utf8(item));
  return result;
}

std::vector<std::string> written(const Result& run) { return kvx::test::Written(run.items); }

PpppTask::PpppTask() : PpxTask(chain()) {}

std::string PpppTask::dump(const std::string& text) {
  const std::string buffer = latin2(text) + " ";
  return dump_bytes(buffer);
}

std::string PpppTask::dump_bytes(const std::string& buffer) { return DumpCells(buffer, pppp_run_lexer, utf8); }

}  // namespace pppp_test
