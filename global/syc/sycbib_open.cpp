// Opening and closing the item streams of a task, by transfer method.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/byteio.h"
#include "global/syc/sycbib_internal.h"

namespace {

// Opens and closes a task's input and output by the transfer method stored in the task: a
// descriptor, a ring in memory, a line supplied by the module, or nothing. A state of -1 means
// closed; an open demands it and sets 0 as its last step, so a failed open leaves that side closed
// and can be tried again. The close functions choose what to release from the method, which
// therefore has to match what was opened. The two method setters belong before the open for that
// reason.
const char* shown_name(const char* name) { return name ? name : ""; }
bool no_name(const char* name) { return name == nullptr || name[0] == '\0'; }

void trace_open(SycTask* task, int method, const char* name, const char* standard) {
  SycProcess* engine = task->engine;
  if (engine->debug > 0 && method != SYC_ITF_BUFT && method != SYC_ITF_NULL) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 1, "OUVERTURE sur %s par methode %d.\n", no_name(name) ? standard : name, method);
  }
}

void trace_close(SycTask* task, int method) {
  SycProcess* engine = task->engine;
  if (engine->debug > 0 && method != SYC_ITF_BUFT && method != SYC_ITF_NULL) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 1, "FERMETURE\n");
  }
}

void unknown_method(SycTask* task, int method) {
  SYC_BIB_WHERE(task);
  SycMsg(task->engine, 4, "-> erreur interne, methode de transfert inconnue (%d).\n", method);
}

// Writes the byte-order marker that starts every descriptor output.
int write_order_marker(SycTask* task) {
  // The marker is laid out like an item without payload, in this machine's byte order. A reader of
  // the opposite order finds 0x01000000 in the last field instead of 1.
  uint8_t wire[SYC_ITEM_WIRE_SIZE];
  kvx::store_native<int16_t>(wire, SYC_C_BOUT);
  kvx::store_native<int16_t>(wire + 2, 0);
  kvx::store_native<int32_t>(wire + 4, 1);
  ssize_t w;
  // Repeats an interrupted write and, for SYC_ITF_NBLK, keeps trying while the descriptor has no
  // room, so a slow reader does not fail the open.
  do {
    w = ::write(task->out_fd, wire, sizeof wire);
  } while (w < 0 && (errno == EINTR || (task->out_method == SYC_ITF_NBLK &&
                                        (errno == EAGAIN || errno == EWOULDBLOCK))));
  if (w == static_cast<ssize_t>(sizeof wire)) return 1;
  // Completes a short write: after 3 of the 8 bytes, the remaining 5 are sent from wire + 3.
  if (w > 0 && syc_fd_write_full(task->out_fd, wire + w, static_cast<long>(sizeof wire) - w) >= 0) {
    return 1;
  }
  SYC_BIB_WHERE(task);
  if (w == 0) {
    SycMsg(task->engine, 4, "-> cloture inattendue du stream de sortie a son ouverture\n");
  } else {
    char text[128];
    SycMsg(task->engine, 4, "%s\n", strerror_r(errno, text, sizeof text));
    SycMsg(task->engine, 4, "-> erreur sur stream de sortie a son ouverture.\n");
  }
  // A non-zero status makes SykGo answer SYK_GO_END for this task.
  task->status |= 0x60;
  return 0;
}

}  // namespace

