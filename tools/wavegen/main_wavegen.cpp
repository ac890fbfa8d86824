// wavegen: turns a text into a WAVE file through the speech server, or lists
// the server's voices. The exit status is the result code.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/wavegen/wavegen_options.h"
#include "tools/wavegen/wavegen_result.h"
#include "tools/wavegen/wavegen_run.h"

int main(int argc, char** argv) {
  using namespace kvx::wavegen;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedCommandLine parsed = parse_command_line(args);

  int code = parsed.code;
  if (code == kResultOk) {
    code = parsed.options.list_voices ? run_listing(parsed.options, stdout)
                                      : run_synthesis(parsed.options);
  }
  if (parsed.options.display) std::fputs(result_message(code).c_str(), stdout);
  return code;
}
