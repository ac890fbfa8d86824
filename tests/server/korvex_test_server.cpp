// A test build of the server program: the same program, with the text
// input module and a pass-through test module in the engine's module
// registry, so that a channel can run an engine that reads the client's
// text from the bridge. Never installed; only the tests start it.
#include <csignal>
#include <cstring>
#include <vector>

#include "front/winin/syc_win.h"
#include "global/engchan/enginechannel.h"
#include "global/modules/modules.h"
#include "global/syc/sykimpl.h"
#include "server/servermain.h"

namespace {

// A text that makes the test module fault, so that tests can watch a channel
// recover from a crash of its engine.
constexpr char kCrashText[] = "CRASH";

bool IsCrashText(const SycItem& item) {
  return item.kind == SYC_TXT && SycItemSize(item) >= static_cast<int>(sizeof kCrashText) - 1 &&
         std::memcmp(SycItemPayload(item), kCrashText, sizeof kCrashText - 1) == 0;
}

// "kvxpass": passes every item on unchanged (and faults on kCrashText).
int PassOpen(SycTask* task, int32_t*, int, char**, SycProcess*) { return SycOpen(task, 16, 0) != nullptr; }

int PassExec(SycTask* task) {
  for (;;) {
    const int verdict = SykGo(task->engine, task);
    if (verdict == SYK_GO_END) return SykEnd(task);
    if (verdict == SYK_GO_PASS) {
      SykPass(task);
      continue;
    }
    SycItem item = SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
    } else if (item.kind == SYC_FIN) {
      SycPutFin(task, SycItemValue(item));
    } else {
      if (item.length != 0) SycKeep(task, &item);
      if (IsCrashText(item)) raise(SIGSEGV);
      SycPut(task, &item);
      if (item.kind == SYC_FLUSH) SykFlushed(task);
    }
  }
}

int PassClose(SycTask* task) {
  SycClose(task);
  return 1;
}

SycModuleDesc PassModule() {
  return syc_module_row("kvxpass 1.0 (test - pass)", nullptr, PassOpen, PassExec, PassClose, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  static std::vector<SycModuleDesc> registry(SycRegistry(), SycRegistry() + SycRegistryRows());
  for (SycModuleDesc& row : registry) {
    if (std::strncmp(row.text, "wininput", 8) == 0) row = wininput_module_desc();
  }
  registry.insert(registry.end() - 1, PassModule());
  CEngineChannel::UseRegistry(registry.data(), static_cast<int>(registry.size()));
  return RunServerProgram(argc, argv);
}
