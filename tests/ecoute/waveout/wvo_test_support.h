// Support for the audio output tests: a notification sink that records what
// the engine sends and answers the flow-control questions as a scripted
// client would, a channel bridge with that sink, and a private rate-control
// record keyed on a configuration file of the test's own.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "client/wireproto.h"
#include "global/engchan/enginebridge.h"
#include "global/engchan/engineevent.h"
#include "global/syc/rtshared.h"
#include "global/syc/sykimpl.h"
#include "server/speechnotifysink.h"

namespace wvo_test {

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

// An engine instance that has nothing but its channel's bridge, with a
// recording sink installed.
class BridgeChannel {
 public:
  BridgeChannel() {
    EXPECT_TRUE(BridgeServerInit(&bridge_));
    bridge_.sink = &sink_;
    engine_ = static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess)));
    engine_->bridge = &bridge_;
  }
  ~BridgeChannel() {
    std::free(engine_);
    BridgeServerFree(&bridge_);
  }
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

  SycProcess* engine() { return engine_; }
  EngineBridge& bridge() { return bridge_; }
  RecordingSink& sink() { return sink_; }
  // What the client's WP_WAKEUP does: a new flow-control word and a post.
  void Wakeup(uint32_t word) {
    bridge_.flow_word = static_cast<int32_t>(word);
    EngineEventPost(bridge_.text_event);
  }
  // Lets the next wait for the client return at once.
  void PostTextEvent() { EngineEventPost(bridge_.text_event); }

 private:
  EngineBridge bridge_{};
  RecordingSink sink_;
  SycProcess* engine_;
};

// A configuration directory of the test's own (KORVEX_CONF_DIR) whose
// korvex.conf keys a private rate-control record; the record is attached
// for the life of the object and removed afterwards.
class RateControlScope {
 public:
  explicit RateControlScope(int capacity) {
    dir_ = std::filesystem::temp_directory_path() / ("kvx-wvo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    setenv("KORVEX_CONF_DIR", dir_.c_str(), 1);
    SetCapacity(capacity);
    rt_attach();
  }
  ~RateControlScope() {
    rt_detach();
    unsetenv("KORVEX_CONF_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  RateControlScope(const RateControlScope&) = delete;
  RateControlScope& operator=(const RateControlScope&) = delete;

  // Rewrites the file in place (same inode, so the record's key stays).
  void SetCapacity(int capacity) {
    std::ofstream conf(dir_ / "korvex.conf", std::ios::trunc);
    conf << "[SERVER]\nCapacity=" << capacity << "\n";
  }

 private:
  std::filesystem::path dir_;
};

inline std::vector<int16_t> tone(size_t samples) {
  std::vector<int16_t> s(samples);
  for (size_t i = 0; i < samples; ++i) s[i] = static_cast<int16_t>((i % 40) * 800 - 16000);
  return s;
}

// Reads the 12-byte event record of a kind-3 data frame.
struct EventRecord {
  uint32_t type, value, position;
};
inline EventRecord event_of(const Frame& f) {
  return EventRecord{kvx::get_le32(f.data.data()), kvx::get_le32(f.data.data() + 4),
                     kvx::get_le32(f.data.data() + 8)};
}

}  // namespace wvo_test
