// Whole engine instances for the module tests (see engine_bench.h).
#include "tests/bench/engine_bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "global/appl/except.h"
#include "global/appl/sycentry.h"
#include "global/engchan/serverconf.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "global/syc/sycengine.h"

namespace kvx::test {

namespace {

// Write function of the in-memory log stream. It reports the full size, since stdio takes a
// smaller count as a write error.
ssize_t AppendToLog(void* cookie, const char* data, size_t size) {
  static_cast<std::string*>(cookie)->append(data, size);
  return static_cast<ssize_t>(size);
}

}  // namespace

// The feed script and the recorded items are process-wide, so each new bench empties them; a test
// fills the script after it made the bench. Without channel, m_channel stays null and the engine
// gets no host channel.
EngineBench::EngineBench(int capacity, const char* voices, bool channel)
    : m_rate(capacity), m_channel(channel ? &m_host : nullptr) {
  m_rate.dir().write("voix.dsc", voices);
  BridgeServerInit(&m_bridge);
  m_bridge.sink = &m_sink;
  feed_script().clear();
  recorded_items().clear();
}

EngineBench::~EngineBench() {
  if (m_engine != nullptr) {
    SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &m_engine, m_channel, bench_registry(), bench_registry_rows());
  }
  BridgeServerFree(&m_bridge);
}

// Writes the channel file and builds the engine's command line, for Init() and InitReusable()
// alike. The extra arguments come after the bench's own.
void EngineBench::Prepare(const std::string& channels, const std::vector<std::string>& args) {
  const TempDir& dir = m_rate.dir();
  m_args = {"engine", "-v", dir.file("voix.dsc"), "-c", dir.write("canaux.dsc", channels),
            "-e", dir.file("engine.log")};
  m_args.insert(m_args.end(), args.begin(), args.end());
  m_argv.clear();
  // These pointers lead into the strings of m_args, so they are taken only once m_args is
  // complete; adding to it later could leave them dangling. The closing null is not part of the
  // argument count, which is m_args.size().
  for (std::string& a : m_args) m_argv.push_back(a.data());
  m_argv.push_back(nullptr);
  m_host.SetCapacity(kvx::server_capacity());
}

bool EngineBench::Init(const std::string& channels, const std::vector<std::string>& args) {
  Prepare(channels, args);
  return SycMainWithRegistry(static_cast<int>(m_args.size()), m_argv.data(), SYC_MAIN_INIT, &m_engine, m_channel,
                             bench_registry(), bench_registry_rows()) == 0;
}

void EngineBench::ExecAndClose() {
  SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &m_engine, m_channel, bench_registry(),
                      bench_registry_rows());
}

// Opens an engine for several inputs. Exec() runs it without SYC_MAIN_CLOSE, so it remains for
// Reopen() to ready its tasks for the next input.
bool EngineBench::InitReusable(const std::string& channels, const std::vector<std::string>& args) {
  Prepare(channels, args);
  return SycInitReusable(static_cast<int>(m_args.size()), m_argv.data(), &m_engine, m_channel, bench_registry(),
                         bench_registry_rows()) == 0;
}

void EngineBench::Exec() {
  SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC, &m_engine, m_channel, bench_registry(), bench_registry_rows());
}

void EngineBench::KeepLogInMemory() {
  // Only a log stream the engine owns may be replaced, because the old one is closed here. A
  // second call changes nothing.
  if (m_engine == nullptr || m_engine->msg == nullptr || !m_engine->msg_owned || m_log_in_memory) return;
  FILE* memory = fopencookie(&m_memory_log, "w", cookie_io_functions_t{nullptr, AppendToLog, nullptr, nullptr});
  if (memory == nullptr) return;
  // The order matters: Log() reads the file through its own descriptor, so buffered text must be
  // flushed first, and it reads the file only while m_log_in_memory is false, so that flag is set
  // last. The text logged so far thus opens the in-memory log.
  std::fflush(m_engine->msg);
  m_memory_log = Log();
  std::fclose(m_engine->msg);
  m_engine->msg = memory;  // the engine closes it with the log it owns
  m_log_in_memory = true;
}