int SykOpenIn(SycTask* task, const char* name) {
  SycProcess* engine = task->engine;
  if (task->in_state != -1) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 4, "-> try to open ( \"%s\")  yet opened input.\n", shown_name(name));
    return 0;
  }
  task->in_stream = nullptr;
  task->input_idle = 0;
  const int method = task->in_method;
  // This range test depends on the numeric order of the constants: a method inserted between the
  // two would be treated as a descriptor input.
  if (method >= SYC_ITF_FD && method <= SYC_ITF_FD_NONE) {
    auto* fd = static_cast<SycFdStream*>(std::calloc(1, sizeof(SycFdStream)));
    if (fd == nullptr) {
      SYC_BIB_WHERE(task);
      SycMsg(engine, 4, "-> impossible to get memory for input  %s.\n", shown_name(name));
      return 0;
    }
    // calloc left 0 here, which is standard input, so "no descriptor" has to be set explicitly.
    fd->fd = -1;
    fd->idle_state = 2;
    // engine->clock holds the last reading, not the current time, so it is refreshed before the
    // deadline is taken from it.
    SycClockRead(engine);
    fd->deadline = engine->clock;
    fd->same_order = 1;
    fd->pending = SycItem{SYC_NULL, 0, 0};
    if (method != SYC_ITF_FD_NONE) {
      // Without a name the input is descriptor 0, standard input.
      fd->fd = no_name(name) ? 0 : ::open(name, O_RDONLY | O_CLOEXEC);
      if (fd->fd < 0) {
        std::free(fd);
        SYC_BIB_WHERE(task);
        SycMsg(engine, 4, "-> impossible to open  %s.\n", shown_name(name));
        return 0;
      }
      if (method == SYC_ITF_FD || method == SYC_ITF_FD_NREG) {
        struct stat st;
        // The file itself decides between the two methods, whichever was asked for: a pipe opened
        // as SYC_ITF_FD becomes SYC_ITF_FD_NREG. A failed fstat counts as not regular.
        const bool regular = ::fstat(fd->fd, &st) == 0 && S_ISREG(st.st_mode);
        task->in_method = regular ? SYC_ITF_FD : SYC_ITF_FD_NREG;
      }
    }
    task->in_stream = fd;
  } else if (method == SYC_ITF_BUFT) {
    task->in_stream = syc_ring_new(engine);
    if (task->in_stream == nullptr) {
      SYC_BIB_WHERE(task);
      SycMsg(engine, 4, "-> erreur de malloc() pour buffer tournant.\n");
      return 0;
    }
  } else if (method == SYC_ITF_EXT) {
    SycLineInOpenFn open_line = task->module ? task->module->line_in_open : nullptr;
    // A module without the hook ends in the same error as a hook that returns null.
    task->in_stream = open_line ? open_line(task, name) : nullptr;
    if (task->in_stream == nullptr) {
      SYC_BIB_WHERE(task);
      SycMsg(engine, 4, "-> impossible d'ouvrir l'entree %s.\n", shown_name(name));
      return 0;
    }
  } else if (method != SYC_ITF_NULL) {
    unknown_method(task, method);
    return 0;
  }
  // Passes task->in_method rather than the local copy, because the fstat test above may have
  // changed it.
  trace_open(task, task->in_method, name, "stdin");
  task->in_state = 0;
  return 1;
}

// Counterpart of SykOpenIn for the output, except that the method is left as it was set. Failures
// return 0 with out_state still -1, so SykCloseOut has nothing to undo and resources are given
// back here.
int SykOpenOut(SycTask* task, const char* name) {
  SycProcess* engine = task->engine;
  if (task->out_state != -1) {
    SYC_BIB_WHERE(task);
    SycMsg(engine, 4, "-> tentative d'ouverture (sur \"%s\") d'une sortie deja ouverte.\n",
           shown_name(name));
    return 0;
  }
  const int method = task->out_method;
  switch (method) {
    case SYC_ITF_FD:
    case SYC_ITF_NBLK:
      // Without a name the output is descriptor 1. A named file is created or emptied.
      task->out_fd = no_name(name) ? 1 : ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0640);
      if (task->out_fd < 0) {
        SYC_BIB_WHERE(task);
        SycMsg(engine, 4, "-> impossible d'ouvrir la sortie %s.\n", shown_name(name));
        return 0;
      }
      // The marker goes out before out_state becomes 0, hence ahead of the items SycPut sends. If
      // it fails, a descriptor opened here is closed, while standard output is left open.
      if (!write_order_marker(task)) {
        if (!no_name(name)) ::close(task->out_fd);
        task->out_fd = -1;
        return 0;
      }
      break;
    // Nothing is opened and no marker is written. For SYC_ITF_FD_NONE, SycPut writes to whatever
    // out_fd already holds.
    case SYC_ITF_FD_NONE:
    case SYC_ITF_NULL:
      break;
    case SYC_ITF_BUFT:
      task->out_stream = syc_ring_new(engine);
      if (task->out_stream == nullptr) {
        SYC_BIB_WHERE(task);
        SycMsg(engine, 4, "-> erreur de malloc() pour buffer tournant.\n");
        return 0;
      }
      break;
    case SYC_ITF_EXT: {
      SycLineOutOpenFn open_line = task->module ? task->module->line_out_open : nullptr;
      task->out_stream = open_line ? open_line(task, name) : nullptr;
      if (task->out_stream == nullptr) {
        SYC_BIB_WHERE(task);
        SycMsg(engine, 4, "-> impossible d'ouvrir la sortie %s.\n", shown_name(name));
        return 0;
      }
      break;
    }
    default:
      unknown_method(task, method);
      return 0;
  }
  trace_open(task, method, name, "stdout");
  task->out_state = 0;
  return 1;
}

