/*
 * Runs the server's main thread: it sets everything up, accepts connections, hands each to a
 * client loop and keeps the status figures and the console up to date. Init must succeed before
 * Run, which alternates between a refresh when one is due and a bounded wait in the dispatcher,
 * whose events come back through the OnFd methods. The loops report their connections through
 * ClientAdded and ClientRemoved. The list of lines is shared with them under m_linesLock, which is
 * recursive because Refresh holds it while calling UpdateLineRates.
 */
#include "server/vodraserver.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "base/csock.h"
#include "global/engchan/serverconf.h"
#include "global/syc/rtshared.h"
#include "server/clientcontext.h"
#include "server/modeenum.h"
#include "server/serversettings.h"
#include "server/statusserver.h"
#include "server/version.h"
#include "server/vodralinestatus.h"

namespace {

constexpr int kServerType = 0;
constexpr uint32_t kStatusRunning = 1;
constexpr uint32_t kStatusShuttingDown = 2;
constexpr uint32_t kNoLimit = 0xFFFFFFFF;

}  // namespace

// The budget is built from m_config because config has been moved from by then; m_config must
// therefore stay declared before m_requestBudget.
CVodraServer::CVodraServer(const ServerOptions& options, ServerConfig config)
    : m_refreshDelayMs(options.refreshDelayMs),
      m_console(options.console),
      m_shownLines(0),
      m_port(options.port),
      m_config(std::move(config)),
      m_requestBudget(m_config.requestBudget, m_config.requestDeadlineMs) {
  const int rows = TerminalRows();
  // A result below 1, from an unknown height or a very small terminal, makes DrawLines draw all
  // the lines.
  m_shownLines = rows > 0 ? rows - kFrameRows : 0;
}

CVodraServer::~CVodraServer() {
  // The loops close their connections (joining the engine threads) before
  // the screen and the listening socket go.
  StopLoops();
  // Connections that close in StopLoops can still reach m_screen through ClientRemoved. The
  // dispatcher goes last because the listening socket was created with a pointer to it.
  m_listen.reset();
  m_screen.reset();
  m_dispatch.reset();
}

