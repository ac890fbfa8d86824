// Master requests: the request buffer filled by the per-channel controller
// and the processing of every request type, with the only calls of the
// modules' interrupt entries.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byteio.h"
#include "global/syc/sycmain_internal.h"

namespace {

// The payload of a message, bounded by its declared length.
struct MsgPayload {
  uint8_t* p;
  // Bytes the message declares beyond its header, held to 0..SYC_MAST_PAYLOAD: a length shorter
  // than the header gives 0, and a larger one is cut to the payload's size.
  int size;

  explicit MsgPayload(SycMastMsg* msg)
      : p(msg->payload), size(std::clamp(msg->length - SYC_MAST_HEADER, 0, SYC_MAST_PAYLOAD)) {}
  // The readers below return 0 for a field that does not fit, which looks the same as a real 0. A
  // caller that must tell the two apart tests has() first, as do_mode and do_smod do.
  bool has(int offset, int n) const { return offset >= 0 && offset + n <= size; }
  int32_t i32(int offset) const { return has(offset, 4) ? static_cast<int32_t>(kvx::get_le32(p + offset)) : 0; }
  int16_t i16(int offset) const { return has(offset, 2) ? kvx::get_le16s(p + offset) : 0; }
};

// A missing task, module or intr entry gives 0, the same answer as an entry that did not take the
// interrupt.
int call_intr(SycTask* task, int code, void* argument) {
  if (task == nullptr || task->module == nullptr || task->module->intr == nullptr) return 0;
  return task->module->intr(task, code, argument);
}

// A role's task interrupted; the result 0 when it took it, else -1. No
// task for the role: nothing is called and the result stays.
void role_interrupt(SycProcess* engine, SycMastMsg* msg, int role, int code) {
  SycTask* task = syc_role_task(engine, role);
  if (task == nullptr) return;
  msg->result = call_intr(task, code, msg->payload) ? 0 : -1;
}

// Sequence numbers are 16-bit counters that wrap: a is at or after b when
// the distance from b to a is below half the range.
bool seq_at_or_after(int a, int b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)) >= 0; }

// The request carries a change, not a new level: with the level at 2, a payload of 3 gives 5 and a
// payload of -2 gives 0.
void add_level(int32_t* level, SycMastMsg* msg) {
  MsgPayload pay(msg);
  *level += pay.i32(0);
  // The new level goes back in the payload for the answer. A message without payload adds 0 and so
  // just asks for the level; a declared payload of 1 to 3 bytes is left unwritten.
  if (pay.has(0, 4) || msg->length <= SYC_MAST_HEADER) kvx::put_le32(msg->payload, static_cast<uint32_t>(*level));
  msg->result = 0;
}

void do_reprise(SycProcess* engine, SycMastMsg* msg) {
  SycMasterState* ms = engine->mstate;
  // A resume older than the last pause is ignored and keeps the result -2. With pause_id 65535,
  // seq 2 is accepted (distance 3 across the wrap); with pause_id 10, seq 8 is not (distance -2).
  if (!seq_at_or_after(msg->seq, ms->pause_id)) return;
  ms->paused = 0;
  syc_resume_channels(engine);
  for (SycTask* t : syc_pipeline_tasks(engine, false)) {
    // Tasks in PASS or PAUSE keep their mode; a resume does not release them.
    if (t->mode == SycTaskMode::STANDARD) t->mode = SycTaskMode::CONTINUE;
  }
  // This sets only the result. The resume above has already taken effect, even when the task
  // declines or no task holds role 0.
  role_interrupt(engine, msg, 0, SYC_INT_RESUME);
  if (engine->debug > 1) SycPrintTaskTable(engine);
  engine->requests_processed = 1;
}

void do_param(SycProcess* engine, SycMastMsg* msg) {
  for (SycTask* t : syc_pipeline_tasks(engine, false)) {
    uint8_t copy[SYC_MAST_PAYLOAD];
    // The copy is taken anew for each task, so what a declining task wrote is dropped, while a
    // task after an accepting one starts from the payload that one left. The result stays -2 when
    // no task accepts.
    std::memcpy(copy, msg->payload, sizeof copy);
    if (call_intr(t, SYC_INT_PARAM, copy)) {
      msg->result = 0;
      std::memcpy(msg->payload, copy, sizeof copy);
    }
  }
}