bool EngineBench::Reopen() {
  if (m_engine == nullptr) return false;
  if (m_log_in_memory) {
    // Kept for the next input's messages, unless one input made it large.
    if (m_memory_log.capacity() > static_cast<size_t>(kLogKeptBytes)) {
      // clear() would keep the large buffer; swapping with an empty string gives it back.
      std::string().swap(m_memory_log);
    } else {
      m_memory_log.clear();
    }
  }
  // The log shows one input's messages: those after the mark. The file is
  // emptied only once it has grown large, not for every input.
  if (m_engine->msg != nullptr && m_engine->msg_owned && !m_log_in_memory) {
    // Flushed before the file is measured or emptied, so that no earlier message is written behind
    // the mark.
    std::fflush(m_engine->msg);
    const long end = std::ftell(m_engine->msg);
    if (end < 0 || end > kLogKeptBytes) {
      // Truncating does not move the stream's position; without the rewind the next write could
      // leave a gap of zero bytes at the start.
      if (ftruncate(fileno(m_engine->msg), 0) == 0) std::rewind(m_engine->msg);
      m_log_start = 0;
    } else {
      // If the file ends at byte 300, Log() starts reading at byte 300 and shows only what the
      // next input adds.
      m_log_start = end;
    }
  }
  return SycReopenTasks(&m_engine) == 0;
}

// Runs item lines through the modules from file to file: the input set reads in.items, the
// synthesis set holds the modules, and the output set writes out.items. A failed Init() gives an
// empty result, just as a run without output does.
std::vector<std::string> EngineBench::RunLines(const std::string& modules, const std::vector<std::string>& lines) {
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  const std::string in = dir().write("in.items", input);
  const std::string out = dir().file("out.items");
  const std::string channels = "PROCES bench\nIN\nmdl null\ni/o plain " + in + "\nSYN\nmdl " + modules +
                               "\nOUT\nmdl null\ni/o plain " + out + "\n";
  EndInput();
  if (!Init(channels)) return {};
  ExecAndClose();
  std::vector<std::string> written;
  std::istringstream text(dir().read("out.items"));
  for (std::string line; std::getline(text, line);) written.push_back(line);
  return written;
}

void EngineBench::SetText(const std::string& text) {
  std::free(m_bridge.text);
  // Allocated with malloc because the block is released with free. The extra byte takes the
  // terminating zero, and the cursor is set anew since it pointed into the freed text.
  m_bridge.text = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(m_bridge.text, text.c_str(), text.size() + 1);
  m_bridge.text_cursor = m_bridge.text;
}

// Null when there is no engine, the set has no channel or the position lies past its last task.
// The set must be a valid index, as it is not checked.
SycTask* EngineBench::task(int set, int position) const {
  if (m_engine == nullptr || m_engine->sets[set].channel == nullptr) return nullptr;
  SycChannel* channel = m_engine->sets[set].channel;
  return position < channel->task_count ? channel->tasks[position] : nullptr;
}

