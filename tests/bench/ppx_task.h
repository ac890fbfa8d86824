// A language pre-processor's task opened in a ModuleChain but never run,
// for calling its scanners on its context directly: the test puts bytes in
// the word buffer as the word hook does, runs a scanner, reads the cells and
// clears the task; and the text form of an output cell.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "tests/bench/engine_bench.h"

namespace kvx::test {

// The fields an output cell has, in record order (word, punct, bracket,
// tag, xsc, eos, comment, pause), each as "name=value:" (bytes of the
// engine's code page).
inline std::string CellFields(cell* c) {
  std::string text;
  const std::pair<const char*, const char*> keys[] = {
      {Lng_HLP_word, "word"}, {Lng_HLP_punct, "punct"}, {Lng_HLP_bracket, "bracket"}, {Lng_HLP_tag, "tag"},
      {Lng_HLP_xsc, "xsc"},   {Lng_HLP_eos, "eos"},     {Lng_HLP_comment, "comment"}, {Lng_HLP_pause, "pause"}};
  for (const auto& [key, name] : keys) {
    const char* value = cell_pget(key, c);
    if (value != nullptr) text += std::string(name) + "=" + value + ":";
  }
  return text;
}

class PpxTask {
 public:
  // setup.modules names the pre-processor first.
  explicit PpxTask(ChainSetup setup) : m_chain(std::move(setup)) {
    if (m_chain.Init()) m_context = static_cast<PpxContext*>(m_chain.Data(0));
  }
  PpxTask(const PpxTask&) = delete;
  PpxTask& operator=(const PpxTask&) = delete;

  bool ok() const { return m_context != nullptr; }
  PpxContext* context() const { return m_context; }

  // The bytes as the word buffer, cut to its size, with the two closing
  // NULs the scanners expect.
  void SetWords(const std::string& bytes) const {
    PpxContext* ctx = m_context;
    const size_t length = std::min(bytes.size(), static_cast<size_t>(ctx->instance->word_capacity) - 2);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), ctx->words);
    ctx->words[length] = ctx->words[length + 1] = '\0';
    ctx->words_len = static_cast<int32_t>(length);
  }
  // Clears the task's cells (the module's clear interrupt).
  void Clear() const { m_chain.Interrupt(0, SYC_INT_CLEAR, nullptr); }

  // Runs run_lexer over bytes as the word buffer and returns its output:
  // one entry per input word (" | " between entries), each entry its cells,
  // blank-separated: a word "text/_COMMENT_" (and "[transcription]"), a
  // pause "#ms", a sentence end "<mark>=value", another punctuation cell
  // "<mark>" (followed by "/_COMMENT_" when punct_comments), an empty cell
  // "~"; to_text converts the result from the task's code page. The cells
  // are cleared; the reading mode and what the scanners keep across scans
  // (the last token's kind and text, the last number's agreement) stay.
  std::string DumpCells(const std::string& bytes, int (*run_lexer)(PpxContext*),
                        std::string (*to_text)(const std::string&), bool punct_comments = false) {
    return DumpCells(bytes, run_lexer, to_text,
                     punct_comments ? CellTextWithComments : CellTextWithoutComments);
  }
  // The same with the caller's form of a cell.
  std::string DumpCells(const std::string& bytes, int (*run_lexer)(PpxContext*),
                        std::string (*to_text)(const std::string&), std::string (*cell_text)(cell*)) {
    PpxContext* ctx = m_context;
    SetWords(bytes);
    ctx->align_count = 0;
    ctx->align[0] = 0;
    run_lexer(ctx);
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
    const PpxReadingMode mode = ctx->mode;
    const int32_t last_kind = ctx->title_pending;
    const int32_t number_is_one = ctx->number_is_one;
    const std::string last_text = ctx->last_expansion;
    Clear();
    ctx->mode = mode;
    ctx->title_pending = last_kind;
    ctx->number_is_one = number_is_one;
    std::copy(last_text.begin(), last_text.end(), ctx->last_expansion);
    ctx->last_expansion[last_text.size()] = '\0';
    return to_text(out);
  }
  // The output cells of the last DumpCells.
  int last_cell_count() const { return m_last_cells; }

  // Runs a scanner (the language's xxx_run_lexer) over the bytes as the
  // word buffer; the output cells' fields, each followed by the alignment
  // entry (the input word) it belongs to ("@n"); then clears the task.
  std::vector<std::string> ScanCells(int (*run_lexer)(PpxContext*), const std::string& bytes) const {
    PpxContext* ctx = m_context;
    SetWords(bytes);
    run_lexer(ctx);
    std::vector<int> entry_of;
    for (int e = 0; e < ctx->align_count && ctx->align[e] != 0; ++e) entry_of.insert(entry_of.end(), ctx->align[e], e);
    std::vector<std::string> out;
    for (int i = ctx->inputs; i < ctx->cell_count; ++i) {
      const size_t n = static_cast<size_t>(i - ctx->inputs);
      out.push_back(CellFields(ctx->cells[i]) + "@" + (n < entry_of.size() ? std::to_string(entry_of[n]) : "?"));
    }
    Clear();
    return out;
  }

 private:
  static std::string CellTextWithComments(cell* c) { return CellText(c, true); }
  static std::string CellTextWithoutComments(cell* c) { return CellText(c, false); }
  // One output cell in the dump's form.
  static std::string CellText(cell* c, bool punct_comments) {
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
      if (eos != nullptr) {
        text += "=" + std::string(eos);
      } else if (punct_comments && comment != nullptr) {
        text += "/" + std::string(comment);
      }
    } else {
      text = "~";
    }
    return text;
  }

  ModuleChain m_chain;
  PpxContext* m_context = nullptr;
  int m_last_cells = 0;
};

}  // namespace kvx::test