void do_purge(SycProcess* engine, SycMastMsg* msg) {
  MsgPayload pay(msg);
  int voice = -1;
  if (pay.size > 0) {
    // One byte more than the payload, because the name may fill it without a terminator.
    char name[SYC_MAST_PAYLOAD + 1];
    std::memcpy(name, msg->payload, static_cast<size_t>(pay.size));
    name[pay.size] = '\0';
    voice = vox_index(engine, name);
  }
  std::vector<SycTask*> tasks = syc_pipeline_tasks(engine, false);
  bool first = true;
  // Runs from the last task to the first, so the result that remains is that of the pipeline's
  // first task.
  for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
    SycTask* t = *it;
    SycPurge(t, 3);
    // Set again for each task: the entry gets a pointer and could change the value for the next
    // one.
    int argument = voice;
    msg->result = call_intr(t, SYC_INT_CLEAR, &argument) ? 0 : -1;
    t->status &= ~1u;
    t->sub_mode = SycTaskMode::STANDARD;
    t->mode = SycTaskMode::STANDARD;
    t->watch_input = 0;
    // True for the pipeline's last task only, so a single purge item is put, after that task has
    // been cleared and set back to STANDARD.
    if (first) {
      SycItem purge = SycItemMake(SYC_PURGE, 0);
      SycPut(t, &purge);
      first = false;
    }
  }
  engine->requests_processed = 1;
}

void do_fluxm(SycProcess* engine, SycMastMsg* msg) {
  MsgPayload pay(msg);
  // A payload too short for the word reads as 0 and stops the channels too. Any other value leaves
  // the result at -2.
  if (pay.i32(0) == 0) {
    syc_stop_channels(engine);
    msg->result = 0;
  }
  engine->requests_processed = 1;
}

// MODE: a program of sub-modes over the pipeline. Payload: i16 entry
// count at 0, i32 starting sub-mode at 4, i16 starting clear flag at 8,
// i16 role bit of the first target at 12; then entries of 16 bytes: i32
// sub-mode of the target, i32 sub-mode of the tasks after it, i16 clear
// flag of the tasks after it, i16 role bit of the next target at 12.
constexpr int kModeHead = 16;
// Entry k starts at 16 + 16 * k: entry 0 at 16, entry 1 at 32.
constexpr int kModeEntry = 16;

// Exactly one bit must be set: 4 gives the task of role 2, while 0 or 3 gives null.
SycTask* role_bit_task(SycProcess* engine, int bit) {
  for (int r = 0; r < 4; ++r) {
    if (bit == (1 << r)) return syc_role_task(engine, r);
  }
  return nullptr;
}

void do_mode(SycProcess* engine, SycMastMsg* msg) {
  MsgPayload pay(msg);
  const int n = pay.i16(0);
  // The program must lie within the payload (the last entry's role word
  // may be left out).
  if (n < 0 || !pay.has(0, 12) || (n > 0 && !pay.has(kModeHead + (n - 1) * kModeEntry, 12))) {
    // With n = 2 the last entry starts at 32, so the payload must declare at least 44 bytes.
    // Nothing has been changed at this point.
    msg->result = -2;
    return;
  }
  std::vector<SycTask*> tasks = syc_pipeline_tasks(engine, false);
  syc_resume_channels(engine);
  int sub = pay.i32(4);
  int clear = pay.i16(8);
  int entry = 0;
  // A null target matches no task, so the remaining entries are not applied and the current
  // sub-mode holds to the end of the pipeline.
  SycTask* target = n > 0 ? role_bit_task(engine, pay.i16(12)) : nullptr;
  bool clear_in_force = false;
  bool error = false;
  SycTask* previous = nullptr;
  for (size_t place = 0; place < tasks.size() && !error; ++place) {
    SycTask* t = tasks[place];
    // Both values are taken before the entries are looked at. An entry replaces the target's own
    // sub-mode, but its clear flag starts with the next task. For tasks A, B, C, start 0 without
    // clear, target B and entry (2, 1, clear): A gets 0, B gets 2, C gets 1 and is cleared.
    int task_sub = sub;
    const int task_clear = clear;
    // A loop, since the next entry may name the same task again; the later entry then wins.
    while (entry < n && target == t) {
      const int at = kModeHead + entry * kModeEntry;
      task_sub = pay.i32(at);
      sub = pay.i32(at + 4);
      clear = pay.i16(at + 8);
      ++entry;
      target = entry < n ? role_bit_task(engine, pay.i16(at + 12)) : nullptr;
      if (target != nullptr) {
        for (size_t k = 0; k < place; ++k) {
          if (tasks[k] == target) error = true;  // the next target lies behind
        }
      }
    }
    if (error) break;
    t->status &= ~1u;
    if (task_clear) {
      SycPurge(t, 2);
      call_intr(t, SYC_INT_CLEAR, nullptr);
      t->watch_input = 0;
      // Clearing a task also restarts the write count of the task before it and ends a PASS there.
      if (previous != nullptr) {
        previous->items_written = 0;
        if (previous->mode == SycTaskMode::PASS) previous->mode = SycTaskMode::CONTINUE;
      }
      clear_in_force = true;
    }
    t->sub_mode = task_sub;
    previous = t;
  }
  if (error) {
    // Tasks handled before the error are paused with the rest; clears already made are not undone.
    for (SycTask* t : tasks) {
      t->sub_mode = SycTaskMode::STANDARD;
      t->mode = SycTaskMode::PAUSE;
      t->watch_input = 0;
    }
    msg->result = -1;
  } else {
    if (clear_in_force) {
      // The purge item leaves through the last task of the output set or, when that set gives
      // none, of the SYN set.
      SycTask* last = syc_task_at(engine, SYC_SET_OUT, engine->sets[SYC_SET_OUT].channel->task_count - 1);
      if (last == nullptr) last = syc_task_at(engine, SYC_SET_SYN, engine->sets[SYC_SET_SYN].channel->task_count - 1);
      if (last != nullptr) {
        SycItem purge = SycItemMake(SYC_PURGE, 0);
        SycPut(last, &purge);
      }
    }
    // Without ack, SycProcessRequest sends no answer for a mode change that succeeded; the error
    // results leave ack as it was.
    msg->ack = 0;
    msg->result = 0;
  }
  if (engine->debug > 1) SycPrintTaskTable(engine);
  engine->requests_processed = 1;
}