std::string EngineBench::Log() const {
  if (m_log_in_memory) return m_memory_log;
  std::string log;
  // A descriptor of its own and pread leave the engine's stream position alone. Only text the
  // engine has already flushed is seen.
  const int fd = ::open(m_rate.dir().file("engine.log").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return log;
  char buffer[8192];
  for (off_t at = m_log_start;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    // Ends the loop at the end of the file and on a read error alike; what was read so far is
    // returned.
    if (n <= 0) break;
    log.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  ::close(fd);
  return log;
}

// m_bench is built from m_setup.voices, so m_setup must be declared before it in the class:
// members are initialised in order of declaration.
ModuleChain::ModuleChain(ChainSetup setup) : m_setup(std::move(setup)), m_bench(999, m_setup.voices, false) {}

ModuleChain::ModuleChain(std::string modules, std::string voice, std::string options, std::vector<std::string> args)
    : ModuleChain(ChainSetup{std::move(modules), std::move(voice), std::move(options), std::move(args)}) {}

// kvxfeed is put before the setup's modules in the input set, which is why Task() adds one to a
// position. The prm line is left out when there are no options.
std::string ChainChannels(const ChainSetup& setup) {
  std::string channels = "PROCES front\nIN\nmdl kvxfeed " + setup.modules + "\nvox " + setup.voice + "\n";
  if (!setup.options.empty()) channels += "prm " + setup.options + "\n";
  return channels + "SYN\nmdl " + setup.synthesis + "\nOUT\nmdl null\ni/o null\n";
}

bool ModuleChain::Init() { return m_bench.Init(ChainChannels(m_setup), m_setup.args); }

// Needs a successful Init() first. The run also closes the engine, and the items come back as a
// copy of the process-wide record, which is filled only if the chain holds a recording module.
std::vector<std::string> ModuleChain::Run(const Script& script) {
  feed_script() = script;
  m_bench.ExecAndClose();
  return recorded_items();
}

// Position 0 is the first module of the setup, which is task 1 of the input set, after kvxfeed.
SycTask* ModuleChain::Task(int position) const { return m_bench.task(SYC_SET_IN, position + 1); }

void* ModuleChain::Data(int position) const {
  SycTask* task = Task(position);
  return task != nullptr ? SycData(task) : nullptr;
}

// Calls the module's intr function directly, on the caller's thread; -1 stands for a missing task.
int ModuleChain::Interrupt(int position, int code, void* argument) const {
  SycTask* task = Task(position);
  return task != nullptr ? task->module->intr(task, code, argument) : -1;
}

ChainRun RunChain(const ChainSetup& setup, const Script& script) {
  ModuleChain chain(setup);
  ChainRun run;
  run.started = chain.Init();
  if (run.started) {
    for (const std::string& item : chain.Run(script)) run.items.push_back(Compact(item));
  }
  // Taken after a failed start too, so that a test can show why the chain did not open.
  run.log = chain.Log();
  return run;
}

Script Words(const std::string& text) {
  Script script;
  std::istringstream in(text);
  for (std::string w; in >> w;) script.push_back({SYC_PTM_WORD, 0, w});
  return script;
}

ScriptItem Except(const std::string& category, const std::string& phon, const std::string& text,
                  const std::string& word) {
  // A zero-filled block of fixed size. Each replace overwrites as many bytes as it inserts, so the
  // later offsets hold; each text must be shorter than its field to keep a terminating zero.
  std::string payload(EXC_ITEM_SIZE, '\0');
  payload.replace(EXC_CAT_OFFSET, category.size(), category);
  payload.replace(EXC_PHON_OFFSET, phon.size(), phon);
  payload.replace(EXC_TEXT_OFFSET, text.size(), text);
  payload.replace(EXC_WORD_OFFSET, word.size(), word);
  return {SYC_EXCEPT, 0, payload};
}

// Shrinks only the first run of blanks, the padding after the kind's name: "SYC_TXT    0 {a  b}"
// becomes "SYC_TXT 0 {a  b}", with the blanks in the text kept.
std::string Compact(const std::string& item) {
  const size_t name_end = item.find(' ');
  if (name_end == std::string::npos) return item;
  const size_t rest = item.find_first_not_of(' ', name_end);
  return rest == std::string::npos ? item.substr(0, name_end) : item.substr(0, name_end) + " " + item.substr(rest);
}

std::vector<std::string> Written(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (item.rfind("SYC_FLUSH", 0) != 0 && item.rfind("SYC_FIN", 0) != 0) out.push_back(item);
  }
  return out;
}

std::vector<std::string> Named(const std::vector<std::string>& items, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (item.rfind(prefix, 0) == 0) out.push_back(item);
  }
  return out;
}

std::vector<std::string> Texts(const std::vector<std::string>& items, const std::string& kind) {
  std::vector<std::string> out;
  // The added blank keeps out kinds whose longer names merely begin with this one.
  for (const std::string& item : Named(items, kind + " ")) {
    const size_t open = item.find('{');
    // The last brace closes the text, so braces inside it survive: "{a}b}" gives "a}b". An item
    // without a text gives "", which keeps the results in step with the items.
    const size_t close = item.rfind('}');
    out.push_back(open != std::string::npos && close > open ? item.substr(open + 1, close - open - 1) : "");
  }
  return out;
}

std::string SpokenWords(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    const size_t at = item.find("{word=");
    if (at == std::string::npos) continue;
    // The 6 is the length of "{word=". In "{word=casa:tag=CN}" the colon is 10 characters after
    // the brace, and 10 - 6 leaves the 4 letters of "casa".
    text += (text.empty() ? "" : " ") + item.substr(at + 6, item.find(':', at) - at - 6);
  }
  return text;
}

std::string Cp1252(const std::string& utf8) {
  std::string text;
  ucs_utf8_to_cp1252(utf8, &text);
  return text;
}

std::string Utf8(const std::string& cp1252) { return ucs_cp1252_to_utf8(cp1252); }

}  // namespace kvx::test