void SykCloseIn(SycTask* task) {
  if (task->in_state == -1) return;
  const int method = task->in_method;
  if (method >= SYC_ITF_FD && method <= SYC_ITF_FD_NONE) {
    auto* fd = static_cast<SycFdStream*>(task->in_stream);
    if (fd != nullptr) {
      if (fd->fd > 0) ::close(fd->fd);  // standard input stays open
      fd->fd = -1;
      syc_item_free_payload(&fd->pending);  // a converted item nobody took
      fd->pending = SycItem{SYC_NULL, 0, 0};
      if (method != SYC_ITF_FD_NONE) {
        std::free(fd);
        task->in_stream = nullptr;
      }
    }
  } else if (method == SYC_ITF_BUFT) {
    // Items still queued lose their payloads here, and the ring itself may be kept among the
    // engine's spares, so the pointer must not be used afterwards.
    syc_ring_free(static_cast<SycRing*>(task->in_stream), task->engine);
    task->in_stream = nullptr;
  } else if (method == SYC_ITF_EXT) {
    if (task->module && task->module->line_in_close) task->module->line_in_close(task, task->in_stream);
    task->in_stream = nullptr;
  }
  task->in_state = -1;
  task->input_idle = 1;
  trace_close(task, method);
}

void SykCloseOut(SycTask* task) {
  if (task->out_state == -1) return;
  const int method = task->out_method;
  if (method == SYC_ITF_FD || method == SYC_ITF_NBLK || method == SYC_ITF_FD_NONE) {
    if (task->out_fd > 2) ::close(task->out_fd);  // the standard streams stay open
    task->out_fd = -1;
  } else if (method == SYC_ITF_BUFT) {
    syc_ring_free(static_cast<SycRing*>(task->out_stream), task->engine);
    task->out_stream = nullptr;
  } else if (method == SYC_ITF_EXT) {
    if (task->module && task->module->line_out_close) task->module->line_out_close(task, task->out_stream);
    task->out_stream = nullptr;
  }
  task->out_state = -1;
  trace_close(task, method);
}

// Switches a task of the input set between the module's line and no input. A ring stays a ring
// because it links two tasks, and the result is still 1; 0 means the task is of another set.
int SycSetInputMethod(SycTask* task, int on) {
  if (task->set != SYC_SET_IN) return 0;
  if (task->in_method != SYC_ITF_BUFT) task->in_method = on ? SYC_ITF_EXT : SYC_ITF_NULL;
  return 1;
}

int SycSetOutputMethod(SycTask* task, int on) {
  if (task->set != SYC_SET_OUT) return 0;
  if (task->out_method != SYC_ITF_BUFT) task->out_method = on ? SYC_ITF_EXT : SYC_ITF_NULL;
  return 1;
}
