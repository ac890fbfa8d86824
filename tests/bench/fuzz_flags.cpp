// The fuzz programs' own defaults for libFuzzer's flags, put before the
// command line's (libFuzzer reads them after this hook, the last of a flag
// winning), so that a flag given on the command line overrides them.
//
// -entropic_feature_frequency_threshold=0: libFuzzer keeps every feature
// seen fewer times than the threshold (255 by default) in its list of rare
// features and searches that list for each feature an input touches. A
// chain target's input touches tens of thousands of features and a grown
// corpus has thousands of rare ones: that search took three quarters of
// the time of the whole-chain targets. At 0 the list keeps libFuzzer's 100
// rarest features and the entropic schedule still steers by them.
#include <vector>

namespace {

char kRareFeatures[] = "-entropic_feature_frequency_threshold=0";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), kRareFeatures);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
  return 0;
}
