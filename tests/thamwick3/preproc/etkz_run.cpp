// The English pre-processor on an engine instance (see etkz_run.h).
#include "tests/thamwick3/preproc/etkz_run.h"

#include <algorithm>
#include <sstream>

#include "global/appl/sycentry.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/syc/sycengine.h"
#include "thamwick3/preproc/etkz.h"

namespace etkz_test {

namespace {

const char* const kVoices =
    "en1 en - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "us1 en.USA - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// "KIND rest": the kind name without its padding.
std::string compact(const std::string& line) {
  const size_t name_end = line.find(' ');
  if (name_end == std::string::npos) return line;
  const size_t rest = line.find_first_not_of(' ', name_end);
  return rest == std::string::npos ? line.substr(0, name_end) : line.substr(0, name_end) + " " + line.substr(rest);
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

void close_engine(SycProcess** engine, int steps) {
  SycMainWithRegistry(0, nullptr, steps, engine, nullptr, kvx::test::bench_registry(),
                      kvx::test::bench_registry_rows());
}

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

}  // namespace

bool start_engine(const kvx::test::TempDir& dir, const EngineSetup& setup, std::vector<std::string>* args,
                  SycProcess** engine) {
  std::string channels = "PROCES etkz\nIN\nmdl kvxfeed " + setup.in_modules + "\nvox " + setup.voice + "\n";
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

void run_engine(SycProcess** engine) { close_engine(engine, SYC_MAIN_EXEC | SYC_MAIN_CLOSE); }

std::string cp1252(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return text;
}

Script words(const std::string& utf8_text) {
  Script script;
  std::istringstream in(utf8_text);
  for (std::string w; in >> w;) script.push_back({SYC_PTM_WORD, 0, cp1252(w)});
  return script;
}

Result run(const Script& script, const std::string& voice, const std::string& prm) {
  const kvx::test::TempDir dir;
  std::vector<std::string> args;
  kvx::test::feed_script() = script;
  kvx::test::recorded_items().clear();
  Result result;
  SycProcess* engine = nullptr;
  result.started = start_engine(dir, EngineSetup{"etkz", prm, voice, "kvxrec"}, &args, &engine);
  if (result.started) run_engine(&engine);
  for (const std::string& line : kvx::test::recorded_items()) {
    const std::string item = ucs_cp1252_to_utf8(compact(line));
    if (!starts_with(item, "SYC_FLUSH") && !starts_with(item, "SYC_FIN")) result.items.push_back(item);
  }
  result.log = dir.read("engine.log");
  return result;
}

Result read(const std::string& utf8_text, const std::string& voice, const std::string& prm) {
  Script script = words(utf8_text);
  script.push_back({SYC_FLUSH, 0, ""});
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

EtkzTask::EtkzTask(const std::string& voice) {
  kvx::test::feed_script().clear();
  if (!start_engine(m_dir, EngineSetup{"etkz", "", voice, "kvxrec"}, &m_args, &m_engine)) return;
  SycChannel* channel = m_engine->sets[SYC_SET_IN].channel;
  if (channel != nullptr && channel->task_count > 1) m_context = static_cast<PpxContext*>(SycData(channel->tasks[1]));
}

EtkzTask::~EtkzTask() {
  if (m_engine != nullptr) close_engine(&m_engine, SYC_MAIN_CLOSE);
}

std::vector<std::string> EtkzTask::scan(const std::string& text) {
  PpxContext* ctx = m_context;
  const size_t length = std::min(text.size(), static_cast<size_t>(ctx->instance->word_capacity) - 2);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), ctx->words);
  ctx->words[length] = ctx->words[length + 1] = '\0';
  ctx->words_len = static_cast<int32_t>(length);
  etkz_run_lexer(ctx);
  // Which alignment entry each output cell belongs to.
  std::vector<int> entry_of;
  for (int e = 0; e < ctx->align_count && ctx->align[e] != 0; ++e) entry_of.insert(entry_of.end(), ctx->align[e], e);
  std::vector<std::string> out;
  for (int i = ctx->inputs; i < ctx->cell_count; ++i) {
    const size_t n = static_cast<size_t>(i - ctx->inputs);
    out.push_back(fields(ctx->cells[i]) + "@" + (n < entry_of.size() ? std::to_string(entry_of[n]) : "?"));
  }
  ctx->task->module->intr(ctx->task, SYC_INT_CLEAR, nullptr);
  return out;
}

}  // namespace etkz_test
