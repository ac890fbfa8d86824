// Whole engine instances for the module tests, on the bench's registry
// (the engine's modules and the bench's test modules, bench_modules.h):
//
//   EngineBench  a temporary folder with a voice table and the test's
//                channel description, a private rate-control record, and
//                the engine's channel stand-in (a host on a bridge whose
//                notification sink records what the engine sends), or no
//                channel at all; RunLines runs modules on plain item lines.
//   ModuleChain  the modules under test between the feeder (kvxfeed, the
//                scripted items) and the recorder (kvxrec, the text form
//                of every item they write).
#pragma once

#include <string>
#include <vector>

#include "global/engchan/channelhost.h"
#include "global/engchan/enginebridge.h"
#include "global/syc/sykimpl.h"
#include "tests/bench/bench_modules.h"
#include "tests/bench/rate_scope.h"
#include "tests/bench/recording_sink.h"

namespace kvx::test {

// The voice tables of the bench: two voices ("fr1", "en2"), and one voice
// per language the front modules tell apart.
inline const char* const kTwoVoices =
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "en2 en - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";
inline const char* const kLanguageVoices =
    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "de1 de - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "en1 en - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "ru1 ru - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "pl1 pl - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "ar1 ar - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "nl1 du - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "dk1 dn - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
    "xx1 unk - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n";

class EngineBench {
 public:
  // capacity: the pacing capacity of the private korvex.conf (999: none);
  // voices: the voice table; channel: whether a channel runs the engine
  // (without one the engine gets no client text and its audio goes
  // nowhere).
  explicit EngineBench(int capacity = 999, const char* voices = kTwoVoices, bool channel = true);
  ~EngineBench();
  EngineBench(const EngineBench&) = delete;
  EngineBench& operator=(const EngineBench&) = delete;

  // Initialises the engine on the channel description text; the log of its
  // messages is Log(). args follow the standard files on the command line.
  bool Init(const std::string& channels, const std::vector<std::string>& args = {});
  // Runs the engine until its input has ended, then closes it.
  void ExecAndClose();
  // An engine for many inputs (global/appl/sycentry.h): InitReusable as
  // Init; Exec runs it until its input has ended and keeps it; Reopen then
  // opens its tasks afresh for the next input and starts its log again
  // (false: a task did not open again; the engine is gone).
  bool InitReusable(const std::string& channels, const std::vector<std::string>& args = {});
  void Exec();
  bool Reopen();
  // From now on the engine's messages are kept in memory rather than in its
  // log file (each message is flushed: thousands of them in an input would
  // each cost the file a write); Log() reads them as before.
  void KeepLogInMemory();
  // Runs the modules (codes of the synthesis set) on plain item lines (the
  // item text form, one item a line) and returns the lines they wrote. An
  // engine that cannot start gives no line (Log() says why). Meant for a
  // bench without a channel.
  std::vector<std::string> RunLines(const std::string& modules, const std::vector<std::string>& lines);

  // As the server side's AddText: the text is pending, the cursor at its
  // start.
  void SetText(const std::string& text);
  // As a client that has sent all its text: no more text will come, and
  // what was sent is spoken to its end (the bench's host does not stop the
  // engine on the stop flag, as a stopped server channel does).
  void EndInput() { m_bridge.stop = 1; }

  SycProcess* engine() const { return m_engine; }
  EngineBridge& bridge() { return m_bridge; }
  RecordingSink& sink() { return m_sink; }
  const TempDir& dir() const { return m_rate.dir(); }
  // The task at a position of a set's channel.
  SycTask* task(int set, int position) const;
  std::string Log() const;

