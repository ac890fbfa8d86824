// The built-in module registry, one row per line of modules.def.
#include "global/modules/modules.h"

#include <iterator>

#include "global/appl/appl.h"

// Every module's row function, declared from the list.
#define SYC_MODULE(row) SycModuleDesc row();
#define SYC_ABSENT(text)
#include "global/modules/modules.def"
#undef SYC_MODULE
#undef SYC_ABSENT

namespace {

const SycModuleDesc* build_registry(int* rows) {
  static const SycModuleDesc registry[] = {
#define SYC_MODULE(row) row(),
#define SYC_ABSENT(text) syc_absent_module(text),
#include "global/modules/modules.def"
#undef SYC_MODULE
#undef SYC_ABSENT
      syc_null_module(),
  };
  *rows = static_cast<int>(std::size(registry));
  return registry;
}

}  // namespace

const SycModuleDesc* SycRegistry() {
  int rows;
  return build_registry(&rows);
}

int SycRegistryRows() {
  int rows;
  build_registry(&rows);
  return rows;
}

int SycMain(int argc, char** argv, int flags, SycProcess** engine, SycHost* host) {
  return SycMainWithRegistry(argc, argv, flags, engine, host, SycRegistry(), SycRegistryRows());
}
