// sycrun: runs one engine instance on its command line (init, exec,
// close), so that a chain of modules can turn an item file into another
// without the speech server, for tests and for debugging the engine.
//
//   sycrun -c canaux.dsc -v voix.dsc -p name -i in.txt -o out.items -e -
//
// The command line is the engine's own (process options, then -m and the
// modules' arguments). The exit status is 1 when the engine could not
// start, else 0.
#include "global/modules/modules.h"

int main(int argc, char** argv) {
  SycProcess* engine = nullptr;
  if (SycMain(argc, argv, SYC_MAIN_INIT, &engine, nullptr) != 0) return 1;
  SycMain(argc, argv, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine, nullptr);
  return 0;
}
