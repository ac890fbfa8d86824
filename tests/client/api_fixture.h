// Shared fixture of the function API tests: a private configuration
// directory, a fake server, and the application side (context, dispatcher,
// callbacks that record what they receive).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/paths.h"
#include "client/kvxapi.h"
#include "fake_server.h"
#include "tests/bench/temp_dir.h"

struct AppEvent {
  enum Kind { Data, Started, Done } kind;
  unsigned size;
  uint32_t record_size;
  intptr_t tag;
  std::vector<unsigned char> bytes;
  const unsigned char* where;
};

// What the application sees through its callbacks.
struct AppRecorder {
  std::vector<AppEvent> events;
  HCHANNEL channel = nullptr;
  // Runs inside the data callback (once per audio block).
  std::function<void(AppRecorder&, _KVX_SOUND_DATA*)> on_data;
  // Runs inside the event callback, after the event was recorded.
  std::function<void(AppRecorder&, AppEvent::Kind)> on_event;

  size_t count(AppEvent::Kind kind) const {
    size_t n = 0;
    for (const auto& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }

  static int Data(const unsigned char* data, unsigned int size, _KVX_SOUND_DATA* sound, void* user) {
    auto* self = static_cast<AppRecorder*>(user);
    self->events.push_back({AppEvent::Data, size, 0, 0, {data, data + size}, data});
    if (self->on_data) self->on_data(*self, sound);
    return 0;
  }

  static int Event(unsigned int event, unsigned int size, _KVX_EVENT_DATA* data, void* user) {
    auto* self = static_cast<AppRecorder*>(user);
    const AppEvent::Kind kind = event == KVX_EVID_TEXT_STARTED ? AppEvent::Started : AppEvent::Done;
    self->events.push_back({kind, size, data != nullptr ? data->Size : 0,
                            data != nullptr ? reinterpret_cast<intptr_t>(data->Tag) : -1, {}, nullptr});
    if (self->on_event) self->on_event(*self, kind);
    return 0;
  }

  _KVX_EXEC_DATA exec() {
    _KVX_EXEC_DATA data{};
    data.SpeechData = Data;
    data.SpeechEvent = Event;
    data.User = this;
    return data;
  }
};

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv(kvx::kConfDirEnv, conf_dir_.path().c_str(), 1);
    WriteConf("");
  }

  void TearDown() override {
    if (channel_ != nullptr) kvxUnlockChannel(channel_);
    if (server_ != nullptr) {
      kvxCloseChannel(server_, 0);
      kvxCloseChannel(server_, 1);
    }
    if (dispatcher_ != nullptr) {
      EXPECT_EQ(kvxDeleteDispatcher(dispatcher_), 0);
    }
    if (server_ != nullptr) {
      EXPECT_EQ(kvxReleaseServerContext(server_), 0);
    }
    fake_.reset();
    unsetenv(kvx::kConfDirEnv);
  }

  void WriteConf(const std::string& text) { conf_dir_.write("kvxapi.conf", text); }

  // A fake server, a context on it and a dispatcher.
  void Connect(FakeScript script = {}) {
    fake_ = std::make_unique<FakeServer>(std::move(script));
    ASSERT_EQ(kvxCreateServerContext(2, fake_->port(), "127.0.0.1", &server_), 0);
    ASSERT_EQ(kvxCreateDispatcher(&dispatcher_), 0);
  }

  // Connect, then open and lock a channel on the voice.
  void OpenChannel(FakeScript script = {}, const char* voice = "mirabel08s") {
    Connect(std::move(script));
    unsigned long id = 99;
    ASSERT_EQ(kvxInitChannel(server_, voice, 0, 0, dispatcher_, &id), 0);
    ASSERT_EQ(id, 0u);
    ASSERT_EQ(kvxLockChannel(server_, id, dispatcher_, &channel_), 0);
    app_.channel = channel_;
  }

  kvx::test::TempDir conf_dir_;  // the configuration directory
  std::unique_ptr<FakeServer> fake_;
  HSERVER server_ = nullptr;
  HDISPATCH dispatcher_ = nullptr;
  HCHANNEL channel_ = nullptr;
  AppRecorder app_;
};
