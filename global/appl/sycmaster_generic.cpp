// The controller's generic handlers: forwarding, refusing, rejecting,
// passing to the application, and the pause and resume helpers.
#include <cstring>

#include "global/appl/sycmaster_internal.h"

// Only the class and seq change. The sender's reply_to, code and ack stay, so the answer can still
// find its way back, and the path's awaited_seq is untouched.
void forward_request(SycProcess* engine, SycMastMsg* msg, SycPath* /*path*/) {
  msg->msg_class = SYC_MSG_RQT;
  msg->seq = mast_next_seq(engine);
  mast_queue(engine, msg);
}

// An answer is passed on with the result it already carries; a request or command is turned back
// with -3. Other classes are dropped.
void refuse(SycProcess* engine, SycMastMsg* msg, SycPath* /*path*/) {
  switch (msg->msg_class) {
    case SYC_MSG_ACK:
    case SYC_MSG_RAK:
      master_reply(engine, msg);
      break;
    case SYC_MSG_RQT:
    case SYC_MSG_CMD:
      msg->result = -3;
      master_reply(engine, msg);
      break;
    default:
      break;
  }
}

void mast_report_erroneous(SycProcess* engine, const SycMastMsg* msg) {
  SycMsg(engine, SYC_LVL_INTERVENTION, "SYCMASTER - requete/ack erronee :\n");
  SycTraceMastMsg(engine, "Mast   ", msg);
}

// The report is made in every case, but the sender hears of it, with result -2, only if it asked
// for an answer.
void reject_erroneous(SycProcess* engine, SycMastMsg* msg, SycPath* /*path*/) {
  mast_report_erroneous(engine, msg);
  msg->result = -2;
  master_reply(engine, msg);
}

void to_application(SycProcess* engine, SycMastMsg* msg, SycPath* /*path*/) {
  msg->msg_class = SYC_MSG_RAK;
  // The application is not asked to answer.
  msg->ack = 0;
  mast_to_application(engine, msg);
}

void stop_request(SycProcess* engine, SycMastMsg* msg, SycPath* /*path*/) {
  msg->msg_class = SYC_MSG_RQT;
  msg->seq = mast_next_seq(engine);
  msg->ack = 0;
  // The request goes to path 1 whatever path the message named.
  msg->path = 1;
  mast_queue(engine, msg);
}

void cinit_seen(SycProcess* engine, SycMastMsg* /*msg*/, SycPath* /*path*/) {
  if (SycMasterCtl* ctl = mast_ctl(engine)) ctl->cinit_seen = 1;
}

void ignore_message(SycProcess* /*engine*/, SycMastMsg* /*msg*/, SycPath* /*path*/) {}

namespace {

// A 40-byte request without answer that does not change what the path
// waits for.
void QueueUnanswered(SycProcess* engine, SycPath* path, int type) {
  SycMastMsg msg;
  mast_build(&msg, path, type, SYC_MAST_HEADER);
  msg.ack = 0;
  // The seq is drawn here because mast_request would also overwrite the path's awaited_seq.
  msg.seq = mast_next_seq(engine);
  mast_queue(engine, &msg);
}

}  // namespace

void pause_once(SycProcess* engine, SycPath* path) {
  if (path->paused) return;
  QueueUnanswered(engine, path, SYC_MSG_PAUSE);
  path->paused = 1;
}

// Unlike pause_once this has no guard: the request is queued even when the path is not paused.
void resume(SycProcess* engine, SycPath* path) {
  QueueUnanswered(engine, path, SYC_MSG_REPRISE);
  path->paused = 0;
}

// Works on a copy, so the caller can go on using msg. Only the header and the first four payload
// bytes, the parameter code and its value, are taken.
void pass_param(SycProcess* engine, SycMastMsg* msg, SycPath* /*path*/) {
  SycMastMsg copy;
  std::memset(&copy, 0, sizeof copy);
  std::memcpy(&copy, msg, SYC_MAST_HEADER + 4);
  copy.length = SYC_MAST_HEADER + 4;
  copy.msg_class = SYC_MSG_RQT;
  copy.ack = 0;
  copy.seq = mast_next_seq(engine);
  mast_queue(engine, &copy);
}
