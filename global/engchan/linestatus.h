// The per-connection line of the server's status display, as the engine
// channel and the notification connection see it. The server implements
// it; nothing here names the server's own classes.
//
// The engine thread writes states and byte counts; the server's main
// thread reads them when it draws. States: 0 Initializing, 1 Ready, 2 Speaking, 3 Error,
// 4 Ending, 5 Ended (any other value is taken as 3).
#pragma once

class CAbstractLineStatus {
 public:
  enum State {
    kInitializing = 0,
    kReady = 1,
    kSpeaking = 2,
    kError = 3,
    kEnding = 4,
    kEnded = 5,
  };

  virtual ~CAbstractLineStatus() = default;

  virtual void SetLineNumber(int number) = 0;
  virtual int GetLineNumber() const = 0;
  // Byte count of the notification frames sent for the line.
  virtual void SetByteCount(int count) = 0;
  virtual void AddBytes(int count) = 0;
  virtual const char* GetVoiceName() const = 0;
  // Stores the voice identifier (at most 149 characters) and looks its mode
  // up to learn the line's real-time byte rate.
  virtual void SetVoiceName(const char* name) = 0;
  // Stores the state (and tells whoever owns the line).
  virtual void SetState(int state) = 0;
  virtual const char* GetStateText() const = 0;
  virtual const char* GetClientName() const = 0;
  virtual const char* GetNetStatusText() const = 0;
  // Computes the output rate (restarting the measure window) and returns it
  // as text.
  virtual const char* GetRateText() = 0;
  virtual int GetModeIndex() const = 0;
};
