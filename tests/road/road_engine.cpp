// A whole engine instance on the road registry (see road_engine.h).
#include "tests/road/road_engine.h"

#include <cstdlib>
#include <cstring>

#include "global/appl/sycentry.h"
#include "global/engchan/serverconf.h"
#include "global/syc/sycengine.h"
#include "tests/road/road_modules.h"

namespace road {

RoadEngine::RoadEngine(int capacity) : rate_(capacity) {
  // The voice table goes into the directory of rate_, which the initialiser list has already
  // built; Init names the same file after -v.
  rate_.dir().write("voix.dsc",
                    "fr1 fr - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"
                    "en2 en - M 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n");
  BridgeServerInit(&bridge_);
  bridge_.sink = &sink_;
  // The script and the recorded items live outside this object, so leftovers of an earlier engine
  // are dropped here. A test must fill the script after constructing the engine, not before.
  feed_script().clear();
  recorded_items().clear();
}

RoadEngine::~RoadEngine() {
  // A null engine_ has nothing to close. The close comes before the bridge is freed and while
  // host_, which it is handed, still exists.
  if (engine_ != nullptr) {
    SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &engine_, &host_, road_registry(), road_registry_rows());
  }
  BridgeServerFree(&bridge_);
}

bool RoadEngine::Init(const std::string& channels, const std::vector<std::string>& args) {
  const kvx::test::TempDir& dir = rate_.dir();
  args_ = {"engine", "-v", dir.file("voix.dsc"), "-c", dir.write("canaux.dsc", channels),
           "-e", dir.file("engine.log")};
  args_.insert(args_.end(), args.begin(), args.end());
  argv_.clear();
  // argv_ points into the strings of args_, so it is filled only after the last insert, which may
  // move them. The closing null is not counted: two extra arguments give an argc of 9.
  for (std::string& a : args_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  host_.SetCapacity(kvx::server_capacity());
  return SycMainWithRegistry(static_cast<int>(args_.size()), argv_.data(), SYC_MAIN_INIT, &engine_, &host_,
                             road_registry(), road_registry_rows()) == 0;
}

void RoadEngine::ExecAndClose() {
  SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine_, &host_, road_registry(),
                      road_registry_rows());
}

void RoadEngine::SetText(const std::string& text) {
  // The bridge's text is a malloc block, released with free before it is replaced. The copy
  // includes the ending NUL, and the cursor must be reset because it pointed into the old block.
  std::free(bridge_.text);
  bridge_.text = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(bridge_.text, text.c_str(), text.size() + 1);
  bridge_.text_cursor = bridge_.text;
}

SycTask* RoadEngine::task(int set, int position) const {
  if (engine_ == nullptr || engine_->sets[set].channel == nullptr) return nullptr;
  SycChannel* channel = engine_->sets[set].channel;
  // A position at or past task_count gives null; set and a negative position are not checked, so
  // the caller must pass valid ones.
  return position < channel->task_count ? channel->tasks[position] : nullptr;
}

std::string RoadEngine::Log() const { return rate_.dir().read("engine.log"); }

}  // namespace road
