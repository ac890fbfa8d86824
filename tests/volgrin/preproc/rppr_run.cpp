// The Russian pre-processor on an engine instance (see rppr_run.h).
#include "tests/volgrin/preproc/rppr_run.h"

#include "global/lib_ucs/ucs_utf8.h"
#include "volgrin/preproc/rppr.h"

namespace rppr_test {

std::string cp1251(const std::string& utf8_text) {
  std::string text;
  ucs_utf8_to_cp1251(utf8_text, &text);
  return text;
}

std::string utf8(const std::string& cp1251_text) { return ucs_cp1251_to_utf8(cp1251_text); }

kvx::test::ScriptItem word(const std::string& utf8_word) { return {SYC_PTM_WORD, 0, cp1251(utf8_word)}; }

Script words(const std::string& utf8_text) { return kvx::test::Words(cp1251(utf8_text)); }

kvx::test::ChainSetup chain(const std::string& in_modules, const std::string& prm, const std::string& synthesis) {
  return {.modules = in_modules, .voice = "ru1", .options = prm, .synthesis = synthesis, .voices = kVoices};
}

Result run(const Script& script, const std::string& prm) {
  const kvx::test::ChainRun run = kvx::test::RunChain(chain("rppr", prm), script);
  Result result{run.started, {}, run.log};
  for (const std::string& item : run.items) result.items.push_back(utf8(item));
  return result;
}

std::vector<std::string> written(const Result& run) { return kvx::test::Written(run.items); }

RpprTask::RpprTask() : PpxTask(chain()) {}

std::string RpprTask::dump(const std::string& text) { return dump_bytes(cp1251(text) + " "); }

std::string RpprTask::dump_bytes(const std::string& buffer) { return DumpCells(buffer, rppr_run_lexer, utf8); }

}  // namespace rppr_test
