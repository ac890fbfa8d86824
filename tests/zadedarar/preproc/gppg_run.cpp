// The German pre-processor on an engine instance (see gppg_run.h).
#include "tests/zadedarar/preproc/gppg_run.h"

#include <utility>

#include "global/appl/except.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "zadedarar/preproc/gppg.h"

namespace gppg_test {

namespace {

// The fields of a cell in record order.
std::string fields(cell* c) {
  std::string text;
  const std::pair<const char*, const char*> keys[] = {
      {Lng_HLP_word, "word"}, {Lng_HLP_punct, "punct"}, {Lng_HLP_bracket, "bracket"}, {Lng_HLP_tag, "tag"},
      {Lng_HLP_xsc, "xsc"},   {Lng_HLP_eos, "eos"},     {Lng_HLP_comment, "comment"}, {Lng_HLP_pause, "pause"}};
  for (const auto& [key, name] : keys) {
    const char* value = cell_pget(key, c);
    if (value != nullptr) text += std::string(name) + "=" + value + ":";
  }
  return ucs_cp1252_to_utf8(text);
}

kvx::test::ChainSetup gppg_chain(const std::string& prm, const std::string& voice) {
  return {.modules = "gppg", .voice = voice, .options = prm, .voices = kVoices};
}

}  // namespace

std::string cp1252(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return text;
}

kvx::test::ScriptItem word(const std::string& utf8) { return {SYC_PTM_WORD, 0, cp1252(utf8)}; }

Script words(const std::string& utf8_text) { return kvx::test::Words(cp1252(utf8_text)); }

kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                             const std::string& word) {
  std::string payload(EXC_ITEM_SIZE, '\0');
  payload.replace(EXC_CAT_OFFSET, category.size(), category);
  payload.replace(EXC_PHON_OFFSET, phon.size(), phon);
  payload.replace(EXC_TEXT_OFFSET, text.size(), text);
  const std::string w = cp1252(word);
  payload.replace(EXC_WORD_OFFSET, w.size(), w);
  return {SYC_EXCEPT, 0, payload};
}

Result run(const Script& script, const std::string& prm, const std::string& voice) {
  const kvx::test::ChainRun chain = kvx::test::RunChain(gppg_chain(prm, voice), script);
  Result result{chain.started, {}, chain.log};
  for (const std::string& item : kvx::test::Written(chain.items)) result.items.push_back(ucs_cp1252_to_utf8(item));
  return result;
}

Result read(const std::string& utf8_text, const std::string& prm) {
  Script script = words(utf8_text);
  script.push_back(kvx::test::Flush());
  return run(script, prm);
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

GppgTask::GppgTask(const std::string& prm) : PpxTask(gppg_chain(prm, "de1")) {}

std::vector<std::string> GppgTask::scan(const std::string& text) {
  PpxContext* ctx = context();
  SetWords(text);
  gppg_run_lexer(ctx);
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

std::vector<std::string> GppgTask::take_cells() {
  PpxContext* ctx = context();
  std::vector<std::string> out;
  for (int i = ctx->inputs; i < ctx->cell_count; ++i) out.push_back(fields(ctx->cells[i]));
  Clear();
  return out;
}

}  // namespace gppg_test
