// The Brazilian Portuguese pre-processor on an engine instance (see
// bppb_run.h).
#include "tests/cariotta/preproc/bppb_run.h"

#include <algorithm>
#include <utility>

#include "cariotta/preproc/bppb.h"
#include "global/appl/except.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"

namespace bppb_test {

namespace {

// One output cell in the dump's form.
std::string cell_text(cell* c) {
  const char* word = cell_pget(Lng_HLP_word, c);
  const char* punct = cell_pget(Lng_HLP_punct, c);
  const char* eos = cell_pget(Lng_HLP_eos, c);
  const char* comment = cell_pget(Lng_HLP_comment, c);
  const char* pause = cell_pget(Lng_HLP_pause, c);
  std::string text;
  if (word != nullptr) {
    text = std::string(word) + "/" + (comment != nullptr ? comment : "");
  } else if (pause != nullptr) {
    text = "#" + std::string(pause);
  } else if (punct != nullptr && punct[0] != '\0') {
    text = "<" + std::string(punct) + ">";
    if (eos != nullptr) {
      text += "=" + std::string(eos);
    } else if (comment != nullptr) {
      text += "/" + std::string(comment);
    }
  } else {
    text = "~";
  }
  return utf8(text);
}

// The fields of a cell in the order of the helper record's text form.
std::string fields(cell* c) {
  std::string text;
  const std::pair<const char*, const char*> keys[] = {
      {Lng_HLP_word, "word"}, {Lng_HLP_punct, "punct"}, {Lng_HLP_eos, "eos"}, {Lng_HLP_comment, "comment"},
      {Lng_HLP_pause, "pause"}};
  for (const auto& [key, name] : keys) {
    const char* value = cell_pget(key, c);
    if (value != nullptr) text += std::string(name) + "=" + value + ":";
  }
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
  std::string payload(EXC_ITEM_SIZE, '\0');
  payload.replace(EXC_CAT_OFFSET, category.size(), category);
  payload.replace(EXC_PHON_OFFSET, phon.size(), phon);
  payload.replace(EXC_TEXT_OFFSET, text.size(), text);
  payload.replace(EXC_WORD_OFFSET, word.size(), cp1252(word));
  return {SYC_EXCEPT, 0, payload};
}

kvx::test::ChainSetup chain(const std::string& prm, const std::string& voice) {
  return {.modules = "bppb", .voice = voice, .options = prm, .voices = kVoices};
}

Result run(const Script& script, const std::string& prm, const std::string& voice) {
  const kvx::test::ChainRun chain_run = kvx::test::RunChain(chain(prm, voice), script);
  Result result{chain_run.started, {}, chain_run.log};
  for (const std::string& item : chain_run.items) result.items.push_back(utf8(item));
  return result;
}

std::vector<std::string> written(const Result& run) { return kvx::test::Written(run.items); }

BppbTask::BppbTask() : PpxTask(chain()) {}

std::string BppbTask::dump(const std::string& text) { return dump_bytes(cp1252(text) + " "); }

std::string BppbTask::dump_bytes(const std::string& buffer) {
  PpxContext* ctx = context();
  SetWords(buffer);
  ctx->align_count = 0;
  ctx->align[0] = 0;
  bppb_run_lexer(ctx);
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
  // The cells go; the reading mode stays.
  const PpxReadingMode mode = ctx->mode;
  const int32_t number_is_one = ctx->number_is_one;
  Clear();
  ctx->mode = mode;
  ctx->number_is_one = number_is_one;
  return out;
}

std::vector<std::string> BppbTask::take_cells() {
  PpxContext* ctx = context();
  std::vector<std::string> out;
  for (int i = 0; i < ctx->cell_count; ++i) out.push_back(fields(ctx->cells[i]));
  Clear();
  return out;
}

}  // namespace bppb_test
