// The English pre-processor on an engine instance (see etkz_run.h).
#include "tests/thamwick3/preproc/etkz_run.h"

#include "thamwick3/preproc/etkz.h"

namespace etkz_test {

namespace {

kvx::test::ChainSetup etkz_chain(const std::string& voice, const std::string& prm) {
  return {.modules = "etkz", .voice = voice, .options = prm, .voices = kVoices};
}

}  // namespace

std::string cp1252(const std::string& utf8) { return kvx::test::Cp1252(utf8); }

Script words(const std::string& utf8_text) { return kvx::test::Words(cp1252(utf8_text)); }

Result run(const Script& script, const std::string& voice, const std::string& prm) {
  const kvx::test::ChainRun chain = kvx::test::RunChain(etkz_chain(voice, prm), script);
  Result result{chain.started, {}, chain.log};
  for (const std::string& item : kvx::test::Written(chain.items)) result.items.push_back(kvx::test::Utf8(item));
  return result;
}

Result read(const std::string& utf8_text, const std::string& voice, const std::string& prm) {
  Script script = words(utf8_text);
  script.push_back(kvx::test::Flush());
  return run(script, voice, prm);
}

std::string spoken(const Result& result) { return kvx::test::SpokenWords(result.items); }

EtkzTask::EtkzTask(const std::string& voice) : PpxTask(etkz_chain(voice, "")) {}

std::vector<std::string> EtkzTask::scan(const std::string& text) {
  std::vector<std::string> out = ScanCells(etkz_run_lexer, text);
  for (std::string& cell : out) cell = kvx::test::Utf8(cell);
  return out;
}

}  // namespace etkz_test