// SMOD: a mode for one task and the tasks before it. Payload: i32 mode
// value, i16 "before" flag, i16 "previous" flag, i16 set, channel and
// position.
void do_smod(SycProcess* engine, SycMastMsg* msg) {
  MsgPayload pay(msg);
  const int value = pay.i32(0);
  const bool before = pay.i16(4) != 0;
  const bool previous = pay.i16(6) != 0;
  const int set = pay.i16(8);
  const int channel = pay.i16(10);
  const int position = pay.i16(12);
  SycTask* given = syc_task_at(engine, set, position);
  if (!pay.has(0, 14) || set < 0 || channel != 0 || position < 0 || given == nullptr) {
    msg->result = -2;
    return;
  }
  std::vector<SycTask*> tasks = syc_pipeline_tasks(engine, false);
  // The search has no end test: it relies on syc_task_at returning only tasks that are in the
  // pipeline list.
  size_t given_place = 0;
  while (tasks[given_place] != given) ++given_place;
  size_t target_place = given_place;
  if (previous) {
    if (given_place == 0) {
      msg->result = -2;
      return;
    }
    target_place = given_place - 1;
  }
  const bool hold = value == SycTaskMode::PASS || value == SycTaskMode::PAUSE;
  if (before) {
    for (size_t k = 0; k < target_place; ++k) {
      SycTask* t = tasks[k];
      if (hold) {
        t->watch_input = 1;
        t->mode = value;
      } else if (t->mode == SycTaskMode::PASS) {
        tasks[k + 1]->watch_input = 1;
      } else {
        t->mode = value;
        t->watch_input = 0;
      }
    }
  }
  tasks[target_place]->mode = value;
  msg->result = 0;
  // This is the place after the target in both cases: for a given task at 2, the target is 1 and
  // the watched task 2 with "previous", else 2 and 3.
  const size_t watched = previous ? given_place : given_place + 1;
  if (watched < tasks.size()) tasks[watched]->watch_input = hold ? 1 : 0;
  if (engine->debug > 1) SycPrintTaskTable(engine);
  engine->requests_processed = 1;
}

