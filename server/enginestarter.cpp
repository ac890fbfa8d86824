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
  for (std::thread& thread : m_threads) thread.join();
}

bool CEngineStarter::Start(const char* name, int count) {
  for (int i = 0; i < count; ++i) {
    try {
      m_threads.emplace_back([this] { Run(); });
    } catch (const std::system_error&) {
      break;
    }
    pthread_setname_np(m_threads.back().native_handle(), name);
    // Batch work like the engines it starts while they set up: woken by a
    // loop, a starter does not preempt the loop or an engine that speaks.
    SetBatchScheduling(m_threads.back().native_handle());
  }
  return !m_threads.empty();
}

std::shared_ptr<CEngineStarter::Job> CEngineStarter::Post(CEngineChannel* channel, const char* voice,
                                                          CMsgTarget* target, long key) {
  if (m_threads.empty()) return nullptr;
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
  m_changed.wait(hold, [&] { return !job->running; });
}

void CEngineStarter::Run() {
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_changed.wait(hold, [&] { return m_stop || !m_queue.empty(); });
    if (m_stop) return;
    const std::shared_ptr<Job> taken = m_queue.front();
    m_queue.pop_front();
    Job& job = *taken;
    job.running = true;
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
    job.running = false;
    m_changed.notify_all();
  }
}
