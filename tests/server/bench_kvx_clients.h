// The client side of many channels through the client library, as an
// application drives it: a few threads, each with a server context and a
// dispatcher of its own (a context holds at most 2048 channels), open their
// share of the channels one after another, start each as soon as it is
// open and say its first text, and say the next text from the text-done
// event. An open waits for the server's start acknowledgement by pumping the
// thread's dispatcher, so the channels already open go on speaking
// meanwhile, as they do in an application that opens channels on demand.
//
// What a channel sees goes to ChannelEvents: OnSaid just before
// kvxAddText, OnReplied when it returned (the library sends the text at
// once from there, waiting for the server's replies to its status and
// text requests), OnAudio for every audio block as the data callback gets
// it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "bench_channel_pump.h"
#include "client/kvxapi.h"

namespace server_bench {

class KvxClientThread {
 public:
  // ids: the channels this thread opens, as ChannelEvents knows them.
  KvxClientThread(int port, std::string voice, std::vector<size_t> ids, std::string text, ChannelEvents* events)
      : m_port(port), m_voice(std::move(voice)), m_text(std::move(text)), m_events(events) {
    for (size_t id : ids) m_channels.push_back(Channel{this, id});
  }
  KvxClientThread(const KvxClientThread&) = delete;
  KvxClientThread& operator=(const KvxClientThread&) = delete;

  // Opens the channels (each speaks as soon as it is open), then serves
  // them until stop is set, and closes them. opened counts the channels
  // open and failed the ones that could not be.
  void Run(const std::atomic<bool>& stop, std::atomic<int>* opened, std::atomic<int>* failed) {
    HSERVER server = nullptr;
    HDISPATCH dispatcher = nullptr;
    if (kvxCreateServerContext(2, m_port, "127.0.0.1", &server) != 0 || kvxCreateDispatcher(&dispatcher) != 0) {
      *failed += static_cast<int>(m_channels.size());
      if (server != nullptr) kvxReleaseServerContext(server);
      return;
    }
    for (Channel& c : m_channels) {
      if (stop.load()) break;
      if (Open(server, dispatcher, c)) {
        ++*opened;
        Say(c);
      } else {
        c.lost = true;
        m_events->OnLost(c.id);
        ++*failed;
      }
    }
    while (!stop.load()) kvxGetandProcess(dispatcher, 100);
    for (Channel& c : m_channels) {
      if (c.handle == nullptr) continue;
      kvxUnlockChannel(c.handle);
      kvxCloseChannel(server, c.slot);
    }
    kvxDeleteDispatcher(dispatcher);
    kvxReleaseServerContext(server);
  }

 private:
  struct Channel {
    KvxClientThread* owner;
    size_t id;
    HCHANNEL handle = nullptr;
    unsigned long slot = 0;
    bool lost = false;
  };

  bool Open(HSERVER server, HDISPATCH dispatcher, Channel& c) {
    if (kvxInitChannel(server, m_voice.c_str(), 0, 0, dispatcher, &c.slot) != 0) return false;
    if (kvxLockChannel(server, c.slot, dispatcher, &c.handle) != 0) {
      kvxCloseChannel(server, c.slot);
      c.handle = nullptr;
      return false;
    }
    _KVX_EXEC_DATA exec{};
    exec.SpeechData = &KvxClientThread::OnData;
    exec.SpeechEvent = &KvxClientThread::OnEvent;
    exec.User = &c;
    return kvxStartChannel(c.handle, &exec) >= 0;
  }

  void Say(Channel& c) {
    if (c.lost) return;
    m_events->OnSaid(c.id, Clock::now());
    if (kvxAddText(c.handle, m_text.c_str(), nullptr) != 0) {
      c.lost = true;
      m_events->OnLost(c.id);
      return;
    }
    m_events->OnReplied(c.id, Clock::now());
  }

  static int OnData(const unsigned char* data, unsigned int size, _KVX_SOUND_DATA*, void* user) {
    auto* c = static_cast<Channel*>(user);
    c->owner->m_events->OnAudio(c->id, size, Clock::now(), data);
    return 0;
  }

  static int OnEvent(unsigned int event, unsigned int, _KVX_EVENT_DATA*, void* user) {
    auto* c = static_cast<Channel*>(user);
    if (event == KVX_EVID_TEXT_DONE) c->owner->Say(*c);
    return 0;
  }

  int m_port;
  std::string m_voice;
  std::string m_text;
  ChannelEvents* m_events;
  std::vector<Channel> m_channels;
};

}  // namespace server_bench
