/*
 * Runs one thread's share of the client connections as a repeating pass: wait in the dispatcher
 * while sockets are served, wake the engines given text, end connections past their frame
 * deadline, then take over new sockets and posted messages. Other threads put work into the inbox
 * or message queue and then write an eventfd, which cuts the wait short. Messages name a
 * connection by its context's address, the key of m_clients. Once a stop is requested, the thread
 * itself frees its connections before it ends.
 */
#include "server/clientloop.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

#include "base/csock.h"
#include "global/engchan/enginechannel.h"
#include "server/clientcontext.h"
#include "server/vodralinestatus.h"

CClientLoop::CClientLoop(CServerState* server, CClientRegistry* registry)
    : m_server(server), m_registry(registry) {}

CClientLoop::~CClientLoop() {
  Stop();
  // The thread waits on this descriptor, so it must have ended first. The descriptor can exist
  // without a thread, when Start could not create one.
  if (m_wakeFd >= 0) {
    m_dispatch.RemoveDispatch(m_wakeFd);
    close(m_wakeFd);
  }
}

bool CClientLoop::Start(const char* name) {
  if (m_thread.joinable()) return true;
  if (m_wakeFd < 0) m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (m_wakeFd < 0) return false;
  m_dispatch.AsyncSelect(m_wakeFd, this, FD_READ);
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  // Linux takes at most 15 characters plus the terminator and rejects a longer name outright, so a
  // long one is cut.
  pthread_setname_np(m_thread.native_handle(), std::string(name).substr(0, 15).c_str());
  return true;
}

void CClientLoop::RequestStop() {
  m_stop = true;
  Wake();
}

void CClientLoop::Stop() {
  if (!m_thread.joinable()) return;
  RequestStop();
  m_thread.join();
}

void CClientLoop::Run() {
  m_threadId = std::this_thread::get_id();
  while (!m_stop.load()) {
    m_dispatch.GetandProcess(NextWaitMs(static_cast<uint64_t>(CVodraLineStatus::NowMs())));
    // Before anything may end a connection and free its channel.
    WakeEngines();
    m_deadlines.CloseOverdue(static_cast<uint64_t>(CVodraLineStatus::NowMs()));
    TakeWork();
  }
  RemoveAll();
}

void CClientLoop::WakeEngines() {
  for (CEngineChannel* channel : m_engineWakes) channel->WakeForText();
  m_engineWakes.clear();
}

int CClientLoop::NextWaitMs(uint64_t nowMs) const {
  uint64_t wait = kLongestWaitMs;
  if (const std::optional<uint64_t> deadline = m_deadlines.Next()) {
    // A deadline already past gives 0, where the unsigned subtraction would wrap: at 5000, a
    // deadline of 5300 waits 300 ms and one of 4900 waits none.
    wait = std::min(wait, *deadline > nowMs ? *deadline - nowMs : 0);
  }
  return static_cast<int>(wait);
}

// ---------------------------------------------------------------------------
// Work handed over by other threads.

void CClientLoop::Wake() {
  if (m_wakeFd < 0 || m_wakeSent.exchange(true)) return;
  const uint64_t one = 1;
  (void)!write(m_wakeFd, &one, sizeof one);
}

void CClientLoop::OnFdRead(int /*fd*/) {
  uint64_t count = 0;
  (void)!read(m_wakeFd, &count, sizeof count);
  // Cleared after the read: a post that comes later writes again.
  m_wakeSent = false;
}

void CClientLoop::OnFdWrite(int /*fd*/) {}
void CClientLoop::OnFdExcept(int /*fd*/) {}
void CClientLoop::OnFdClose(int /*fd*/) {}

void CClientLoop::Adopt(std::unique_ptr<CSock> socket) {
  {
    std::lock_guard<std::mutex> hold(m_inboxLock);
    m_inbox.push_back(std::move(socket));
  }
  Wake();
}

int CClientLoop::PostMessage(unsigned int id, unsigned int wparam, long lparam) {
  // Queued before the wake-up: woken first, the loop could find its queue empty and then sleep up
  // to a second with the message waiting.
  CMsgQueue::PostMessage(id, wparam, lparam);
  // The loop handles its messages after every wait: only other threads
  // need to wake it.
  if (!OnLoopThread()) Wake();
  return 1;
}

void CClientLoop::TakeWork() {
  std::vector<std::unique_ptr<CSock>> sockets;
  {
    std::lock_guard<std::mutex> hold(m_inboxLock);
    sockets.swap(m_inbox);
  }
  for (std::unique_ptr<CSock>& socket : sockets) AddClient(std::move(socket));
  while (ProcessMessage()) {
  }
}

int CClientLoop::SendMessage(unsigned int id, unsigned int wparam, long lparam) {
  if (wparam != 0 || lparam == 0) return 0;
  // The connection may have gone while the message was queued, so its address is only looked up in
  // m_clients until an entry is found.
  auto* context = reinterpret_cast<CSockClientContext*>(lparam);
  if (id == MSG_REMOVE_CONTEXT) {
    RemoveClient(context);
  } else if (id == MSG_CLOSE_CONTEXT && m_clients.count(context) != 0) {
    context->CloseEvicted();
  } else if (id == MSG_ENGINE_STARTED && m_clients.count(context) != 0) {
    context->OnEngineStarted();
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Connections.

void CClientLoop::AddClient(std::unique_ptr<CSock> socket) {
  auto context = std::make_unique<CSockClientContext>(socket.get(), this, this);
  CSockClientContext* key = context.get();
  CAbstractLineStatus* line = context->GetLineStatus(true);
  m_clients.emplace(key, Client{std::move(socket), std::move(context)});
  m_count.fetch_add(1, std::memory_order_relaxed);
  if (m_registry != nullptr) m_registry->ClientAdded(line);
}

void CClientLoop::RemoveClient(CSockClientContext* context) {
  const auto it = m_clients.find(context);
  if (it == m_clients.end()) return;
  if (m_registry != nullptr) m_registry->ClientRemoved(context->GetLineStatus(false));
  // Taken out of the map before it is freed, so a lookup during the teardown no longer finds it.
  // The entry dies when the function returns, the context before the socket it uses.
  const Client client = std::move(it->second);
  m_clients.erase(it);
  m_count.fetch_sub(1, std::memory_order_relaxed);
}

void CClientLoop::RemoveAll() {
  while (!m_clients.empty()) RemoveClient(m_clients.begin()->first);
  // Sockets handed over after the last walk were never served.
  std::lock_guard<std::mutex> hold(m_inboxLock);
  m_inbox.clear();
}
