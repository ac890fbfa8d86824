// A whole engine instance on the road registry for the module tests: a
// temporary folder with a voice table (voices "fr1" and "en2") and the
// test's channel description, a channel bridge whose notification sink
// records what the engine sends, and a private rate-control record.
#pragma once

#include <string>
#include <vector>

#include "global/engchan/channelhost.h"
#include "global/engchan/enginebridge.h"
#include "global/syc/sykimpl.h"
#include "tests/road/rate_scope.h"
#include "tests/road/recording_sink.h"

namespace road {

class RoadEngine {
 public:
  explicit RoadEngine(int capacity = 999);
  ~RoadEngine();
  RoadEngine(const RoadEngine&) = delete;
  RoadEngine& operator=(const RoadEngine&) = delete;

  // Initialises the engine on the channel description text; the log of its
  // messages is Log(). args follow the standard files on the command line.
  bool Init(const std::string& channels, const std::vector<std::string>& args = {});
  // Runs the engine until its input has ended, then closes it.
  void ExecAndClose();

  // As the server side's AddText: the text is pending, the cursor at its
  // start.
  void SetText(const std::string& text);
  // As the server side's Stop: no more text will come.
  void EndInput() { bridge_.stop = 1; }

  SycProcess* engine() const { return engine_; }
  EngineBridge& bridge() { return bridge_; }
  RecordingSink& sink() { return sink_; }
  // The task at a position of a set's channel.
  SycTask* task(int set, int position) const;
  std::string Log() const;

 private:
  RateControlScope rate_;
  EngineBridge bridge_{};
  CChannelHost host_{&bridge_, 0};
  RecordingSink sink_;
  SycProcess* engine_ = nullptr;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace road
