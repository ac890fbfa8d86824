// Services the framework offers every module: its own data, option
// scanning, and messages to the per-channel controller.
#include <cstdlib>
#include <cstring>

#include "global/syc/sycbib_internal.h"

// Gives a module zeroed private data tied to its task, scans its command options one letter per
// call, and builds the messages it sends to the controller. SycClose clears the pointer it frees,
// so closing twice does no harm. The option scan keeps its place in the engine, so one engine can
// follow one scan at a time.
void* SycOpen(SycTask* task, int size, int roles) {
  task->roles = roles;
  task->data = size > 0 ? std::calloc(1, static_cast<size_t>(size)) : nullptr;
  if (task->data == nullptr) {
    SYC_BIB_WHERE(task);
    SycMsg(task->engine, 4, "-> malloc() impossible pour les donnees propres dans SycOpen().\n");
  }
  return task->data;
}

void* SycData(SycTask* task) { return task->data; }

void SycClose(SycTask* task) {
  std::free(task->data);
  task->data = nullptr;
}

// Returns the next option letter, or 0 at the end. For the arguments p, -ab, x, -c and an index
// starting at 0, successive calls return a, b and c with the index at 1, 1 and 3, then 0 with the
// index at 4. A lone dash returns a space.
int SycGetOpt(SycProcess* engine, int argc, char** argv, int* index) {
  auto next_option_argument = [&](int from) -> int {
    for (int i = from; i < argc; ++i) {
      if (argv[i] != nullptr && argv[i][0] == '-') {
        engine->opt_arg = i;
        engine->opt_pos = 1;
        *index = i;
        return 1;
      }
    }
    engine->opt_arg = argc;
    *index = argc;
    return 0;
  };

  bool found;
  if (*index <= 0 || *index != engine->opt_arg || engine->opt_arg < 0) {
    if (*index < 0) *index = 0;
    found = next_option_argument(*index + 1) != 0;
  } else if (engine->opt_arg >= argc) {
    *index = argc;
    return 0;
  } else {
    const char* arg = argv[engine->opt_arg];
    const int pos = engine->opt_pos;
    if (arg[pos] == '\0' || arg[pos + 1] == '\0') {
      found = next_option_argument(engine->opt_arg + 1) != 0;
    } else {
      ++engine->opt_pos;
      found = true;
    }
  }
  if (!found) return 0;
  const char c = argv[engine->opt_arg][engine->opt_pos];
  return c == '\0' ? ' ' : c;
}

int SycNotifyMaster(SycTask* task, int code, int ack, int type, int length, const void* payload) {
  SycProcess* engine = task->engine;
  if (length > SYC_MAST_PAYLOAD || length < 0) length = 4;
  SycMastMsg msg;
  std::memset(&msg, 0, sizeof msg);
  msg.length = length + SYC_MAST_HEADER;
  msg.code = static_cast<int16_t>(code);
  msg.ack = static_cast<int16_t>(ack);
  msg.type = static_cast<int16_t>(type);
  msg.path = 2;
  msg.reply_to = 1;
  msg.dest = 0;
  msg.dest_alt = 0;
  msg.task_set = static_cast<int16_t>(task->set);
  msg.task_pos = static_cast<int16_t>(task->position);
  msg.result = -3;
  msg.msg_class = SYC_MSG_CMD;
  if (payload != nullptr && length > 0) std::memcpy(msg.payload, payload, static_cast<size_t>(length));
  // The route gets the address of a local message, valid only during this call.
  if (engine->links.master_route != nullptr) engine->links.master_route(engine, &msg);
  return 1;
}
