// Helpers of the server tests: mode files in a temporary folder (the bench's
// folder and mode-file text).
#pragma once

#include <string>

#include "tests/bench/temp_dir.h"
#include "tests/bench/test_server.h"

namespace server_test {

using kvx::test::DefaultModeKeys;
using kvx::test::ModeFileText;
using kvx::test::ModeKeys;
using kvx::test::TempDir;

inline void WriteModeFile(const TempDir& dir, const std::string& fileName, const ModeKeys& keys) {
  dir.write(fileName, ModeFileText(keys));
}

}  // namespace server_test
