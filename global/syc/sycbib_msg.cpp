// The engine's message function and the origin note written before a
// message.
#include <cstdarg>
#include <cstdlib>
#include <memory>

#include "global/syc/sycbib_internal.h"

namespace {

// Writes log messages as a level prefix followed by the formatted text, and origin notes that name
// the engine, module, set, channel and position of a task. A caller wanting both calls SycMsgWhere
// first and SycMsg next, since the two share nothing but the engine's output stream. Without that
// stream both return quietly.
const char* level_prefix(int level) {
  switch (level) {
    case 0: return "\nFONCTION\t";
    case 1: return "";
    case 2: return "\tATTENTION      \t";
    case 3: return "\tINTERVENTION   \t";
    case 4: return "\tPERTE DE CANAL \t";
    case 5: return "\tERREUR FATALE  \t";
    case 6: return "\tERREUR         \t";
    case 9: return "MESSAGE\t";
    default: return "SYC\t";
  }
}

}  // namespace

int SycMsg(SycProcess* engine, int level, const char* format, ...) {
  if (engine == nullptr || engine->msg == nullptr) return 0;
  FILE* out = engine->msg;
  std::fputs(level_prefix(level), out);
  std::fflush(out);

  // One message is formatted into a 536-byte buffer; a longer text is
  // formatted again into a block of its own size and written whole.
  char buffer[SYC_MSG_BUFFER_SIZE];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  if (n < 0) return 0;
  // n leaves out the terminating zero, so with a 536-byte buffer 535 characters still fit and 536
  // need the larger block.
  if (static_cast<size_t>(n) < sizeof buffer) {
    std::fwrite(buffer, 1, static_cast<size_t>(n), out);
  } else {
    std::unique_ptr<char, decltype(&std::free)> big(
        static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1)), &std::free);
    if (big) {
      // The first formatting used up the argument list, so it has to be started afresh for the
      // second.
      va_start(ap, format);
      std::vsnprintf(big.get(), static_cast<size_t>(n) + 1, format, ap);
      va_end(ap);
      std::fwrite(big.get(), 1, static_cast<size_t>(n), out);
    } else {
      std::fwrite(buffer, 1, sizeof buffer - 1, out);
    }
  }
  std::fflush(out);
  // The count is the full length of the text without its prefix, even when lack of memory cut the
  // output short.
  return n;
}

void SycMsgWhere(SycTask* task, const char* file, int line) {
  if (task == nullptr || task->engine == nullptr || task->engine->msg == nullptr) return;
  SycProcess* engine = task->engine;
  FILE* out = engine->msg;
  std::fprintf(out, "%-8s", engine->name ? engine->name : "");
  std::fprintf(out, "%10s:%s[%d][%d] ", task->module_text ? task->module_text : "",
               syc_set_name(task->set), task->channel, task->position);
  if (file != nullptr) std::fprintf(out, "<%s, line %d>\n", file, line);
  std::fflush(out);
}

const char* syc_set_name(int set) {
  switch (set) {
    case SYC_SET_IN: return " in";
    case SYC_SET_SYN: return "syn";
    case SYC_SET_OUT: return "out";
    default: return "???";
  }
}
