// Support for the audio output tests: a channel bridge with a recording
// sink, test tones and the event records of data frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "base/byteio.h"
#include "global/engchan/enginebridge.h"
#include "global/engchan/engineevent.h"
#include "global/syc/sykimpl.h"
#include "tests/bench/rate_scope.h"
#include "tests/bench/recording_sink.h"

namespace audio_test {

using kvx::test::Frame;
using kvx::test::kPaused;
using kvx::test::kRunning;
using kvx::test::RateControlScope;
using kvx::test::RecordingSink;

// A channel's bridge with a recording sink installed.
class BridgeChannel {
 public:
  BridgeChannel() {
    EXPECT_TRUE(BridgeServerInit(&bridge_));
    bridge_.sink = &sink_;
  }
  ~BridgeChannel() { BridgeServerFree(&bridge_); }
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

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
};

inline std::vector<int16_t> tone(size_t samples) {
  std::vector<int16_t> s(samples);
  for (size_t i = 0; i < samples; ++i) s[i] = static_cast<int16_t>((i % 40) * 800 - 16000);
  return s;
}

// The 12-byte event record of a kind-3 data frame.
struct EventRecord {
  uint32_t type, value, position;
};
inline EventRecord event_of(const Frame& f) {
  return EventRecord{kvx::get_le32(f.data.data()), kvx::get_le32(f.data.data() + 4),
                     kvx::get_le32(f.data.data() + 8)};
}

}  // namespace audio_test
