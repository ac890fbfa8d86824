// Told once the reply of a request sent without reading it can be read
// (CWireLink::WatchReply).
#pragma once

class CReplyListener {
 public:
  virtual void OnReplyReady() = 0;

 protected:
  ~CReplyListener() = default;
};
