#include "tests/arnello/preproc/ippi_scan.h"

#include <sstream>

#include "arnello/preproc/ippi_scanners.h"
#include "global/lib_ucs/syc_ppx/ppx_hooks.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"

namespace ippi_test {

std::string cell_text(cell* c) {
  static const char* const kKeys[] = {Lng_HLP_word, Lng_HLP_punct,   Lng_HLP_bracket, Lng_HLP_tag, Lng_HLP_xsc,
                                      Lng_HLP_eos,  Lng_HLP_comment, Lng_HLP_pause,   Lng_HLP_text};
  std::string text;
  for (const char* key : kKeys) {
    if (cell_get_value_type(key, c) == 0) continue;
    const char* value = cell_pget(key, c);
    text += std::string(key + 8) + "=" + (value != nullptr ? value : "") + ":";  // without "Lng_HLP_"
  }
  return text;
}

Scan::Scan() : m_ctx(std::make_unique<PpxContext>()) {
  m_task.engine = m_engine.get();
  m_ctx->task = &m_task;
  m_ctx->instance = &ppx_ippi;
  m_ctx->hooks = &ippi_hooks;
  m_ctx->mode = ppx_default_reading_mode;
  m_ctx->resume_at = -1;
  for (int i = 0; i < ppx_ippi.cell_capacity; ++i) m_ctx->cells[i] = cell_new();
}

Scan::~Scan() {
  for (int i = 0; i < ppx_ippi.cell_capacity; ++i) cell_free(m_ctx->cells[i]);
}

void Scan::reset_cells() {
  for (int i = 0; i < ppx_ippi.cell_capacity; ++i) cell_clear(m_ctx->cells[i]);
  m_ctx->cell_count = 0;
  m_ctx->align_count = 0;
  m_ctx->align[0] = 0;
  m_ctx->positions = 0;
  m_ctx->inputs = 0;
}

void Scan::run_words(const std::vector<std::string>& words) {
  reset_cells();
  for (const std::string& word : words) {
    if (m_ctx->cell_count >= ppx_ippi.cell_capacity) break;
    cell_pset(Lng_HLP_word, word.c_str(), m_ctx->cells[m_ctx->cell_count++]);
  }
  ppx_word_hook(m_ctx.get());
}

void Scan::run(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  run_words(words);
}

std::vector<std::string> Scan::cells() const {
  std::vector<std::string> out;
  for (int i = m_ctx->inputs; i < m_ctx->cell_count; ++i) out.push_back(cell_text(m_ctx->cells[i]));
  return out;
}

std::vector<int> Scan::alignment() const {
  return std::vector<int>(m_ctx->align, m_ctx->align + m_ctx->align_count);
}

std::vector<std::string> scan(const std::string& text) {
  Scan s;
  s.run(text);
  return s.cells();
}

}  // namespace ippi_test
