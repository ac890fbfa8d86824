// Engine channels on test modules: a registry whose input module reads the
// channel's bridge, a line status that records its states, and a temporary
// configuration (korvex.conf, a data directory with mode files, a log
// directory, the engine's description files).
#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/bounded.h"
#include "global/appl/appl.h"
#include "global/engchan/enginebridge.h"
#include "global/engchan/enginechannel.h"
#include "global/engchan/linestatus.h"
#include "global/syc/rtshared.h"
#include "global/syc/sykimpl.h"
#include "tests/bench/recording_sink.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {

// --- test modules -------------------------------------------------------------

struct ReaderState {
  // Guards texts alone. The other members are atomic because the test sets or reads them while a
  // module thread runs.
  std::mutex mutex;
  std::vector<std::string> texts;      // pieces taken from the bridge
  std::atomic<bool> hold_init{false};  // init waits while set
  std::atomic<int> inits_begun{0};     // inits entered so far
  std::atomic<bool> fault_init{false}; // the next init raises a fault
  std::atomic<bool> hold_exec{false};  // the text "block" waits while set
  std::atomic<int> fault_tid{0};       // thread that raised a fault
};

// Module callbacks are static functions without an object, so they share this single instance with
// the tests. Its content outlives a test: texts and flags stay until something resets them.
inline ReaderState& reader_state() {
  static ReaderState state;
  return state;
}

// The input module: takes text from the bridge, like the text input
// module does, and raises a fault on the texts "segv" and "fpe".
struct Reader {
  static int init_gbl(int32_t*, int, char**, SycProcess* engine) {
    // Counted before the fault and the wait, so a test can see that init was entered while it is
    // still being held.
    ++reader_state().inits_begun;
    // The exchange clears the flag as it reads it, so one request raises one fault and a later
    // init runs normally.
    if (reader_state().fault_init.exchange(false)) raise(SIGSEGV);
    while (reader_state().hold_init) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    BridgeInit(engine);
    return 1;
  }
  static int open(SycTask* task, int32_t*, int, char**, SycProcess*) {
    // The input method is set just when the open succeeded; a failure of either step returns 0.
    return SycOpen(task, 8, 0) != nullptr && SycSetInputMethod(task, 0);
  }
  // One turn follows the result of BridgeGetText. A positive count is a piece of text, passed to
  // Take and followed by a flush item. Zero means nothing is there yet, so the turn waits for text
  // and reports itself starved. A negative result ends the input with a final item of value 2.
  static int exec(SycTask* task) {
    return syc::RunTurn(task, "tests/global/engchan/reader", [task] {
      // Take receives this as a C string, so the bridge has to leave a terminator in it. A text
      // longer than the buffer can arrive only in pieces, so the trigger words must stay short.
      char buf[64];
      const int n = BridgeGetText(task->engine, buf, sizeof buf);
      if (n > 0) {
        // Runs before the flush is sent, so a held or faulting text stops the turn with its flush
        // still unsent.
        Take(buf);
        SycItem flush = SycItemMake(SYC_FLUSH, 0);
        SycPut(task, &flush);
        SykFlushed(task);
      } else if (n == 0) {
        BridgeWaitText(task->engine);
        SykStarved(task);
      } else {
        SykFlushed(task);
        SycPutFin(task, 2);
      }
    });
  }
  static int close(SycTask* task) {
    SycClose(task);
    return 1;
  }
  static int close_gbl() { return 1; }
  // Clear and reset end the text held in the bridge; other codes are refused with 0.
  static int intr(SycTask* task, int code, void*) {
    if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
    BridgeEndText(task->engine);
    return 1;
  }

