// The parts an engine instance reaches outside the framework: the
// per-channel controller and the server bridge's audio pump. Tests may give
// an engine other links after init; a null entry means the part is absent
// (messages to the controller are dropped, no client command arrives, no
// audio pump runs, and exec ends once no channel is left to run).
#include "global/appl/sycmaster.h"
#include "global/engchan/enginebridge.h"
#include "global/syc/sykimpl.h"

const SycEngineLinks* SycEngineLinksDefault() {
  static const SycEngineLinks links = {
      master_connect,      // master_connect
      master_route,        // master_route
      master_poll_client,  // master_poll_client
      master_release,      // master_release
      BridgeServiceAudio,  // service_audio
  };
  return &links;
}
