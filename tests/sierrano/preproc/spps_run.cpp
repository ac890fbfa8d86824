// The Spanish pre-processor on an engine instance (see spps_run.h).
#include "tests/sierrano/preproc/spps_run.h"

#include <algorithm>
#include <sstream>

#include "global/appl/except.h"
#include "global/appl/sycentry.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/syc/sycengine.h"
#include "sierrano/preproc/spps.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/temp_dir.h"

namespace spps_test {

namespace {

const char* const kVoices =
    "es1 es - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

std::string cp1252(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return text;
}

// "KIND rest": the kind name without its padding.
std::string compact(const std::string& line) {
  const size_t name_end = line.find(' ');
  if (name_end == std::string::npos) return line;
  const size_t rest = line.find_first_not_of(' ', name_end);
  return rest == std::string::npos ? line.substr(0, name_end) : line.substr(0, name_end) + " " + line.substr(rest);
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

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
  return ucs_cp1252_to_utf8(text);
}

}  // namespace

bool start_engine(const kvx::test::TempDir& dir, const EngineSetup& setup, std::vector<std::string>* args,
                  SycProcess** engine) {
  std::string channels = "PROCES spps\nIN\nmdl kvxfeed " + setup.in_modules + "\nvox " + setup.voice + "\n";
  if (!setup.prm.empty()) channels += "prm " + setup.prm + "\n";
  channels += "SYN\nmdl " + setup.syn_modules + "\nOUT\nmdl null\ni/o null\n";
  *args = {"engine", "-v", dir.write("voix.dsc", kVoices), "-c", dir.write("canaux.dsc", channels),
           "-e", dir.file("engine.log")};
  std::vector<char*> argv;
  for (std::string& a : *args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return SycMainWithRegistry(static_cast<int>(args->size()), argv.data(), SYC_MAIN_INIT, engine, nullptr,
                             kvx::test::bench_registry(), kvx::test::bench_registry_rows()) == 0;
}

void run_engine(SycProcess** engine) {
  SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, engine, nullptr, kvx::test::bench_registry(),
                      kvx::test::bench_registry_rows());
}

kvx::test::ScriptItem word(const std::string& utf8) { return {SYC_PTM_WORD, 0, cp1252(utf8)}; }

Script words(const std::string& utf8_text) {
  Script script;
  std::istringstream in(utf8_text);
  for (std::string w; in >> w;) script.push_back(word(w));
  return script;
}

kvx::test::ScriptItem item(int16_t kind, int32_t value) { return {kind, value, ""}; }

kvx::test::ScriptItem flush() { return item(SYC_FLUSH, 0); }

kvx::test::ScriptItem except(const std::string& category, const std::string& phon, const std::string& text,
                        const std::string& word) {
  std::string payload(EXC_ITEM_SIZE, '\0');
  payload.replace(EXC_CAT_OFFSET, category.size(), category);
  payload.replace(EXC_PHON_OFFSET, phon.size(), phon);
  payload.replace(EXC_TEXT_OFFSET, text.size(), text);
  payload.replace(EXC_WORD_OFFSET, word.size(), cp1252(word));
  return {SYC_EXCEPT, 0, payload};
}

Result run(const Script& script, const std::string& prm, const std::string& voice) {
  const kvx::test::TempDir dir;
  std::vector<std::string> args;
  kvx::test::feed_script() = script;
  kvx::test::recorded_items().clear();
  Result result;
  SycProcess* engine = nullptr;
  result.started = start_engine(dir, EngineSetup{"spps", prm, voice, "kvxrec"}, &args, &engine);
  if (result.started) run_engine(&engine);
  for (const std::string& line : kvx::test::recorded_items()) result.items.push_back(ucs_cp1252_to_utf8(compact(line)));
  result.log = dir.read("engine.log");
  return result;
}

std::vector<std::string> written(const Result& run) {
  std::vector<std::string> out;
  for (const std::string& line : run.items) {
    if (!starts_with(line, "SYC_FLUSH") && !starts_with(line, "SYC_FIN")) out.push_back(line);
  }
  return out;
}

std::vector<std::string> records(const Result& run) {
  std::vector<std::string> out;
  for (const std::string& line : run.items) {
    if (!starts_with(line, "SYC_SPA_HLP ")) continue;
    const size_t open = line.find('{');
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
    if (!starts_with(fields, "word=")) continue;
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

SppsTask::SppsTask() {
  kvx::test::feed_script().clear();
  if (!start_engine(m_dir, EngineSetup{}, &m_args, &m_engine)) return;
  SycChannel* channel = m_engine->sets[SYC_SET_IN].channel;
  if (channel != nullptr && channel->task_count > 1) m_context = static_cast<PpxContext*>(SycData(channel->tasks[1]));
}

SppsTask::~SppsTask() {
  if (m_engine != nullptr) {
    SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &m_engine, nullptr, kvx::test::bench_registry(),
                        kvx::test::bench_registry_rows());
  }
}

std::vector<std::string> SppsTask::scan(const std::string& text) {
  PpxContext* ctx = m_context;
  const size_t length = std::min(text.size(), static_cast<size_t>(ctx->instance->word_capacity) - 2);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), ctx->words);
  ctx->words[length] = ctx->words[length + 1] = '\0';
  ctx->words_len = static_cast<int32_t>(length);
  spps_run_lexer(ctx);
  return take_cells();
}

std::vector<std::string> SppsTask::take_cells() {
  std::vector<std::string> out;
  for (int i = 0; i < m_context->cell_count; ++i) out.push_back(fields(m_context->cells[i]));
  m_context->task->module->intr(m_context->task, SYC_INT_CLEAR, nullptr);
  return out;
}

}  // namespace spps_test
