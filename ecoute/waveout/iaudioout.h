// The audio destination object of a channel's audio output module, as the
// engine bridge sees it.
//
// The audio output module creates one object per channel and registers it in
// the channel's bridge; the scheduler step then lets it run one output pass
// through the bridge at every step.
#pragma once

class IAudioOut {
 public:
  virtual ~IAudioOut() = default;

  // One output pass: sends as much of the queued audio as the client has
  // room for (paced against real time) and reports a finished text. May
  // wait for the client's answer and for pacing. Returns a status word of
  // the implementation (0 when nothing went wrong).
  virtual int IADPump() = 0;
};
