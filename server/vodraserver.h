// The speech server: one object that owns the listening socket, the
// client loops, the mode enumerator and the status console, and runs the
// main loop.
//
// Main loop: refresh the line rates (and the console) every refresh delay,
// wait for readiness of the listening socket and the console for at most
// that delay, and hand every accepted connection to a client loop (in
// turn). The client loops (CClientLoop, one thread each) serve the
// connections; engine threads reach a connection only through its loop's
// message queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/dispatch.h"
#include "server/clientloop.h"
#include "server/enginestarter.h"
#include "server/requestbudget.h"
#include "server/serverstate.h"
#include "server/serveroptions.h"
#include "server/serversettings.h"
#include "server/serversignals.h"
#include "server/terminal.h"

class CModeEnum;
class CSock;
class CSockClientContext;
class CStatusServer;
class CVodraLineStatus;

// Results of CVodraServer::Init.
enum : int {
  SERVER_INIT_OK = 0,
  SERVER_INIT_MODES = -2,        // no mode enumerator (or no mode file)
  SERVER_INIT_SCREEN = -3,       // the status screen was not created
  SERVER_INIT_FRAME = -4,        // the status screen failed to draw
  SERVER_INIT_LISTEN = -5,       // the listening socket failed to bind or listen
  SERVER_INIT_SOCKET = -6,       // the listening socket was not created
  SERVER_INIT_SIGNALS = -7,      // the signal handlers were not installed
  SERVER_INIT_LOOPS = -8,        // a client loop's thread was not started
};

// The server's settings (FromConfigFile reads them from korvex.conf).
struct ServerConfig {
  std::string dataDir;
  std::string logDir;
  bool catchExceptions = true;
  int capacity = kvx::server_settings::kDefaultCapacity;
  std::string productLine;
  std::string infoText;
  size_t requestBudget = CRequestBudget::kDefaultBytes;
  int requestDeadlineMs = CRequestBudget::kDefaultDeadlineMs;

  static ServerConfig FromConfigFile();
};

class CVodraServer : public CSelectNotif, public CServerState, public CClientRegistry {
 public:
  static constexpr int kAcceptAttempts = 3;
  // Out of descriptors, the listening socket rests this long.
  static constexpr int kAcceptPauseMs = 100;
  // Failed accepts are reported at most once in this time.
  static constexpr int kAcceptReportMs = 1000;
  static constexpr int kListenBacklog = 128;
  static constexpr int kDelayStepMs = 500;
  static constexpr uint64_t kTrimIntervalMs = 1000;
  // Client loops: half the processors, at least two, at most eight.
  static int ClientLoopCount();

  CVodraServer(const ServerOptions& options, ServerConfig config);
  ~CVodraServer();

  CVodraServer(const CVodraServer&) = delete;
  CVodraServer& operator=(const CVodraServer&) = delete;

  // Builds everything the main loop needs. SERVER_INIT_OK or a negative code.
  int Init();
  // The main loop; returns 0 when it ends.
  int Run();

  // The dispatcher's callbacks for standard input (the console) and the
  // listening socket.
  void OnFdRead(int fd) override;
  void OnFdWrite(int fd) override;
  void OnFdExcept(int fd) override;
  void OnFdClose(int fd) override;

  // CClientRegistry: the loops' connections come and go (any loop's
  // thread).
  void ClientAdded(CAbstractLineStatus* line) override;
  void ClientRemoved(CAbstractLineStatus* line) override;

  // One key of the console.
  void ConsoleCommand(signed char key);

  // Sums the output rates of all lines into the total rate.
  void UpdateLineRates(bool reset);
  int CountRunningChannels();

  // CServerState
  bool ShuttingDown() const override { return m_flags.shutdown; }
  int RateMode() const override { return m_rateMode; }
  int Capacity() const override { return m_config.capacity; }
  const CModeEnum* Modes() const override { return m_modes.get(); }
  _GET_SRVINFO_DATA ServerInfo() override;
  CRequestBudget* RequestBudget() override { return &m_requestBudget; }
  CEngineStarter* EngineStarter() override { return &m_engineStarter; }

  // The status line text of the console.
  std::string BuildStatusLine() const;

  int RefreshDelay() const { return m_refreshDelayMs; }
  int AutoRefresh() const { return m_autoRefresh; }
  bool HelpScreen() const { return m_helpScreen; }
  bool QuitRequested() const { return m_flags.quit; }
  bool ConsoleOn() const { return m_console; }
  int ClientCount() const { return m_clientCount.load(std::memory_order_relaxed); }
  void SetRateMode(int mode) { m_rateMode = mode; }
  ConsoleTerminal& Terminal() { return m_terminal; }

 private:
  bool RefreshDue(uint64_t nowMs, uint64_t lastMs) const;
  void Refresh();
  void AcceptClient();
  // The loop the next connection goes to.
  CClientLoop* NextLoop();
  // Stops the client loops, all of them closing their connections at once.
  void StopLoops();
  // Reports a failed accept (at most once a second); out of descriptors,
  // stops watching the listening socket for a while: the pending connection
  // would make it ready again at once.
  void AcceptFailed(int error, uint64_t nowMs);
  // The delay of the next wait of the main loop (at most the refresh
  // delay); watches the listening socket again once its rest is over.
  int NextWaitMs(uint64_t nowMs);
  // Gives the memory that closed channels left in the C library's heaps
  // back to the system, at most once per kTrimIntervalMs.
  void TrimHeapWhenDue(uint64_t nowMs);
  void UpdateStatusLine();
  void Quit();

  // Console screens and prompts.
  void ShowHelp();
  void ShowAbout();
  void PromptLineCount();
  void PageLines(int direction);
  void ToggleAutoRefresh();
  int TerminalRows() const;
  // Lines of the status screen (the client count without a screen).
  int LineCount() const;

  // Rows of the screen that are not client lines.
  static constexpr int kFrameRows = 5;

  ServerSignalFlags m_flags;
  // Declared before the loops: their connections withdraw their starts
  // when the loops close them.
  CEngineStarter m_engineStarter;
  std::vector<std::unique_ptr<CClientLoop>> m_loops;
  size_t m_nextLoop = 0;
  // The lines of every connection, the console's screen and its drawing:
  // the loops add and remove lines while the main thread sums and draws
  // them.
  std::recursive_mutex m_linesLock;
  std::vector<CAbstractLineStatus*> m_lines;
  std::atomic<int> m_clientCount{0};
  bool m_helpScreen = false;
  int m_autoRefresh = -1;  // -1 automatic, 0 off, n > 0 single refreshes requested
  int m_refreshDelayMs;
  std::unique_ptr<CDispatch> m_dispatch;
  std::unique_ptr<CSock> m_listen;
  std::unique_ptr<CStatusServer> m_screen;
  ConsoleTerminal m_terminal;
  bool m_console;
  int m_firstShownLine = 0;
  int m_shownLines;
  std::atomic<int> m_totalRate{0};
  int m_port;
  std::atomic<int> m_rateMode{0};
  std::unique_ptr<CModeEnum> m_modes;
  ServerConfig m_config;
  CRequestBudget m_requestBudget;
  uint64_t m_acceptResumeMs = 0;  // end of the listening socket's rest (0: none)
  uint64_t m_acceptReportMs = 0;  // when a failed accept was last reported
  std::atomic<bool> m_trimDue{false};  // a channel closed since the heap was last trimmed
  uint64_t m_trimMs = 0;          // when the heap was last trimmed
};
