// The English pre-processor on an engine instance (see etkz_run.h).
#include "tests/thamwick3/preproc/etkz_run.h"

#include <utility>

#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "thamwick3/preproc/etkz.h"

namespace etkz_test {

namespace {

// The fields of a cell in record order.
std::string fields(cell* c) {
  std::string text;
  const std::pair<const char*, const char*> keys[] = {
      {Lng_HLP_word, "word"}, {Lng_HLP_punct, "punct"},     {Lng_HLP_bracket, "bracket"}, {Lng_HLP_tag, "tag"},
      {Lng_HLP_xsc, "xsc"},   {Lng_HLP_eos, "eos"},         {Lng_HLP_comment, "comment"}, {Lng_HLP_pause, "pause"}};
  for (const auto& [key, name] : keys) {
    const char* value = cell_pget(key, c);
    if (value != nullptr) text += std::string(name) + "=" + value + ":";
  }
  return ucs_cp1252_to_utf8(text);
}

kvx::test::ChainSetup etkz_chain(const std::string& voice, const std::string& prm) {
  return {.modules = "etkz", .voice = voice, .options = prm, .voices = kVoices};
}

}  // namespace

std::string cp1252(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return text;
}

Script words(const std::string& utf8_text) { return kvx::test::Words(cp1252(utf8_text)); }

Result run(const Script& script, const std::string& voice, const std::string& prm) {
  const kvx::test::ChainRun chain = kvx::test::RunChain(etkz_chain(voice, prm), script);
  Result result{chain.started, {}, chain.log};
  for (const std::string& item : kvx::test::Written(chain.items)) result.items.push_back(ucs_cp1252_to_utf8(item));
  return result;
}

Result read(const std::string& utf8_text, const std::string& voice, const std::string& prm) {
  Script script = words(utf8_text);
  script.push_back(kvx::test::Flush());
  return run(script, voice, prm);
}

std::string spoken(const Result& result) {
  std::string text;
  for (const std::string& item : result.items) {
    const size_t at = item.find("{word=");
    if (at == std::string::npos) continue;
    text += (text.empty() ? "" : " ") + item.substr(at + 6, item.find(':', at) - at - 6);
  }
  return text;
}

EtkzTask::EtkzTask(const std::string& voice) : PpxTask(etkz_chain(voice, "")) {}

std::vector<std::string> EtkzTask::scan(const std::string& text) {
  PpxContext* ctx = context();
  SetWords(text);
  etkz_run_lexer(ctx);
  // Which alignment entry each output cell belongs to.
  std::vector<int> entry_of;
  for (int e = 0; e < ctx->align_count && ctx->align[e] != 0; ++e) entry_of.insert(entry_of.end(), ctx->align[e], e);
  std::vector<std::string> out;
  for (int i = ctx->inputs; i < ctx->cell_count; ++i) {
    const size_t n = static_cast<size_t>(i - ctx->inputs);
    out.push_back(fields(ctx->cells[i]) + "@" + (n < entry_of.size() ? std::to_string(entry_of[n]) : "?"));
  }
  Clear();
  return out;
}

}  // namespace etkz_test