 private:
  RateControlScope m_rate;
  EngineBridge m_bridge{};
  // The channel's host, whose stop flag only ends the input.
  class InputHost final : public CChannelHost {
   public:
    using CChannelHost::CChannelHost;
    bool StopRequested() const override { return false; }
  };
  InputHost m_host{&m_bridge, 0};
  RecordingSink m_sink;
  SycHost* m_channel;  // &m_host, or null
  // Writes the files and the command line of an init.
  void Prepare(const std::string& channels, const std::vector<std::string>& args);
  SycProcess* m_engine = nullptr;
  // Where the log of the input that runs now starts (Reopen), and the size
  // beyond which Reopen empties the file instead.
  long m_log_start = 0;
  static constexpr long kLogKeptBytes = 1 << 20;
  // The messages since Reopen when they are kept in memory.
  std::string m_memory_log;
  bool m_log_in_memory = false;
  std::vector<std::string> m_args;
  std::vector<char*> m_argv;
};

using Script = std::vector<ScriptItem>;

inline ScriptItem Text(const std::string& text) { return {SYC_TXT, 0, text}; }
inline ScriptItem Value(int16_t kind, int32_t value) { return {kind, value, ""}; }
inline ScriptItem Flush() { return {SYC_FLUSH, 0, ""}; }
// A stop's purge at this place of the script: kvxfeed hands on the items
// before it, then purges the chain as the engine's purge request does
// (every task's input dropped, its interrupt SYC_INT_CLEAR called) and goes
// on with the items after it.
inline ScriptItem Purge() { return {SYC_PURGE, 0, ""}; }
// One word item (SYC_PTM_WORD) per blank-separated word of text (bytes in
// the engine's code page).
Script Words(const std::string& text);
// A user exception (SYC_EXCEPT): category, phonetic form, text and word
// (bytes in the engine's code page).
ScriptItem Except(const std::string& category, const std::string& phon, const std::string& text,
                  const std::string& word);

// What a ModuleChain runs.
struct ChainSetup {
  std::string modules{};                 // the codes under test, after the feeder
  std::string voice = "fr1";             // the channel's main voice
  std::string options{};                 // the channel's option string
  std::vector<std::string> args{};       // the engine's command line after the standard files
  std::string synthesis = "kvxrec";      // the synthesis set
  const char* voices = kLanguageVoices;  // the voice table
  int16_t record = kRecordAll;           // kept chains: the items ChainRun::items holds (bench_modules.h)
  bool payloads = false;                 // kept chains: ChainRun::items holds their payload bytes, not their text
};

// The channel description of a chain: the feeder and the modules in the
// input set, the synthesis set, no output.
std::string ChainChannels(const ChainSetup& setup);

class ModuleChain {
 public:
  explicit ModuleChain(ChainSetup setup);
  // modules: the codes under test, between the feeder and the recorder;
  // voice: the channel's main voice; options: the channel's option string;
  // args: the engine's command line after the standard files.
  explicit ModuleChain(std::string modules, std::string voice = "fr1", std::string options = "",
                       std::vector<std::string> args = {});
  ModuleChain(const ModuleChain&) = delete;
  ModuleChain& operator=(const ModuleChain&) = delete;

  // Initialises the engine (false: the log says why).
  bool Init();
  // Runs the script through the chain and closes the engine; the items the
  // recorder saw.
  std::vector<std::string> Run(const Script& script);
  // The task of the module under test at a position (0: the first).
  SycTask* Task(int position) const;
  // The instance data of that task (null without one).
  void* Data(int position) const;
  // Calls the module's interrupt entry.
  int Interrupt(int position, int code, void* argument) const;
  SycProcess* engine() const { return m_bench.engine(); }
  std::string Log() const { return m_bench.Log(); }

 private:
  ChainSetup m_setup;
  EngineBench m_bench;
};

// A script through a fresh chain: whether the engine started, the items the
// recorder saw (each as Compact gives it) and the engine's messages.
struct ChainRun {
  bool started = false;
  std::vector<std::string> items;
  std::string log;
};
ChainRun RunChain(const ChainSetup& setup, const Script& script);

// An item's text form without the padding after its kind: "KIND rest".
std::string Compact(const std::string& item);
// The items but the flush and end items (SYC_FLUSH, SYC_FIN).
std::vector<std::string> Written(const std::vector<std::string>& items);

// The items of a run whose text form starts with prefix.
std::vector<std::string> Named(const std::vector<std::string>& items, const std::string& prefix);
// Text payloads of the SYC_TXT (or other text-form) items, in order.
std::vector<std::string> Texts(const std::vector<std::string>& items, const std::string& kind = "SYC_TXT");
// The words of the helper records of a run ("{word=..."), joined by blanks.
std::string SpokenWords(const std::vector<std::string>& items);

// A UTF-8 text in Windows-1252 (cut at the first character the code page
// lacks), and back.
std::string Cp1252(const std::string& utf8);
std::string Utf8(const std::string& cp1252);

}  // namespace kvx::test
