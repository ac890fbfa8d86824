// The Spanish pre-processor on an engine instance (see spps_run.h).
#include "tests/sierrano/preproc/spps_run.h"

#include <utility>

#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "sierrano/preproc/spps.h"

namespace spps_test {

namespace {

std::string cp1252(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return text;
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// The fields of a cell in the order of the helper record's text form.
std::string fields(cell* c) {
  // An absent field is left out and each one present ends with a colon: a cell with only the word
  // dos gives "word=dos:".
  std::string text;
  const std::pair<const char*, const char*> keys[] = {
      {Lng_HLP_word, "word"}, {Lng_HLP_punct, "punct"}, {Lng_HLP_eos, "eos"}, {Lng_HLP_comment, "comment"},
      {Lng_HLP_pause, "pause"}};
  for (const auto& [key, name] : keys) {
    const char* value = cell_pget(key, c);
    if (value != nullptr) text += std::string(name) + "=" + value + ":";
  }
  // The cell values are Windows-1252, so the joined text is converted once, at the end.
  return ucs_cp1252_to_utf8(text);
}

kvx::test::ChainSetup spps_chain(const std::string& prm, const std::string& voice) {
  return {.modules = "spps", .voice = voice, .options = prm, .voices = kVoices};
}

}  // namespace

kvx::test::ScriptItem word(const std::string& utf8) { return {SYC_PTM_WORD, 0, cp1252(utf8)}; }

Script words(const std::string& utf8_text) { return kvx::test::Words(cp1252(utf8_text)); }

kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                             const std::string& word) {
  return kvx::test::Except(category, phon, text, cp1252(word));
}

Result run(const Script& script, const std::string& prm, const std::string& voice) {
  const kvx::test::ChainRun chain = kvx::test::RunChain(spps_chain(prm, voice), script);
  // A chain that did not start still yields a Result, with started false and the engine's log for
  // the failure message.
  Result result{chain.started, {}, chain.log};
  for (const std::string& item : chain.items) result.items.push_back(ucs_cp1252_to_utf8(item));
  return result;
}

std::vector<std::string> written(const Result& run) { return kvx::test::Written(run.items); }

std::vector<std::string> records(const Result& run) {
  std::vector<std::string> out;
  for (const std::string& line : run.items) {
    if (!starts_with(line, "SYC_SPA_HLP ")) continue;
    const size_t open = line.find('{');
    // The first opening and the last closing brace delimit the fields, so braces inside a value
    // are kept. In "{word=dos:}" they are at 0 and 10, which leaves the 9 characters between them.
    const size_t close = line.rfind('}');
    if (open == std::string::npos || close <= open) continue;
    const std::string fields = line.substr(open + 1, close - open - 1);
    if (fields.find("comment=_SEPR_") == std::string::npos) out.push_back(fields);
  }
  return out;
}

std::string spoken(const Result& run) {
  std::string text;
  for (const std::string& fields : records(run)) {
    // Records that begin with another field, such as a lone punct or pause, add nothing to the
    // spoken text.
    if (!starts_with(fields, "word=")) continue;
    // 5 is the length of "word=". In "word=dos:comment=_CARDINAL_:" the first colon is at 8, so 3
    // characters are taken, "dos"; a word that itself held a colon would be cut there.
    const std::string word = fields.substr(5, fields.find(':') - 5);
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

Result read(const std::string& utf8_text, const std::string& prm) {
  Script script = words(utf8_text);
  script.push_back(flush());
  return run(script, prm);
}

SppsTask::SppsTask() : PpxTask(spps_chain("", "es1")) {}

// Calls the lexer directly on the task's context, without running the engine. The cells are taken
// and cleared in the same call, so successive scans can share one task, as the fuzz body's static
// task does.
std::vector<std::string> SppsTask::scan(const std::string& text) {
  SetWords(text);
  spps_run_lexer(context());
  return take_cells();
}

// The fields are copied into strings before Clear(), so the result stays valid afterwards. It has
// one entry per output cell, separators included, which lets the fuzz body compare its size with
// the cell capacity.
std::vector<std::string> SppsTask::take_cells() {
  PpxContext* ctx = context();
  std::vector<std::string> out;
  for (int i = 0; i < ctx->cell_count; ++i) out.push_back(fields(ctx->cells[i]));
  Clear();
  return out;
}

}  // namespace spps_test
