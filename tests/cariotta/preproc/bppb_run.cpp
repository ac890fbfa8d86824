// The Brazilian Portuguese pre-processor on an engine instance (see
// bppb_run.h).
#include "tests/cariotta/preproc/bppb_run.h"

#include <utility>

#include "cariotta/preproc/bppb.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"

namespace bppb_test {

namespace {

// The fields of a cell in the order of the helper record's text form.
std::string fields(cell* c) {
  // Follows the order of the key table, not that in which the scanner set the fields, so tests can
  // compare whole strings.
  std::string text;
  const std::pair<const char*, const char*> keys[] = {
      {Lng_HLP_word, "word"}, {Lng_HLP_punct, "punct"}, {Lng_HLP_eos, "eos"}, {Lng_HLP_comment, "comment"},
      {Lng_HLP_pause, "pause"}};
  for (const auto& [key, name] : keys) {
    const char* value = cell_pget(key, c);
    // A field that is not set is left out; one set to an empty string would still show as its name
    // and "=".
    if (value != nullptr) text += std::string(name) + "=" + value + ":";
  }
  // Cell values are in Windows-1252 and the names are ASCII, so one conversion at the end serves
  // the whole text.
  return utf8(text);
}

}  // namespace

std::string cp1252(const std::string& utf8_text) {
  std::string text;
  ucs_utf8_to_cp1252(utf8_text, &text);
  return text;
}

std::string utf8(const std::string& cp1252_text) { return ucs_cp1252_to_utf8(cp1252_text); }

kvx::test::ScriptItem word(const std::string& utf8_word) { return {SYC_PTM_WORD, 0, cp1252(utf8_word)}; }

Script words(const std::string& utf8_text) { return kvx::test::Words(cp1252(utf8_text)); }

kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                             const std::string& word) {
  // The word alone is converted; category, phonetic form and text go to the engine as given.
  return kvx::test::Except(category, phon, text, cp1252(word));
}

kvx::test::ChainSetup chain(const std::string& prm, const std::string& voice) {
  return {.modules = "bppb", .voice = voice, .options = prm, .voices = kVoices};
}

// Converts the items back to UTF-8 but hands on the log as it came. The run may have failed to
// start, so callers check started first.
Result run(const Script& script, const std::string& prm, const std::string& voice) {
  const kvx::test::ChainRun chain_run = kvx::test::RunChain(chain(prm, voice), script);
  Result result{chain_run.started, {}, chain_run.log};
  for (const std::string& item : chain_run.items) result.items.push_back(utf8(item));
  return result;
}

std::vector<std::string> written(const Result& run) { return kvx::test::Written(run.items); }

// Opens the default chain: voice br1 and no module options.
BppbTask::BppbTask() : PpxTask(chain()) {}

// The blank is added after the conversion; dump_bytes adds none, so its callers supply their own
// where the scan needs one.
std::string BppbTask::dump(const std::string& text) { return dump_bytes(cp1252(text) + " "); }

std::string BppbTask::dump_bytes(const std::string& buffer) {
  return DumpCells(buffer, bppb_run_lexer, utf8, true);
}

std::vector<std::string> BppbTask::take_cells() {
  PpxContext* ctx = context();
  std::vector<std::string> out;
  for (int i = 0; i < ctx->cell_count; ++i) out.push_back(fields(ctx->cells[i]));
  // Comes after the loop, because the texts are read from the cells; the next scan then starts
  // with an empty list.
  Clear();
  return out;
}

}  // namespace bppb_test
