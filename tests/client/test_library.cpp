// The shared library exports the C functions of the API and nothing else:
// no main, no callbacks of the sample client, no C++ classes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "client/kvxapi.h"

namespace {

TEST(Library, ExportsTheApiOnly) {
  const std::string path = std::string(KVX_BINARY_DIR) + "/client/libkorvex.so";
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"kvxCreateServerContext", "kvxReleaseServerContext", "kvxInitChannel", "kvxAddText",
                           "kvxExecChannel", "kvxStartChannel", "kvxGetandProcess", "kvxSwitchVoice", "isValid"}) {
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  }
  for (const char* name : {"main", "CallBackSpeechData", "CallBackSpeechEvent", "keepProcessing",
                           "_ZN10CWireLink4SendEP6_WPTrmimP8CInFrame", "_ZN9CDispatch12ProcessEventEv"}) {
    EXPECT_EQ(dlsym(lib, name), nullptr) << name;
  }
  using Create = int (*)(int, int, const char*, HSERVER*);
  auto create = reinterpret_cast<Create>(dlsym(lib, "kvxCreateServerContext"));
  ASSERT_NE(create, nullptr);
  HSERVER server = nullptr;
  EXPECT_EQ(create(1, 0, "127.0.0.1", &server), KVX_ERR_UNSUPPORTED);
  dlclose(lib);
}

}  // namespace
