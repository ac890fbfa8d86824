// The speech server on the bench's registry: the shipped program's code
// with the bench's test modules beside every module of the engine, so that
// a channel can run text input, a tone generator or a pass-through module
// and the audio output before any synthesiser exists. Never installed,
// never shipped.
#include "global/engchan/enginechannel.h"
#include "server/servermain.h"
#include "tests/bench/bench_modules.h"

int main(int argc, char** argv) {
  CEngineChannel::UseRegistry(kvx::test::bench_registry(), kvx::test::bench_registry_rows());
  return RunServerProgram(argc, argv);
}
