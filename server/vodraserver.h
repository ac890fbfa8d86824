// The speech server: one object that owns the listening socket, the
// dispatcher, the client connections, the mode enumerator and the status
// console, and runs the main loop.
//
// Main loop: refresh the line rates (and the console) every refresh delay,
// wait for readiness of every registered descriptor for at most that delay,
// dispatch it, then drain the message queue. Engine threads reach the server
// only through the message queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/dispatch.h"
#include "server/framedeadlines.h"
#include "server/msgqueue.h"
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

class CVodraServer : public CSelectNotif, public CMsgQueue, public CServerState {
 public:
  static constexpr int kAcceptAttempts = 3;
  // Out of descriptors, the listening socket rests this long.
  static constexpr int kAcceptPauseMs = 100;
  // Failed accepts are reported at most once in this time.
  static constexpr int kAcceptReportMs = 1000;
  static constexpr int kListenBacklog = 128;
  static constexpr int kDelayStepMs = 500;
  static constexpr uint64_t kTrimIntervalMs = 1000;

  CVodraServer(const ServerOptions& options, ServerConfig config);
  ~CVodraServer() override;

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

  // Handles MSG_REMOVE_CONTEXT.
  int SendMessage(unsigned int id, unsigned int wparam, long lparam) override;

  // One key of the console.
  void ConsoleCommand(signed char key);

  // Sums the output rates of all lines into the total rate.
  void UpdateLineRates(bool reset);
  int CountRunningChannels() const;

  // CServerState
  bool ShuttingDown() const override { return m_flags.shutdown; }
  int RateMode() const override { return m_rateMode; }
  int Capacity() const override { return m_config.capacity; }
  const CModeEnum* Modes() const override { return m_modes.get(); }
  _GET_SRVINFO_DATA ServerInfo() override;
  CRequestBudget* RequestBudget() override { return &m_requestBudget; }
  CFrameDeadlines* FrameDeadlines() override { return &m_frameDeadlines; }

  // The status line text of the console.
  std::string BuildStatusLine() const;

  int RefreshDelay() const { return m_refreshDelayMs; }
  int AutoRefresh() const { return m_autoRefresh; }
  bool HelpScreen() const { return m_helpScreen; }
  bool QuitRequested() const { return m_flags.quit; }
  bool ConsoleOn() const { return m_console; }
  int ClientCount() const { return static_cast<int>(m_clients.size()); }
  void SetRateMode(int mode) { m_rateMode = mode; }
  ConsoleTerminal& Terminal() { return m_terminal; }

 private:
  // The context uses the socket: it is declared after it, so it goes first.
  struct Client {
    std::unique_ptr<CSock> socket;
    std::unique_ptr<CSockClientContext> context;
  };

  bool RefreshDue(uint64_t nowMs, uint64_t lastMs) const;
  void Refresh();
  void AcceptClient();
  // Reports a failed accept (at most once a second); out of descriptors,
  // stops watching the listening socket for a while: the pending connection
  // would make it ready again at once.
  void AcceptFailed(int error, uint64_t nowMs);
  // The delay of the next wait of the main loop (at most the refresh
  // delay, and no later than the next frame deadline); watches the
  // listening socket again once its rest is over.
  int NextWaitMs(uint64_t nowMs);
  void RemoveClient(CSockClientContext* context);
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
  std::vector<Client> m_clients;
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
  int m_totalRate = 0;
  int m_port;
  int m_rateMode = 0;
  std::unique_ptr<CModeEnum> m_modes;
  ServerConfig m_config;
  CRequestBudget m_requestBudget;
  CFrameDeadlines m_frameDeadlines;
  uint64_t m_acceptResumeMs = 0;  // end of the listening socket's rest (0: none)
  uint64_t m_acceptReportMs = 0;  // when a failed accept was last reported
  bool m_trimDue = false;         // a channel closed since the heap was last trimmed
  uint64_t m_trimMs = 0;          // when the heap was last trimmed
};
