// A front-end chain for the module tests (see front_chain.h).
#include "tests/front/predoc/front_chain.h"

#include "global/appl/sycentry.h"
#include "global/syc/sycengine.h"

namespace front_test {

// Drives one engine instance through a scripted run. Init writes the channel description and
// starts the engine, Run feeds the script, closes the engine and returns the recorded items, and
// Task and Interrupt reach a module between the two. The script and the recorded items are shared
// outside the object and cleared here, so two chains must not be in use at once.
FrontChain::FrontChain(std::string modules, std::string voice, std::string options, std::vector<std::string> args)
    : modules_(std::move(modules)), voice_(std::move(voice)), options_(std::move(options)), args_(std::move(args)) {
  dir_.write("voix.dsc", kVoiceTable);
  road::feed_script().clear();
  road::recorded_items().clear();
}

// Closes an engine that was initialised but never run.
FrontChain::~FrontChain() {
  if (engine_ != nullptr) {
    SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &engine_, nullptr, road::road_registry(),
                        road::road_registry_rows());
  }
}

bool FrontChain::Init() {
  std::string channels = "PROCES front\nIN\nmdl kvxfeed " + modules_ + "\nvox " + voice_ + "\n";
  if (!options_.empty()) channels += "prm " + options_ + "\n";
  channels += "SYN\nmdl kvxrec\nOUT\nmdl null\ni/o null\n";
  std::vector<std::string> words = {"engine", "-v", dir_.file("voix.dsc"), "-c", dir_.write("canaux.dsc", channels),
                                    "-e", dir_.file("engine.log")};
  words.insert(words.end(), args_.begin(), args_.end());
  args_ = std::move(words);
  argv_.clear();
  // argv_ points into the strings of args_, so args_ must be complete before this loop and stay
  // unchanged while the engine may read the arguments.
  for (std::string& a : args_) argv_.push_back(a.data());
  argv_.push_back(nullptr);
  return SycMainWithRegistry(static_cast<int>(args_.size()), argv_.data(), SYC_MAIN_INIT, &engine_, nullptr,
                             road::road_registry(), road::road_registry_rows()) == 0;
}

std::vector<std::string> FrontChain::Run(const Script& script) {
  road::feed_script() = script;
  SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine_, nullptr, road::road_registry(),
                      road::road_registry_rows());
  return road::recorded_items();
}

// Task 0 is the feeder, so position 0 means tasks[1]. Null before Init or past the last module.
SycTask* FrontChain::Task(int position) const {
  SycChannel* channel = engine_ != nullptr ? engine_->sets[SYC_SET_IN].channel : nullptr;
  return channel != nullptr && position + 1 < channel->task_count ? channel->tasks[position + 1] : nullptr;
}

// Returns -1 without calling anything when there is no such task.
int FrontChain::Interrupt(int position, int code, void* argument) const {
  SycTask* task = Task(position);
  return task != nullptr ? task->module->intr(task, code, argument) : -1;
}

std::vector<std::string> Named(const std::vector<std::string>& items, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& item : items) {
    if (item.rfind(prefix, 0) == 0) out.push_back(item);
  }
  return out;
}

std::vector<std::string> Texts(const std::vector<std::string>& items, const std::string& kind) {
  std::vector<std::string> out;
  for (const std::string& item : Named(items, kind + " ")) {
    const size_t open = item.find('{');
    const size_t close = item.rfind('}');
    // Searching for the last closing brace keeps braces within a text: "{a}b}" gives "a}b". An
    // item without braces adds an empty string, so results stay in step with the items.
    out.push_back(open != std::string::npos && close > open ? item.substr(open + 1, close - open - 1) : "");
  }
  return out;
}

}  // namespace front_test
