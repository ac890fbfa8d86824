// A notification sink for tests: records every frame the engine side sends
// and answers the flow-control questions as a scripted client would.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "client/wireproto.h"
#include "global/engchan/speechnotifysink.h"

namespace road {

inline constexpr uint32_t kRunning = kvx::wire::kFlowRunning << 24;
inline constexpr uint32_t kPaused = kvx::wire::kFlowPaused << 24;

struct Frame {
  uint32_t id = 0;
  intptr_t wparam = 0;
  intptr_t lparam = 0;
  uint32_t kind = 0;           // WPN_DATA: the data kind
  std::vector<uint8_t> data;   // WPN_DATA: the bytes
  bool answered = false;
};

// Records every frame; answers WPN_FREESPACESTATUS with the current client
// word.
class RecordingSink : public CSpeechNotifySink {
 public:
  int Notify(uint32_t id, intptr_t wparam, intptr_t lparam) override { return Record(id, wparam, lparam, nullptr); }
  int NotifyWait(uint32_t id, intptr_t wparam, intptr_t lparam, int, int, int* answer) override {
    return Record(id, wparam, lparam, answer);
  }
  int Connect(uint32_t, int) override { return 1; }
  void SetLineStatus(CAbstractLineStatus*) override {}
  int Disconnect() override { return 1; }
  bool IsConnected() const override { return true; }

  void set_client_word(uint32_t word) {
    std::lock_guard<std::mutex> lock(mutex_);
    word_ = word;
  }
  std::vector<Frame> frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }
  // Frames of one id (and data kind for WPN_DATA).
  std::vector<Frame> frames_of(uint32_t id, uint32_t kind = 0) {
    std::vector<Frame> out;
    for (const Frame& f : frames()) {
      if (f.id == id && (kind == 0 || f.kind == kind)) out.push_back(f);
    }
    return out;
  }
  size_t audio_bytes() {
    size_t n = 0;
    for (const Frame& f : frames_of(WPN_DATA, WPD_AUDIO)) n += f.data.size();
    return n;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
  }

 private:
  int Record(uint32_t id, intptr_t wparam, intptr_t lparam, int* answer) {
    std::lock_guard<std::mutex> lock(mutex_);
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
      *answer = id == WPN_FREESPACESTATUS ? static_cast<int>(word_) : 0;
      f.answered = true;
    }
    frames_.push_back(std::move(f));
    return 1;
  }

  std::mutex mutex_;
  std::vector<Frame> frames_;
  uint32_t word_ = kRunning | 16000;
};

}  // namespace road
