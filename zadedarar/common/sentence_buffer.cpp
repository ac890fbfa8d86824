// The messages of the German modules' sentence buffering.
#include "zadedarar/common/sentence_buffer.h"

namespace zad {

// Only reports; the caller still gives up its node or result, as NewNode and PutResult do.
void report_buffer_overflow(SycTask* task, const char* source, int line) {
  SycMsgWhere(task, source, line);
  SycMsg(task->engine, SYC_LVL_FATALE, "storage overflow in item buffering\n");
}

// Here size is the payload's full length; ReadCopy skips the excess itself.
void report_copy_cut(SycTask* task, const char* source, int line, int size, int capacity) {
  SycMsgWhere(task, source, line);
  SycMsg(task->engine, SYC_LVL_FATALE, "item of %d bytes cut to the %d bytes of the buffer\n", size, capacity);
}

}  // namespace zad
