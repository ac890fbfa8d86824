// The Polish pre-processor on an engine instance (see pppp_run.h).
#include "tests/vistrel/preproc/pppp_run.h"

#include <algorithm>
#include <sstream>

#include "global/appl/sycentry.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/syc/sycengine.h"
#include "vistrel/preproc/pppp.h"

namespace pppp_test {

namespace {

const char* const kVoices = "pl1 pl - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

// "KIND rest": the kind name without its padding.
std::string compact(const std::string& line) {
  const size_t name_end = line.find(' ');
  if (name_end == std::string::npos) return line;
  const size_t rest = line.find_first_not_of(' ', name_end);
  return rest == std::string::npos ? line.substr(0, name_end) : line.substr(0, name_end) + " " + line.substr(rest);
}

void close_engine(SycProcess** engine, int what) {
  SycMainWithRegistry(0, nullptr, what, engine, nullptr, kvx::test::bench_registry(), kvx::test::bench_registry_rows());
}

}  // namespace

bool start_engine(const kvx::test::TempDir& dir, const EngineSetup& setup, std::vector<std::string>* args,
                  SycProcess** engine) {
  std::string channels = "PROCES pppp\nIN\nmdl kvxfeed " + setup.in_modules + "\nvox pl1\n";
  if (!setup.prm.empty()) channels += "prm " + setup.prm + "\n";
  channels += "SYN\nmdl " + setup.syn_modules + "\nOUT\nmdl null\ni/o null\n";
  *args = {"engine", "-v", dir.write("voix.dsc", kVoices), "-c", dir.write("canaux.dsc", channels),
           "-e", dir.file("engine.log")};
  args->insert(args->end(), setup.args.begin(), setup.args.end());
  std::vector<char*> argv;
  for (std::string& a : *args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return SycMainWithRegistry(static_cast<int>(args->size()), argv.data(), SYC_MAIN_INIT, engine, nullptr,
                             kvx::test::bench_registry(), kvx::test::bench_registry_rows()) == 0;
}

void run_engine(SycProcess** engine) { close_engine(engine, SYC_MAIN_EXEC | SYC_MAIN_CLOSE); }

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

Script words(const std::string& utf8_text) {
  Script script;
  std::istringstream in(utf8_text);
  for (std::string w; in >> w;) script.push_back(word(w));
  return script;
}

kvx::test::ScriptItem item(int16_t kind, int32_t value) { return {kind, value, ""}; }

kvx::test::ScriptItem flush() { return item(SYC_FLUSH, 0); }

Result run(const Script& script, const std::string& prm) {
  const kvx::test::TempDir dir;
  std::vector<std::string> args;
  kvx::test::feed_script() = script;
  kvx::test::recorded_items().clear();
  Result result;
  SycProcess* engine = nullptr;
  result.started = start_engine(dir, EngineSetup{"pppp", prm, "kvxrec", {}}, &args, &engine);
  if (result.started) run_engine(&engine);
  for (const std::string& line : kvx::test::recorded_items()) result.items.push_back(utf8(compact(line)));
  result.log = dir.read("engine.log");
  return result;
}

std::vector<std::string> written(const Result& run) {
  std::vector<std::string> out;
  for (const std::string& line : run.items) {
    if (line.rfind("SYC_FLUSH", 0) != 0 && line.rfind("SYC_FIN", 0) != 0) out.push_back(line);
  }
  return out;
}

PpppTask::PpppTask() {
  kvx::test::feed_script().clear();
  if (!start_engine(m_dir, EngineSetup{}, &m_args, &m_engine)) return;
  SycChannel* channel = m_engine->sets[SYC_SET_IN].channel;
  if (channel != nullptr && channel->task_count > 1) m_context = static_cast<PpxContext*>(SycData(channel->tasks[1]));
}

PpppTask::~PpppTask() {
  if (m_engine != nullptr) close_engine(&m_engine, SYC_MAIN_CLOSE);
}

std::string PpppTask::dump(const std::string& text) {
  const std::string buffer = latin2(text) + " ";
  return dump_bytes(buffer);
}

std::string PpppTask::dump_bytes(const std::string& buffer) {
  PpxContext* ctx = m_context;
  const size_t length = std::min(buffer.size(), static_cast<size_t>(ctx->instance->word_capacity) - 2);
  std::copy(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length), ctx->words);
  ctx->words[length] = ctx->words[length + 1] = '\0';
  ctx->words_len = static_cast<int32_t>(length);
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
  ctx->task->module->intr(ctx->task, SYC_INT_CLEAR, nullptr);
  ctx->title_pending = last_kind;
  std::copy(last_text.begin(), last_text.end(), ctx->last_expansion);
  ctx->last_expansion[last_text.size()] = '\0';
  ctx->mode = mode;
  return out;
}

}  // namespace pppp_test