  static void Take(const std::string& text) {
    {
      // The lock covers just the insertion. It is released before the loop below, so WaitForText
      // can see "block" while the reader is still held on it.
      std::lock_guard<std::mutex> lock(reader_state().mutex);
      reader_state().texts.push_back(text);
    }
    if (text == "block") {
      while (reader_state().hold_exec) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (text == "segv" || text == "fpe") {
      // The thread id is stored before the signal is raised, since control may not come back here.
      // raise signals the calling thread, so this is the thread on which the fault is handled.
      reader_state().fault_tid = static_cast<int>(syscall(SYS_gettid));
      raise(text == "segv" ? SIGSEGV : SIGFPE);
    }
  }
};

// Reads and drops every item.
struct Drain {
  static int init_gbl(int32_t*, int, char**, SycProcess*) { return 1; }
  static int open(SycTask* task, int32_t*, int, char**, SycProcess*) { return SycOpen(task, 8, 0) != nullptr; }
  static int exec(SycTask* task) {
    return syc::RunTurn(task, "tests/global/engchan/drain", [task] {
      SycItem item = SycGet(task);
      if (item.kind == SYC_NULL) {
        SykStarved(task);
      } else if (item.kind == SYC_FIN) {
        // The final item is passed on with its value unchanged, so the end of the input reaches
        // the next module of the chain.
        SycPutFin(task, SycItemValue(item));
      } else {
        // Items without a length carry no payload to release. The release comes before the flush
        // is reported.
        if (item.length != 0) SycRelease(task, &item);
        if (item.kind == SYC_FLUSH) SykFlushed(task);
      }
    });
  }
  static int close(SycTask* task) {
    SycClose(task);
    return 1;
  }
  static int close_gbl() { return 1; }
  static int intr(SycTask*, int, void*) { return 1; }
};

inline int RefuseInit(int32_t*, int, char**, SycProcess*) { return 0; }

// Builds a registry row from a type that offers the six static functions named below; text is the
// name by which a channel description refers to the module.
template <typename M>
SycModuleDesc Row(const char* text) {
  return syc_module_row(text, M::init_gbl, M::open, M::exec, M::close, M::close_gbl, M::intr);
}

inline const SycModuleDesc* channel_registry() {
  static const SycModuleDesc rows[] = {
      Row<Reader>("reader"),
      Row<Drain>("drain"),
      [] {
        // A copy of the Drain row under another name, with just the init replaced, so a process
        // using it fails at that step.
        SycModuleDesc row = Row<Drain>("badinit");
        row.init_gbl = RefuseInit;
        return row;
      }(),
      syc_null_module(),
  };
  return rows;
}
// Counts the closing null row as well: reader, drain, badinit and the null module. It has to
// change together with the table above.
inline constexpr int kChannelRegistryRows = 4;

// --- line status ----------------------------------------------------------------

class RecordingLine : public CAbstractLineStatus {
 public:
  void SetLineNumber(int) override {}
  int GetLineNumber() const override { return 0; }
  void SetByteCount(int) override {}
  void AddBytes(int) override {}
  const char* GetVoiceName() const override { return voice_.c_str(); }
  void SetVoiceName(const char* name) override {
    std::lock_guard<std::mutex> lock(mutex_);
    voice_ = name;
  }
  // States are appended and never overwritten, so short-lived ones remain visible to States and
  // WaitFor.
  void SetState(int state) override {
    std::lock_guard<std::mutex> lock(mutex_);
    states_.push_back(state);
    changed_.notify_all();
  }
  const char* GetStateText() const override { return ""; }
  const char* GetClientName() const override { return ""; }
  const char* GetNetStatusText() const override { return ""; }
  const char* GetRateText() override { return ""; }
  int GetModeIndex() const override { return -1; }

  // Returns a copy made under the lock, so the caller can go through it while the channel adds
  // further states.
  std::vector<int> States() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return states_;
  }
  std::string Voice() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return voice_;
  }
  // Searches the whole history, so a state that was passed before the call succeeds at once. The
  // result is false if the state has not appeared when the timeout ends.
  bool WaitFor(int state, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      for (int s : states_) {
        if (s == state) return true;
      }
      return false;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> states_;
  std::string voice_;
};