void process_request(SycProcess* engine, SycMastMsg* msg) {
  // The result -2 stands unless a handler replaces it: for unknown types, for requests that need
  // an mstate when there is none, and for roles without a task.
  msg->result = -2;
  // Changed before the handling, so the later trace prints the answer form and a second
  // SycProcessRequest on this message does nothing.
  msg->msg_class = SYC_MSG_ACK;
  SycMasterState* ms = engine->mstate;
  switch (msg->type) {
    case SYC_MSG_DBGIT: add_level(&engine->item_trace, msg); break;
    case SYC_MSG_DEBUG: add_level(&engine->debug, msg); break;
    case SYC_MSG_SYNCHRO: role_interrupt(engine, msg, 0, SYC_INT_SYNCHRO); break;
    case SYC_MSG_MARK: role_interrupt(engine, msg, 1, SYC_INT_MARK); break;
    case SYC_MSG_PAUSE:
      if (ms == nullptr) break;
      ms->paused = 1;
      // Kept for do_reprise, which compares the sequence number of a resume with it.
      ms->pause_id = msg->seq;
      if (engine->debug > 1) SycPrintTaskTable(engine);
      role_interrupt(engine, msg, 0, SYC_INT_PAUSE);
      break;
    case SYC_MSG_REPRISE:
      if (ms != nullptr) do_reprise(engine, msg);
      break;
    case SYC_MSG_PARAM: do_param(engine, msg); break;
    case SYC_MSG_MEMO: role_interrupt(engine, msg, 2, SYC_INT_MEMO); break;
    case SYC_MSG_MODE:
      if (ms != nullptr) do_mode(engine, msg);
      break;
    case SYC_MSG_SMOD:
      if (ms != nullptr) do_smod(engine, msg);
      break;
    case SYC_MSG_PURGE: do_purge(engine, msg); break;
    case SYC_MSG_CFLUX:
    case SYC_MSG_FLUSW:
      engine->requests_processed = 1;
      break;
    case SYC_MSG_FLUXM:
      if (ms != nullptr) do_fluxm(engine, msg);
      break;
    case SYC_MSG_STOP:
      if (msg->path != 1) break;
      msg->result = 0;
      // A running engine is only told to stop, through the flag SycProcessRequest returns;
      // otherwise the tasks are paused directly.
      if (!engine->running) {
        for (SycTask* t : syc_pipeline_tasks(engine, false)) t->mode = SycTaskMode::PAUSE;
      } else {
        engine->running = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void master_queue_request(SycProcess* engine, const SycMastMsg* msg) {
  if (engine->requests == nullptr) return;
  const int bank = engine->request_bank;
  int slot = engine->request_count[bank];
  if (slot >= SYC_REQUEST_BANK_SLOTS) {
    SycMsg(engine, 3,
           "Bourrage sur le tampon de reception des requetes (remplis par le Sycmaster())\nBLOCAGE DU CANAL TRES "
           "PROBABLE\n");
    // When the bank is full, the new request overwrites the last slot and the count stays at its
    // maximum.
    slot = SYC_REQUEST_BANK_SLOTS - 1;
  } else {
    engine->request_count[bank] = slot + 1;
  }
  SycMastMsg* queued = &engine->requests[bank][slot];
  *queued = *msg;
  if (engine->item_trace > 6) SycTraceMastMsg(engine, "Mast>Syc", queued);
  // Level changes apply at once. The message keeps its slot, but its class is now ACK, so
  // SycProcessRequests does not add the level twice.
  if (queued->type == SYC_MSG_DBGIT || queued->type == SYC_MSG_DEBUG) {
    SycProcessRequest(engine, queued);
  } else {
    engine->requests_pending = 1;
    engine->master_poll_due = 1;
  }
}

void SycProcessRequests(SycProcess* engine) {
  if (engine->requests == nullptr) return;
  const int closed = engine->request_bank;
  // The banks are swapped before the loop, so a request queued during processing goes to the other
  // bank and waits for the next call.
  engine->request_bank = 1 - closed;
  engine->request_count[engine->request_bank] = 0;
  // Cleared before the loop, so that a request queued meanwhile can set it again.
  engine->requests_pending = 0;
  const int count = engine->request_count[closed];
  for (int k = 0; k < count; ++k) {
    SycMastMsg* msg = &engine->requests[closed][k];
    if (msg->msg_class != 0) SycProcessRequest(engine, msg);
  }
  engine->request_count[closed] = 0;
}

int SycProcessRequest(SycProcess* engine, SycMastMsg* msg) {
  if (msg->msg_class != SYC_MSG_RQT && msg->msg_class != SYC_MSG_RAK) return engine->running;
  if (msg->msg_class == SYC_MSG_RAK) {
    if (msg->ack && msg->task_set >= 0 && msg->task_set < SYC_SET_COUNT && engine->mstate != nullptr) {
      if (SycTask* task = syc_task_at(engine, msg->task_set, msg->task_pos)) call_intr(task, SYC_INT_ANSWER, msg);
      engine->requests_processed = 1;
      // Cleared so the answer is delivered to the task once.
      msg->ack = 0;
    }
    msg->msg_class = SYC_MSG_ACK;
    return 1;
  }
  if (engine->item_trace > 4) SycTraceMastMsg(engine, "Syc     ", msg);
  process_request(engine, msg);
  // Tested after the handler, which may have cleared it.
  if (msg->ack) {
    if (engine->item_trace > 5) SycTraceMastMsg(engine, "Syc>Mast", msg);
    if (engine->links.master_route != nullptr) engine->links.master_route(engine, msg);
    engine->requests_processed = 1;
  }
  return engine->running;
}
