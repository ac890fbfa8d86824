// Test modules and a runner for whole engine instances: a registry of
// small modules that read, transform and write items, record what the
// framework asks of them, and can be told to refuse or to misbehave.
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "global/appl/appl.h"
#include "global/appl/sycentry.h"
#include "global/syc/sycengine.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {

// What the framework asked of the test modules, in order.
inline std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

struct FakeBehaviour {
  bool fail_init = false;
  bool fail_open = false;
  int roles = 0;
  int exec_status = 0;  // returned at once by exec when not 0
  int open_item = 0;    // when not 0, open writes SYC_SIL with this value
  int intr_result = 1;
  bool edit_param = false;                   // PARAM: write 99 into the record's value
  std::function<void(SycTask*)> on_turn;     // called at the start of every turn
  std::function<void(SycTask*, SycItem*)> on_item;
  std::vector<std::string> open_args;        // filled by open
  std::vector<std::string> init_args;        // filled by init_gbl
  int turns = 0;
};

inline constexpr int kFakeCount = 6;
inline const char* const kFakeTexts[kFakeCount] = {
    "src", "upper   1.0   01/01/26 (test - upper case)", "sink", "failinit", "failopen", "parrot",
};

inline FakeBehaviour& behaviour(int n) {
  static FakeBehaviour table[kFakeCount];
  return table[n];
}

inline void reset_fakes() {
  events().clear();
  for (int n = 0; n < kFakeCount; ++n) behaviour(n) = FakeBehaviour{};
  behaviour(3).fail_init = true;
  behaviour(4).fail_open = true;
}

inline std::string fake_name(int n) {
  std::string text = kFakeTexts[n];
  return text.substr(0, text.find(' '));
}

template <int N>
struct Fake {
  static int init_gbl(int32_t*, int argc, char** argv, SycProcess*) {
    events().push_back("init_gbl " + fake_name(N));
    behaviour(N).init_args.assign(argv, argv + argc);
    return behaviour(N).fail_init ? 0 : 1;
  }
  static int open(SycTask* task, int32_t*, int argc, char** argv, SycProcess*) {
    events().push_back("open " + fake_name(N));
    behaviour(N).open_args.assign(argv, argv + argc);
    if (behaviour(N).fail_open) return 0;
    if (SycOpen(task, 16, behaviour(N).roles) == nullptr) return 0;
    if (behaviour(N).open_item != 0) {
      SycItem item = SycItemMake(SYC_SIL, behaviour(N).open_item);
      if (SycPut(task, &item) < 0) return 0;
    }
    return 1;
  }
  static int exec(SycTask* task) {
    FakeBehaviour& b = behaviour(N);
    ++b.turns;
    if (b.on_turn) b.on_turn(task);
    if (b.exec_status != 0) return b.exec_status;
    return syc::RunTurn(task, "tests/global/syc/fake", [task, &b] {
      SycItem item = SycGet(task);
      if (item.kind == SYC_NULL) {
        SykStarved(task);
      } else if (item.kind == SYC_FIN) {
        SycPutFin(task, SycItemValue(item));
      } else {
        if (item.length != 0) SycKeep(task, &item);
        if (N == 1 && item.kind == SYC_TXT) {
          for (int i = 0; i < SycItemSize(item); ++i) {
            SycItemPayload(item)[i] = static_cast<uint8_t>(std::toupper(SycItemPayload(item)[i]));
          }
        }
        if (b.on_item) b.on_item(task, &item);
        SycPut(task, &item);
        if (item.kind == SYC_FLUSH) SykFlushed(task);
      }
    });
  }
  static int close(SycTask* task) {
    events().push_back("close " + fake_name(N));
    SycClose(task);
    return 1;
  }
  static int close_gbl() {
    events().push_back("close_gbl " + fake_name(N));
    return 1;
  }
  static int intr(SycTask*, int code, void* argument) {
    events().push_back("intr " + fake_name(N) + " " + std::to_string(code));
    if (code == SYC_INT_PARAM && behaviour(N).edit_param) {
      auto* record = static_cast<uint8_t*>(argument);
      record[2] = 99;
      record[3] = 0;
    }
    return behaviour(N).intr_result;
  }
  static SycModuleDesc row() {
    return syc_module_row(kFakeTexts[N], init_gbl, open, exec, close, close_gbl, intr);
  }
};

inline const SycModuleDesc* fake_registry() {
  static const SycModuleDesc rows[] = {Fake<0>::row(), Fake<1>::row(), Fake<2>::row(), Fake<3>::row(),
                                       Fake<4>::row(), Fake<5>::row(), syc_null_module()};
  return rows;
}
inline constexpr int kFakeRows = kFakeCount + 1;

// A directory with a voice table and a channel description, and an engine
// run on it with the test registry.
class EngineRun {
 public:
  EngineRun() {
    write("voix.dsc", "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
                      "en2 en - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
    ::setenv("KORVEX_DATA_ROOT", dir_.c_str(), 1);
    reset_fakes();
  }
  ~EngineRun() {
    if (engine_ != nullptr) close();
  }
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Runs SycMain with the given flags on "engine" + args (the voice table
  // and the channel description of the directory unless args name others).
  int run(const std::vector<std::string>& args, int flags, bool standard_files = true) {
    args_.clear();
    args_.push_back("engine");
    if (standard_files) {
      args_.push_back("-v");
      args_.push_back(path("voix.dsc"));
      args_.push_back("-c");
      args_.push_back(path("canaux.dsc"));
    }
    args_.insert(args_.end(), args.begin(), args.end());
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    return enter(static_cast<int>(args_.size()), argv_.data(), flags);
  }
  int exec_and_close() { return enter(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE); }
  int close() { return enter(0, nullptr, SYC_MAIN_CLOSE); }
  SycProcess* engine() const { return engine_; }

 private:
  // The engine entry on this run's engine with the test registry.
  int enter(int argc, char** argv, int flags) {
    return SycMainWithRegistry(argc, argv, flags, &engine_, nullptr, fake_registry(), kFakeRows);
  }
  TempDir tmp_;
  std::filesystem::path dir_ = tmp_.path();
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  SycProcess* engine_ = nullptr;
};

}  // namespace kvx::test
