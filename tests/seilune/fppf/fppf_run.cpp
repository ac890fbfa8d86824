// The French pre-processor on an engine instance (see fppf_run.h).
#include "tests/seilune/fppf/fppf_run.h"

#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "seilune/fppf/fppf.h"

namespace fppf_test {

namespace {

// Runs French text through the engine and renders the outcome as UTF-8 strings that tests can
// compare. Input is converted to Windows-1252 on the way in and output is converted back. Scripted
// items travel through a whole chain in run, while FppfTask hands a buffer straight to the scanner
// and prints its cells with cell_text. In that printing, a missing key and an empty value look the
// same.
std::string get(cell* c, const char* key) {
  const char* value = cell_pget(key, c);
  return value != nullptr ? value : "";
}

// One output cell in the dump's form.
std::string cell_text(cell* c) {
  const std::string word = get(c, Lng_HLP_word);
  const std::string punct = get(c, Lng_HLP_punct);
  const std::string eos = get(c, Lng_HLP_eos);
  const std::string comment = get(c, Lng_HLP_comment);
  const std::string pause = get(c, Lng_HLP_pause);
  const std::string xsc = get(c, Lng_HLP_xsc);
  const std::string tag = get(c, Lng_HLP_tag);
  const std::string bracket = get(c, Lng_HLP_bracket);
  std::string text;
  // The first match wins, in the order word, pause, bracket, mark, so a cell with both a word and
  // a mark shows only the word.
  if (!word.empty()) {
    text = word + "/" + comment;
  } else if (!pause.empty()) {
    text = "#" + pause;
  } else if (!bracket.empty()) {
    text = "(" + bracket + ")";
  } else if (!punct.empty() || comment != "_GARBAGE_") {
    // A cell without a mark still lands here unless its comment is exactly _GARBAGE_. Mark "."
    // with eos "1" and comment "_X_" gives "<.>=1/_X_"; with all of them empty it gives "<>/".
    text = "<" + punct + ">" + (eos.empty() ? "" : "=" + eos) + "/" + comment;
  } else {
    text = "~";
  }
  // These suffixes follow whichever form was chosen, even "~".
  if (!xsc.empty()) text += "[" + xsc + "]";
  if (!tag.empty()) text += "{" + tag + "}";
  return text;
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
  return kvx::test::Except(category, phon, text, cp1252(word));
}

kvx::test::ChainSetup chain(const std::string& in_modules, const std::string& prm, const std::string& synthesis) {
  return {.modules = in_modules, .voice = "fr1", .options = prm, .synthesis = synthesis, .voices = kVoices};
}

Result run(const Script& script, const std::string& prm) {
  const kvx::test::ChainRun run = kvx::test::RunChain(chain("fppf", prm), script);
  // A failed start is reported through started, so check it before reading items.
  Result result{run.started, {}, run.log};
  for (const std::string& item : run.items) result.items.push_back(utf8(item));
  return result;
}

std::vector<std::string> written(const Result& run) { return kvx::test::Written(run.items); }

FppfTask::FppfTask() : PpxTask(chain()) {}

// The blank is added here only; callers of dump_bytes must supply their own.
std::string FppfTask::dump(const std::string& text) { return dump_bytes(cp1252(text) + " "); }

std::string FppfTask::dump_bytes(const std::string& buffer) { return DumpCells(buffer, fppf_run_lexer, utf8, cell_text); }

}  // namespace fppf_test
