// A notification sink for tests: records every frame the engine side sends
// and answers the flow-control questions as a scripted client would.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "client/wireproto.h"
#include "global/engchan/speechnotifysink.h"

namespace kvx::test {

inline constexpr uint32_t kRunning = kvx::wire::kFlowRunning << 24;
inline constexpr uint32_t kPaused = kvx::wire::kFlowPaused << 24;

// A notification's id and its two words.
struct Notification {
  uint32_t id;
  intptr_t wparam;
  intptr_t lparam;
  bool operator==(const Notification&) const = default;
};

// One frame as sent.
struct Frame {
  uint32_t id = 0;
  intptr_t wparam = 0;
  intptr_t lparam = 0;
  uint32_t kind = 0;          // WPN_DATA: the data kind
  std::vector<uint8_t> data;  // WPN_DATA: the bytes
  bool answered = false;
};

// Records every frame; answers WPN_FREESPACESTATUS with the current client
// word (running, 16000 bytes free unless set), other questions with 0.
class RecordingSink : public CSpeechNotifySink {
 public:
  int Notify(uint32_t id, intptr_t wparam, intptr_t lparam) override { return Record(id, wparam, lparam, nullptr); }
  int NotifyWait(uint32_t id, intptr_t wparam, intptr_t lparam, int, int, int* answer) override {
    return Record(id, wparam, lparam, answer);
  }
  int Connect(uint32_t, int) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_connects;
    m_connected = true;
    return 1;
  }
  void SetLineStatus(CAbstractLineStatus*) override {}
  int Disconnect() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool was = m_connected;
    m_connected = false;
    return was ? 1 : 0;
  }
  bool IsConnected() const override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connected;
  }

  void set_client_word(uint32_t word) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_word = word;
  }
  std::vector<Frame> frames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
  }
  // Frames of one id (and data kind for WPN_DATA).
  std::vector<Frame> frames_of(uint32_t id, uint32_t kind = 0) const {
    std::vector<Frame> out;
    for (const Frame& f : frames()) {
      if (f.id == id && (kind == 0 || f.kind == kind)) out.push_back(f);
    }
    return out;
  }
  // The id and words of every frame.
  std::vector<Notification> Sent() const {
    std::vector<Notification> out;
    for (const Frame& f : frames()) out.push_back({f.id, f.wparam, f.lparam});
    return out;
  }
  size_t audio_bytes() const {
    size_t n = 0;
    for (const Frame& f : frames_of(WPN_DATA, WPD_AUDIO)) n += f.data.size();
    return n;
  }
  int Connects() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connects;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.clear();
  }
  // Waits until a notification equal to n was sent (false after the time-out).
  bool WaitFor(const Notification& n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
      for (const Frame& f : m_frames) {
        if (Notification{f.id, f.wparam, f.lparam} == n) return true;
      }
      return false;
    });
  }

 private:
  int Record(uint32_t id, intptr_t wparam, intptr_t lparam, int* answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Frame f;
    f.id = id;
    f.wparam = wparam;
    f.lparam = lparam;
    if (id == WPN_DATA && lparam != 0) {
      const auto* d = reinterpret_cast<const SpeechNotifyData*>(lparam);
      f.kind = d->kind;
      const auto* bytes = static_cast<const uint8_t*>(d->data);
      f.data.assign(bytes, bytes + d->length);
    }
    if (answer != nullptr) {
      *answer = id == WPN_FREESPACESTATUS ? static_cast<int>(m_word) : 0;
      f.answered = true;
    }
    m_frames.push_back(std::move(f));
    m_changed.notify_all();
    return 1;
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Frame> m_frames;
  uint32_t m_word = kRunning | 16000;
  int m_connects = 0;
  bool m_connected = false;
};

}  // namespace kvx::test
