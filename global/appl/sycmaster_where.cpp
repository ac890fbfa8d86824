// Where-am-I: the client asks for the current mark; the controller asks the
// engine for it and answers with a 76-byte NOTIF.
#include <cstring>

#include "global/appl/sycmaster_internal.h"

namespace {

constexpr int kNotifLength = 76;

}  // namespace

void Gdmrk(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Gdmrk", path, false);
  if (path->switch_state == SYC_SWITCH_RUNNING) {
    refuse(engine, msg, path);
    return;
  }
  for (int i = 0; i < 3; ++i) path->where_stamp[i] = msg->stamp[i];
  path->where_key = mast_get32(msg, 40);
  path->where_state = path->state;
  path->state = SYC_PATH_NO_FACLT;

  if (!msg->ack) msg->code = 0;
  msg->type = SYC_MSG_MARK;
  msg->length = SYC_MAST_HEADER + 16;
  mast_put_mark(msg, msg->stamp);
  mast_request(engine, path, msg);
  mast_trace_path(engine, "Gdmrk", path, true);
}

void Ntfmk(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Ntfmk", path, false);
  // The mark and its time, as the MARK answer carries them.
  uint8_t mark[16] = {};
  if (mast_matches(msg, path) && mast_get32(msg, 40) != 0) std::memcpy(mark, msg->payload, sizeof mark);

  msg->length = kNotifLength;
  msg->msg_class = SYC_MSG_RAK;
  msg->ack = 0;
  msg->type = SYC_MSG_NOTIF;
  std::memset(msg->payload, 0, kNotifLength - SYC_MAST_HEADER);
  mast_put16(msg, 40, 0);
  mast_put32(msg, 44, path->where_key);
  for (int i = 0; i < 3; ++i) mast_put32(msg, 48 + 4 * i, path->where_stamp[i]);
  std::memcpy(msg->payload + (60 - SYC_MAST_HEADER), mark, sizeof mark);

  path->state = path->where_state;
  mast_to_application(engine, msg);
  mast_trace_path(engine, "Ntfmk", path, true);
}
