// The engine's links to the parts that live outside the framework: the
// per-channel controller and the server bridge's audio pump.
#include "global/appl/sycmaster.h"
#include "global/engchan/enginebridge.h"

const SycEngineLinks* SycEngineLinksDefault() {
  static constexpr SycEngineLinks kLinks = {
      master_connect, master_route, master_poll_client, master_release, BridgeServiceAudio,
  };
  return &kLinks;
}
