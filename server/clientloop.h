// A thread that serves a share of the client connections. The main thread
// accepts a connection and hands it to one of the loops (Adopt); from then
// on everything the connection does happens on that loop's thread: its
// requests are received and answered there, its unfinished frame is timed
// there, and the loop removes it when it or its engine ends.
//
// Why more than one: a text request costs its loop a receive, the engine's
// wake-up and the reply's send, all of them system calls. On a busy machine
// one thread gets one share of a processor, and thousands of paced channels
// need more than that: every request then waited in line behind the others.
// Each loop gets its own share, and a request waits only behind the few
// connections of its loop.
//
// A loop answers the connections' questions about the server (CServerState)
// from the server, except the frame deadlines, which are the loop's own.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/dispatch.h"
#include "server/framedeadlines.h"
#include "server/msgqueue.h"
#include "server/serverstate.h"

class CAbstractLineStatus;
class CEngineChannel;
class CSock;
class CSockClientContext;

// Told of every connection a loop adds or removes, on the loop's thread.
class CClientRegistry {
 public:
  virtual void ClientAdded(CAbstractLineStatus* line) = 0;
  // Called before the connection and its line status are freed.
  virtual void ClientRemoved(CAbstractLineStatus* line) = 0;

 protected:
  ~CClientRegistry() = default;
};

class CClientLoop : public CMsgQueue, public CServerState, private CSelectNotif {
 public:
  // The longest wait of the loop when no frame deadline is nearer.
  static constexpr int kLongestWaitMs = 1000;

  CClientLoop(CServerState* server, CClientRegistry* registry);
  // Stops the thread: the loop closes its connections first.
  ~CClientLoop() override;

  CClientLoop(const CClientLoop&) = delete;
  CClientLoop& operator=(const CClientLoop&) = delete;

  // Starts the thread (name: its name in the process's thread list). False
  // when it could not be started.
  bool Start(const char* name);
  // Asks the thread to end: it closes its connections (joining their
  // engine threads) and ends. Loops asked together close theirs together.
  void RequestStop();
  // RequestStop, then waits for the thread; returns at once when it was
  // never started.
  void Stop();

  // The dispatcher sockets handed to this loop must be made with.
  CDispatch* Dispatch() { return &m_dispatch; }
  // Takes an accepted connection (any thread): the loop makes its context.
  void Adopt(std::unique_ptr<CSock> socket);
  // Connections the loop serves (read from any thread).
  int ClientCount() const { return m_count.load(std::memory_order_relaxed); }

  // Any thread; the loop is woken unless the poster is the loop itself.
  int PostMessage(unsigned int id, unsigned int wparam, long lparam) override;
  // MSG_REMOVE_CONTEXT, MSG_CLOSE_CONTEXT and MSG_ENGINE_STARTED, on the
  // loop's thread.
  int SendMessage(unsigned int id, unsigned int wparam, long lparam) override;

  // CServerState: the server's answers, the loop's own deadlines.
  bool ShuttingDown() const override { return m_server->ShuttingDown(); }
  int RateMode() const override { return m_server->RateMode(); }
  int Capacity() const override { return m_server->Capacity(); }
  const CModeEnum* Modes() const override { return m_server->Modes(); }
  _GET_SRVINFO_DATA ServerInfo() override { return m_server->ServerInfo(); }
  CRequestBudget* RequestBudget() override { return m_server->RequestBudget(); }
  CFrameDeadlines* FrameDeadlines() override { return &m_deadlines; }
  std::vector<CEngineChannel*>* EngineWakes() override { return &m_engineWakes; }
  CEngineStarter* EngineStarter() override { return m_server->EngineStarter(); }

 private:
  // The context uses the socket: it is declared after it, so it goes first.
  struct Client {
    std::unique_ptr<CSock> socket;
    std::unique_ptr<CSockClientContext> context;
  };

  void Run();
  // Makes the contexts of the sockets handed over and handles the messages.
  void TakeWork();
  void AddClient(std::unique_ptr<CSock> socket);
  void RemoveClient(CSockClientContext* context);
  void RemoveAll();
  void WakeEngines();
  void Wake();
  int NextWaitMs(uint64_t nowMs) const;
  bool OnLoopThread() const { return std::this_thread::get_id() == m_threadId.load(); }

  // The wake-up descriptor.
  void OnFdRead(int fd) override;
  void OnFdWrite(int fd) override;
  void OnFdExcept(int fd) override;
  void OnFdClose(int fd) override;

  CServerState* m_server;
  CClientRegistry* m_registry;
  CDispatch m_dispatch;
  CFrameDeadlines m_deadlines;
  // The engines given text in this pass: woken after the pass, once its
  // replies are out. A burst of texts would otherwise wake as many engine
  // threads before the loop answered the rest, and the loop would wait
  // behind all of them for a processor.
  std::vector<CEngineChannel*> m_engineWakes;
  std::unordered_map<CSockClientContext*, Client> m_clients;
  std::atomic<int> m_count{0};

  std::mutex m_inboxLock;
  std::vector<std::unique_ptr<CSock>> m_inbox;
  int m_wakeFd = -1;
  std::atomic<bool> m_wakeSent{false};  // the wake-up descriptor was written and not read yet
  std::atomic<bool> m_stop{false};
  std::atomic<std::thread::id> m_threadId{};
  std::thread m_thread;
};
