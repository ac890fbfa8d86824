// Starts the engine threads of opening channels for the client loops, on
// threads of its own.
//
// An open (WP_OPEN) reads the engine's settings and creates the channel's
// engine thread. While thousands of channels open, the thread's creation
// takes a loop milliseconds, and the requests of every other connection of
// that loop (the texts of the channels that already speak) wait behind it.
// The loop hands the start over instead (Post) and answers the open once
// the starter tells it, through the loop's message queue, that the start is
// done (MSG_ENGINE_STARTED, lparam: the connection's key). The connection
// reads no request meanwhile; one that ends first withdraws its start
// (Withdraw), which waits for a start in progress.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CEngineChannel;
class CMsgTarget;

class CEngineStarter {
 public:
  // One start: read by its connection once done.
  struct Job {
    CEngineChannel* channel;
    std::string voice;
    CMsgTarget* target;  // told MSG_ENGINE_STARTED with lparam key when done
    long key;
    int result = -1;  // what CEngineChannel::Start returned (-1 while not done)
    bool done = false;
    bool running = false;  // a starter thread has it
  };

  CEngineStarter() = default;
  // Stops the threads; the starts still queued are not made.
  ~CEngineStarter();

  CEngineStarter(const CEngineStarter&) = delete;
  CEngineStarter& operator=(const CEngineStarter&) = delete;

  // Starts count threads (name: their name in the process's thread list),
  // each taking the next start. False when none could be started.
  bool Start(const char* name, int count);

  // Queues the start of channel's engine on voice; null when it cannot be
  // queued (no thread, no memory): the caller starts the engine itself.
  std::shared_ptr<Job> Post(CEngineChannel* channel, const char* voice, CMsgTarget* target, long key);
  // True once the job's start is done (its result is then final).
  bool Done(const std::shared_ptr<Job>& job);
  // After this the job is neither queued nor running: a queued job is
  // dropped (not done), a running one is waited for.
  void Withdraw(const std::shared_ptr<Job>& job);

 private:
  void Run();

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<std::shared_ptr<Job>> m_queue;
  bool m_stop = false;
  std::vector<std::thread> m_threads;
};
