// The engine entry with the per-channel controller (see sycentry.h).
#include "global/appl/sycentry.h"

#include "global/appl/sycmaster.h"

namespace {

const SycEngineLinks kControllerLinks = {
    master_connect,      // master_connect
    master_route,        // master_route
    master_poll_client,  // master_poll_client
    master_release,      // master_release
};

}  // namespace

int SycMainWithRegistry(int argc, char** argv, int flags, SycProcess** engine, SycHost* host,
                        const SycModuleDesc* registry, int rows) {
  return SycMainWithLinks(argc, argv, flags, engine, host, registry, rows, &kControllerLinks);
}
