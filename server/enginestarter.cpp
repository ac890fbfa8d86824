// The engine starter of the client loops (see enginestarter.h).
#include "server/enginestarter.h"

#include <pthread.h>

#include <algorithm>
#include <new>
#include <system_error>

#include "global/engchan/enginechannel.h"
#include "server/msgqueue.h"

CEngineStarter::~CEngineStarter() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
    m_queue.clear();
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool CEngineStarter::Start(const char* name) {
  try {
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  pthread_setname_np(m_thread.native_handle(), name);
  return true;
}

std::shared_ptr<CEngineStarter::Job> CEngineStarter::Post(CEngineChannel* channel, const char* voice,
                                                          CMsgTarget* target, long key) {
  if (!m_thread.joinable()) return nullptr;
  std::shared_ptr<Job> job;
  try {
    job = std::make_shared<Job>(Job{channel, voice != nullptr ? voice : "", target, key});
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_stop) return nullptr;
    m_queue.push_back(job);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  m_changed.notify_all();
  return job;
}

bool CEngineStarter::Done(const std::shared_ptr<Job>& job) {
  std::lock_guard<std::mutex> hold(m_lock);
  return job->done;
}

void CEngineStarter::Withdraw(const std::shared_ptr<Job>& job) {
  std::unique_lock<std::mutex> hold(m_lock);
  std::erase(m_queue, job);
  m_changed.wait(hold, [&] { return m_running != job; });
}

void CEngineStarter::Run() {
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_changed.wait(hold, [&] { return m_stop || !m_queue.empty(); });
    if (m_stop) return;
    m_running = m_queue.front();
    m_queue.pop_front();
    Job& job = *m_running;
    hold.unlock();
    const int result = job.channel->Start(job.voice.c_str());
    hold.lock();
    job.result = result;
    job.done = true;
    hold.unlock();
    // Told while the job still runs: once Withdraw returns, nothing of the
    // job is used any more.
    job.target->PostMessage(MSG_ENGINE_STARTED, 0, job.key);
    hold.lock();
    m_running.reset();
    m_changed.notify_all();
  }
}
