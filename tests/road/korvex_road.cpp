// A test build of the speech server: the shipped program's code on a
// module registry that also holds the road's test modules, so that a
// channel can run text input, a tone generator and the audio output before
// any synthesiser exists. Never installed, never shipped.
#include "global/engchan/enginechannel.h"
#include "server/servermain.h"
#include "tests/road/road_modules.h"

int main(int argc, char** argv) {
  CEngineChannel::UseRegistry(road::road_registry(), road::road_registry_rows());
  return RunServerProgram(argc, argv);
}
