// The Polish pre-processor on an engine instance (see pppp_run.h).
#include "tests/vistrel/preproc/pppp_run.h"

#include <algorithm>

#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "vistrel/preproc/pppp.h"

namespace pppp_test {

namespace {

// One output cell in the dump's form.
std::string cell_text(cell* c) {
  const char* word = cell_pget(Lng_HLP_word, c);
  const char* punct = cell_pget(Lng_HLP_punct, c);
  const char* eos = cell_pget(Lng_HLP_eos, c);
  const char* comment = cell_pget(Lng_HLP_comment, c);
  const char* pause = cell_pget(Lng_HLP_pause, c);
  const char* xsc = cell_pget(Lng_HLP_xsc, c);
  std::string text;
  if (word != nullptr) {
    text = std::string(word) + "/" + (comment != nullptr ? comment : "");
    if (xsc != nullptr) text += "[" + std::string(xsc) + "]";
  } else if (pause != nullptr) {
    text = "#" + std::string(pause);
  } else if (punct != nullptr && punct[0] != '\0') {
    text = "<" + std::string(punct) + ">";
    if (eos != nullptr) text += "=" + std::string(eos);
  } else {
    text = "~";
  }
  return utf8(text);
}

}  // namespace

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

std::string PpppTask::dump_bytes(const std::string& buffer) {
  PpxContext* ctx = context();
  SetWords(buffer);
  ctx->align_count = 0;
  ctx->align[0] = 0;
  pppp_run_lexer(ctx);
  m_last_cells = ctx->cell_count;
  std::string out;
  int next = 0;
  for (int entry = 0; entry < ctx->align_count; ++entry) {
    if (entry > 0) out += " | ";
    for (int i = 0; i < ctx->align[entry] && next < ctx->cell_count; ++i, ++next) {
      out += (i > 0 ? " " : "") + cell_text(ctx->cells[next]);
    }
  }
  // Cells beyond the alignment (there should be none).
  for (; next < ctx->cell_count; ++next) out += " +" + cell_text(ctx->cells[next]);
  // The cells go; what the scanner keeps across scans stays.
  const int32_t last_kind = ctx->title_pending;
  const std::string last_text = ctx->last_expansion;
  const PpxReadingMode mode = ctx->mode;
  Clear();
  ctx->title_pending = last_kind;
  std::copy(last_text.begin(), last_text.end(), ctx->last_expansion);
  ctx->last_expansion[last_text.size()] = '\0';
  ctx->mode = mode;
  return out;
}

}  // namespace pppp_test
