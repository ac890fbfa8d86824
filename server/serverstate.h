// What a client connection needs to know of the server to answer requests.
// The server object implements it; tests may give their own.
#pragma once

#include <vector>

#include "client/wirerecords.h"

class CEngineChannel;
class CEngineStarter;
class CFrameDeadlines;
class CModeEnum;
class CRequestBudget;

class CServerState {
 public:
  // A soft exit is in progress: no new channel is accepted.
  virtual bool ShuttingDown() const = 0;
  // The shared rate mode read at start.
  virtual int RateMode() const = 0;
  // The pacing capacity setting.
  virtual int Capacity() const = 0;
  // The mode enumerator (may be null).
  virtual const CModeEnum* Modes() const = 0;
  // The server information record of WP_GETSERVERINFO.
  virtual _GET_SRVINFO_DATA ServerInfo() = 0;
  // The budget of bytes in unfinished request frames (null: none).
  virtual CRequestBudget* RequestBudget() { return nullptr; }
  // The deadlines of unfinished request frames (null: frames have none).
  virtual CFrameDeadlines* FrameDeadlines() { return nullptr; }
  // Channels given text whose engines are woken once the replies of the
  // current pass went out (null: an engine is woken with its text).
  virtual std::vector<CEngineChannel*>* EngineWakes() { return nullptr; }
  // Starts engines off the connection's thread (null: an open starts its
  // engine itself).
  virtual CEngineStarter* EngineStarter() { return nullptr; }

 protected:
  ~CServerState() = default;
};