// Each step that can fail has its own result code, and the steps after it are not run. StopLoops
// copes with a list of loops that is only partly filled.
int CVodraServer::Init() {
  if (m_console) {
    m_terminal.Save();
    std::printf("Starting server...\n");
    std::fflush(stdout);
  }
  m_modes = std::make_unique<CModeEnum>(m_config.dataDir);
  if (!m_modes->Init()) return SERVER_INIT_MODES;

  m_dispatch = std::make_unique<CDispatch>();
  const int loops = ClientLoopCount();
  // One thread: with 4000 channels opening at once it opened them as fast
  // as four did, and the texts of the channels already open waited a third
  // as long (the engines' starts compete less with everything else).
  // Without it the loops start engines themselves.
  m_engineStarter.Start("kvx-starter", 1);
  for (int i = 0; i < loops; ++i) {
    m_loops.push_back(std::make_unique<CClientLoop>(this, this));
    if (!m_loops.back()->Start(("kvx-loop-" + std::to_string(i)).c_str())) return SERVER_INIT_LOOPS;
  }

  if (m_console) {
    char title[CStatusServerText::kTitleSize];
    std::snprintf(title, sizeof title, "%s %s V%s", kvx::version::kProductName, m_config.productLine.c_str(),
                  kvx::version::kVersion);
    m_screen = std::make_unique<CStatusServerText>(title);
    // Replaces the initial status text before the first frame is drawn.
    UpdateStatusLine();
    if (!m_screen->DrawFrame()) return SERVER_INIT_FRAME;
    m_terminal.SetNonCanonical();
    m_dispatch->AsyncSelect(STDIN_FILENO, this, FD_READ);
  }

  // Listening starts only now because an accepted client needs a loop to go to, and with the
  // console on ClientAdded uses m_screen without a test.
  m_listen = std::make_unique<CSock>(m_dispatch.get(), m_port, AF_INET, 1);
  if (m_listen->Create() != 0) return SERVER_INIT_SOCKET;
  const int reuse = 1;
  m_listen->SetSockOpt(SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  if (!m_listen->PrepareToListen(kListenBacklog)) return SERVER_INIT_LISTEN;
  m_listen->AsyncSelect(this, FD_ACCEPT | FD_CLOSE);

  if (!InstallSignalHandlers(&m_flags, m_console, m_config.catchExceptions, m_config.logDir.c_str())) {
    std::printf("Error initialising signal\n\n");
    return SERVER_INIT_SIGNALS;
  }
  return SERVER_INIT_OK;
}

// A lastMs of 0 means nothing was refreshed yet, so the first call is due at once unless the
// console holds it back. With a delay of 1000, a difference of 1000 is not yet due and 1001 is.
bool CVodraServer::RefreshDue(uint64_t nowMs, uint64_t lastMs) const {
  if (m_console && (m_autoRefresh == 0 || m_helpScreen)) return false;
  return lastMs == 0 || nowMs - lastMs > static_cast<uint64_t>(m_refreshDelayMs);
}

int CVodraServer::ClientLoopCount() {
  // hardware_concurrency may return 0 when the number is unknown, which the clamp turns into 2
  // loops. 6 processors give 3 loops, 64 give 8.
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(processors / 2, 2, 8);
}

void CVodraServer::StopLoops() {
  // All loops are asked to stop before the first one is destroyed, so that they wind down side by
  // side. A second call finds the list empty and does nothing.
  for (const std::unique_ptr<CClientLoop>& loop : m_loops) loop->RequestStop();
  m_loops.clear();
}

void CVodraServer::Refresh() {
  std::lock_guard<std::recursive_mutex> hold(m_linesLock);
  if (!m_console) {
    // Without a console no line is drawn, so the windows have to be restarted here.
    UpdateLineRates(true);
    return;
  }
  // The sum is taken without a reset because DrawLines restarts the window of each line it draws
  // through GetRateText. Resetting here would leave the drawn rates with an empty window.
  UpdateLineRates(false);
  UpdateStatusLine();
  m_screen->DrawFrame();
  m_screen->DrawLines(m_firstShownLine, m_shownLines);
  m_screen->PlaceCursor();
  // Only a positive count runs down to 0, where RefreshDue stops the automatic redraw; a negative
  // one keeps it going.
  if (m_autoRefresh > 0) --m_autoRefresh;
}

int CVodraServer::Run() {
  if (!m_dispatch) return 0;
  uint64_t lastRefresh = 0;
  while (!m_flags.quit) {
    const uint64_t now = static_cast<uint64_t>(CVodraLineStatus::NowMs());
    if (RefreshDue(now, lastRefresh)) {
      lastRefresh = now;
      Refresh();
    }
    m_dispatch->GetandProcess(NextWaitMs(now));
    TrimHeapWhenDue(static_cast<uint64_t>(CVodraLineStatus::NowMs()));
    // Tested after the events of this pass, so a soft exit ends the loop as soon as the last
    // client is seen to be gone.
    if (m_flags.shutdown && ClientCount() == 0) Quit();
  }
  return 0;
}

void CVodraServer::Quit() {
  m_flags.quit = true;
  if (m_console) {
    std::printf("\033[2J\nExiting...\n");
    std::fflush(stdout);
  }
}

// ---------------------------------------------------------------------------
// Readiness of standard input and of the listening socket.

void CVodraServer::OnFdRead(int fd) {
  if (fd == STDIN_FILENO) {
    char key = 0;
    // In the non-canonical mode set by Init a read with nothing waiting returns 0, and no command
    // is run.
    if (read(STDIN_FILENO, &key, 1) == 1) ConsoleCommand(static_cast<signed char>(key));
    return;
  }
  AcceptClient();
}

void CVodraServer::OnFdWrite(int /*fd*/) { m_flags.quit = true; }
void CVodraServer::OnFdExcept(int /*fd*/) {}
// The listening socket stays registered for FD_CLOSE even while accepting is paused. Unlike Quit,
// this ends the loop without a console message.
void CVodraServer::OnFdClose(int /*fd*/) { m_flags.quit = true; }

// Deals connections out in turn: with 4 loops, index 3 is followed by 0.
CClientLoop* CVodraServer::NextLoop() {
  if (m_loops.empty()) return nullptr;
  m_nextLoop = (m_nextLoop + 1) % m_loops.size();
  return m_loops[m_nextLoop].get();
}

void CVodraServer::AcceptClient() {
  CClientLoop* loop = NextLoop();
  if (loop == nullptr) return;
  // The socket belongs to its loop's dispatcher from the start; only the
  // loop registers it.
  auto socket = std::make_unique<CSock>(loop->Dispatch(), 0, AF_INET, 0);
  // The failures are reported by AcceptFailed, not by the socket.
  m_listen->SetVerbose(0);
  bool accepted = false;
  int error = 0;
  for (int attempt = 0; attempt < kAcceptAttempts && !accepted; ++attempt) {
    accepted = m_listen->Accept(*socket) != 0;
    // errno is kept at once, since later calls may change it before AcceptFailed reports it.
    if (!accepted) error = errno;
  }
  m_listen->SetVerbose(1);
  if (!accepted) {
    AcceptFailed(error, static_cast<uint64_t>(CVodraLineStatus::NowMs()));
    return;
  }
  // The loop owns the socket from here on; on the failure path above it is closed with the local
  // pointer.
  loop->Adopt(std::move(socket));
}

void CVodraServer::AcceptFailed(int error, uint64_t nowMs) {
  // Reports are spaced by kAcceptReportMs so that a lasting failure does not flood the output; 0
  // means none was made yet.
  if (m_acceptReportMs == 0 || nowMs - m_acceptReportMs >= kAcceptReportMs) {
    m_acceptReportMs = nowMs;
    std::printf("[Accept Error] : %s Errno=%d\n", std::strerror(error), error);
    std::fflush(stdout);
  }
  // With no descriptor free the connection stays in the queue and the listening socket stays
  // ready, so the main loop would spin on failing accepts. FD_ACCEPT is dropped until NextWaitMs
  // takes it up again; other errors do not pause accepting.
  if (error == EMFILE || error == ENFILE) {
    m_listen->AsyncSelect(this, FD_CLOSE);
    m_acceptResumeMs = nowMs + kAcceptPauseMs;
  }
}

// Also ends an accept pause once its time has come. With a refresh delay of 1000 and 300 ms of
// pause left the wait is 300, so that accepting resumes on time.
int CVodraServer::NextWaitMs(uint64_t nowMs) {
  const uint64_t wait = static_cast<uint64_t>(m_refreshDelayMs);
  if (m_acceptResumeMs == 0) return static_cast<int>(wait);
  if (nowMs >= m_acceptResumeMs) {
    m_acceptResumeMs = 0;
    m_listen->AsyncSelect(this, FD_ACCEPT | FD_CLOSE);
    return static_cast<int>(wait);
  }
  return static_cast<int>(std::min(m_acceptResumeMs - nowMs, wait));
}

// ---------------------------------------------------------------------------
// Connections of the loops.

void CVodraServer::ClientAdded(CAbstractLineStatus* line) {
  std::lock_guard<std::recursive_mutex> hold(m_linesLock);
  // Connections without a line are counted too, because the soft exit in Run waits for this count
  // to reach 0.
  m_clientCount.fetch_add(1, std::memory_order_relaxed);
  if (line == nullptr) return;
  m_lines.push_back(line);
  if (m_console) {
    UpdateStatusLine();
    m_screen->AddLine(line);
  }
}

void CVodraServer::ClientRemoved(CAbstractLineStatus* line) {
  std::lock_guard<std::recursive_mutex> hold(m_linesLock);
  m_clientCount.fetch_sub(1, std::memory_order_relaxed);
  m_trimDue = true;
  if (line == nullptr) return;
  // The line has to leave both lists before it is destroyed, since the refresh calls into every
  // line it finds there.
  std::erase(m_lines, line);
  if (m_console) {
    UpdateStatusLine();
    m_screen->RemoveLine(line);
  }
}

void CVodraServer::TrimHeapWhenDue(uint64_t nowMs) {
  if (!m_trimDue || nowMs - m_trimMs < kTrimIntervalMs) return;
  // Cleared before the trim, so that a client leaving meanwhile asks for another one. Several
  // departures within one interval share a single trim.
  m_trimDue = false;
  m_trimMs = nowMs;
  // The engine threads' arenas keep what their channels freed; without a
  // trim the server stays at its largest size after a busy spell.
  malloc_trim(0);
}

// ---------------------------------------------------------------------------
// Rates and server information.

void CVodraServer::UpdateLineRates(bool reset) {
  std::lock_guard<std::recursive_mutex> hold(m_linesLock);
  // The sum is in thousandths of real time: two lines at 1500 give 3000, which the status line
  // shows as 3.
  int sum = 0;
  for (CAbstractLineStatus* status : m_lines) {
    if (auto* line = dynamic_cast<CVodraLineStatus*>(status)) sum += line->ComputeRate(reset);
  }
  m_totalRate = sum;
}

int CVodraServer::CountRunningChannels() {
  // In batch mode the number comes from rt_get_channels; otherwise the server counts its own lines
  // that have a voice.
  if (m_rateMode == RT_MODE_BATCH) return rt_get_channels();
  std::lock_guard<std::recursive_mutex> hold(m_linesLock);
  int running = 0;
  for (const CAbstractLineStatus* status : m_lines) {
    const auto* line = dynamic_cast<const CVodraLineStatus*>(status);
    if (line != nullptr && line->HasVoice()) ++running;
  }
  return running;
}

_GET_SRVINFO_DATA CVodraServer::ServerInfo() {
  _GET_SRVINFO_DATA info{};
  const uint32_t capacity = static_cast<uint32_t>(m_config.capacity);
  info.ServerType = kServerType;
  info.Status = m_flags.shutdown ? kStatusShuttingDown : kStatusRunning;
  info.Version = kvx::version::kVersionWord;
  info.InstalledVoices = m_modes ? static_cast<uint32_t>(m_modes->GetCount()) : 0;
  info.RateMode = static_cast<uint32_t>(m_rateMode);
  // The capacity limits the total rate in shared mode and the number of channels in the others;
  // the field that does not apply carries kNoLimit.
  info.MaxChannels = m_rateMode != RT_MODE_SHARED ? capacity : kNoLimit;
  info.MaxRealTimeRate = m_rateMode == RT_MODE_SHARED ? capacity : kNoLimit;
  // This is the sum of the last UpdateLineRates, whereas the channels are counted at the time of
  // the request.
  info.CurrentRate = static_cast<uint32_t>(m_totalRate);
  info.RunningChannels = static_cast<uint32_t>(CountRunningChannels());
  return info;
}

std::string CVodraServer::BuildStatusLine() const {
  char text[CStatusServer::kStatusSize];
  // The line break puts the information text on row 3, between the status and the headings that
  // DrawFrame writes on row 4.
  const char* format = m_rateMode == RT_MODE_BATCH ? "UlRTP[%d/%d] Channels | \tcurrent connections#%d\n[%s]"
                                                   : "%d/%d Channels | \tcurrent connections#%d\n[%s]";
  std::snprintf(text, sizeof text, format, m_totalRate.load() / 1000, m_config.capacity, ClientCount(),
                m_config.infoText.c_str());
  std::string line = text;
  if (m_flags.shutdown) line += " SHUTDOWN in progress...";
  return line;
}

void CVodraServer::UpdateStatusLine() {
  // Only sets the text; it appears with the next DrawFrame. Without a console there is no screen
  // and nothing happens.
  if (m_screen) m_screen->SetStatus(BuildStatusLine().c_str());
}

ServerConfig ServerConfig::FromConfigFile() {
  ServerConfig config;
  config.dataDir = kvx::server_data_dir();
  config.logDir = kvx::server_log_dir();
  config.catchExceptions = kvx::server_catch_exceptions();
  config.capacity = kvx::server_settings::Capacity();
  config.productLine = kvx::server_settings::ProductLine();
  config.infoText = kvx::server_settings::InfoText();
  using namespace kvx::server_settings;
  // The setting is in MiB: 64 becomes 67108864 bytes. The cast comes before the shift so that the
  // shift is done in size_t.
  config.requestBudget =
      static_cast<size_t>(PositiveSetting(kRequestBudgetKey, kDefaultRequestBudgetMiB)) << 20;
  config.requestDeadlineMs = PositiveSetting(kRequestDeadlineKey, kDefaultRequestDeadlineSeconds) * 1000;
  return config;
}