// --- configuration ---------------------------------------------------------------

// A configuration directory for the whole test program: korvex.conf with
// the data and log directories, the engine's description files, and the
// mode "test" running the test chain (and "badinit", whose init fails).
class ChannelConfig {
 public:
  ChannelConfig() {
    std::filesystem::create_directories(root_ / "Data");
    std::filesystem::create_directories(root_ / "Log");
    AllowRawCommandLine(false);
    std::ofstream(root_ / "voix.dsc") << "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
    // Two processes that differ in their SYN module: test runs through to the output, while
    // failing meets badinit, whose init returns 0.
    std::ofstream(root_ / "canaux.dsc") << "PROCES test\nIN\nmdl reader\ni/o null\nvox fr1\nSYN\nmdl drain\n"
                                           "OUT\nmdl drain\ni/o null\n"
                                           "PROCES failing\nIN\nmdl reader\ni/o null\nSYN\nmdl badinit\n"
                                           "OUT\nmdl drain\ni/o null\n";
    Mode("test", "test");
    Mode("badinit", "failing");
    ::setenv("KORVEX_CONF_DIR", root_.c_str(), 1);
    ::setenv("KORVEX_DATA_ROOT", root_.c_str(), 1);
    // Comes after the directories, the files and the environment variables are in place, so that
    // what attaches here finds a complete configuration.
    rt_attach();
    CEngineChannel::UseRegistry(channel_registry(), kChannelRegistryRows);
  }
  ~ChannelConfig() {
    // The registry override is dropped first and the shared runtime is detached after it, the
    // reverse of the constructor. The environment variables stay set.
    CEngineChannel::UseRegistry(nullptr, 0);
    rt_detach();
  }
  ChannelConfig(const ChannelConfig&) = delete;
  ChannelConfig& operator=(const ChannelConfig&) = delete;

  // Rewrites korvex.conf with the data and log directories.
  void AllowRawCommandLine(bool allow) const {
    // Opening the stream truncates the file, so both paths are written anew with the switch. The
    // temporary stream closes at the end of the statement, and the file is complete on return.
    std::ofstream(root_ / "korvex.conf") << "[PATH]\nData=" << (root_ / "Data").string()
                                          << "\nLog=" << (root_ / "Log").string()
                                          << "\n[DEBUG]\nCatchExceptions=1\nAllowRawCommandLine=" << (allow ? 1 : 0)
                                          << "\n";
  }

  std::string LogDir() const { return (root_ / "Log").string(); }
  std::string EngineLog() const {
    std::ifstream in(root_ / "engine.log");
    // Reads the raw characters with their white space. If the log does not exist yet the result is
    // an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  // Writes the mode file named after the voice, whose command line selects a process of
  // canaux.dsc. Mode("badinit", "failing") creates Data/badinit.inf with -p failing; the -e path
  // is the log that EngineLog reads.
  void Mode(const std::string& voice, const std::string& process) {
    std::ofstream(root_ / "Data" / (voice + ".inf"))
        << "[COMMAND]\nCustomCmdLine=-v " << (root_ / "voix.dsc").string() << " -c " << (root_ / "canaux.dsc").string()
        << " -p " << process << " -e " << (root_ / "engine.log").string() << "\n";
  }

  // Must stay declared before root_, which is initialized from it; members are built in the order
  // of their declaration.
  TempDir tmp_;
  std::filesystem::path root_ = tmp_.path();
};

// Waits until the reader has taken a text.
inline bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  // The steady clock keeps the deadline unaffected by changes of the system time.
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    {
      std::lock_guard<std::mutex> lock(reader_state().mutex);
      for (const std::string& t : reader_state().texts) {
        // Compares whole pieces, so a text that arrived split is not found. One taken earlier in
        // the program still matches, because the list is not cleared here.
        if (t == text) return true;
      }
    }
    // Sleeps with the lock released, so that the reader can add its text between two checks.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace kvx::test
