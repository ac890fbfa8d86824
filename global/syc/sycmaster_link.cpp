// The parts an engine instance reaches outside the framework: the
// per-channel controller and the server bridge. An absent part has a null
// entry; the engine then goes on without it (messages to the controller
// are dropped, no client command arrives, no audio pump runs).
#include "global/syc/sykimpl.h"

const SycEngineLinks* SycEngineLinksDefault() {
  static const SycEngineLinks links = {
      nullptr,  // master_connect
      nullptr,  // master_route
      nullptr,  // master_poll_client
      nullptr,  // master_release
      nullptr,  // service_audio
  };
  return &links;
}
