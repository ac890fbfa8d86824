// Stream switches: a SWITCH1 stores a switch request, the SWITCH2 with the
// same code starts it (a FLUSW request), and the FLUSW answer ends it.
#include <cstring>

#include "global/appl/sycmaster_internal.h"

namespace {

// Runs stream switches through a single slot in the path, the sw_ fields, whose switch_state goes
// from NONE to STORED to RUNNING and back. Swsgn stores the request without answering it; Swrqt
// sends the stored payload as a FLUSW, then answers the SWITCH2 and the held SWITCH1; Swack frees
// the slot. A command that does not fit the slot's state or code is answered with result -3.
void RefuseSwitch(SycProcess* engine, SycMastMsg* msg) {
  msg->result = -3;
  msg->ack = 1;
  master_reply(engine, msg);
}

}  // namespace

void Swsgn(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace(engine, "Swsgn (req %d)\n", msg->code);
  if (path->switch_state != SYC_SWITCH_NONE) {
    RefuseSwitch(engine, msg);
    return;
  }
  path->sw_reply_to = msg->reply_to;
  path->sw_dest_alt = msg->dest_alt;
  path->sw_task_set = msg->task_set;
  path->sw_task_pos = msg->task_pos;
  path->sw_code = msg->code;
  path->sw_seq = msg->seq;
  int length = msg->length - SYC_MAST_HEADER;
  // A length shorter than the header counts as an empty payload, and a longer one is cut to
  // SYC_MAST_PAYLOAD. Swrqt relies on this when it copies sw_length bytes into its own message.
  if (length < 0) length = 0;
  if (length > SYC_MAST_PAYLOAD) length = SYC_MAST_PAYLOAD;
  path->sw_length = length;
  std::memcpy(path->sw_payload, msg->payload, static_cast<size_t>(length));
  path->switch_state = SYC_SWITCH_STORED;
}

void Swrqt(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace(engine, "Swrqt (req %d)\n", msg->code);
  if (path->switch_state != SYC_SWITCH_STORED || msg->code != path->sw_code) {
    RefuseSwitch(engine, msg);
    return;
  }
  // The FLUSW's answer is matched against the switch slot, not against what
  // the path itself waits for.
  SycMastMsg flusw;
  mast_build(&flusw, path, SYC_MSG_FLUSW, SYC_MAST_HEADER + path->sw_length);
  std::memcpy(flusw.payload, path->sw_payload, static_cast<size_t>(path->sw_length));
  const int16_t awaited = path->awaited_seq;
  mast_request(engine, path, &flusw);
  path->awaited_seq = awaited;

  msg->ack = 1;
  msg->result = 0;
  master_reply(engine, msg);

  SycMastMsg first;
  mast_build(&first, path, SYC_MSG_SWITCH1, SYC_MAST_HEADER);
  first.msg_class = SYC_MSG_ACK;
  first.ack = 1;
  first.result = 0;
  first.reply_to = path->sw_reply_to;
  first.dest_alt = path->sw_dest_alt;
  first.task_set = path->sw_task_set;
  first.task_pos = path->sw_task_pos;
  first.code = path->sw_code;
  first.seq = path->sw_seq;
  master_reply(engine, &first);

  path->switch_state = SYC_SWITCH_RUNNING;
  // Until here sw_seq held the SWITCH1's number, needed for the answer above. From now on it holds
  // the FLUSW's, which Swack compares.
  path->sw_seq = flusw.seq;
}

void Swack(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Swack", path, false);
  if (path->switch_state != SYC_SWITCH_RUNNING || msg->seq != path->sw_seq) return;
  path->switch_state = SYC_SWITCH_NONE;
  // Non-zero means the streams changed, so the marks are dropped and the path returns to base;
  // zero leaves its state and memos as they were.
  if (mast_get32(msg, 40) != 0) {
    path->state = SYC_PATH_BASE;
    path->mode = SYC_PMODE_STANDARD;
    path->replay_memo = 0;
    path->spell_memo = 0;
    path->mark_counter = 0;
    mast_trace(engine, ">> Swack   retour au mode de base\t\t\t");
  }
}
