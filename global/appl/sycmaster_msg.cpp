// Controller messages: building, queueing into the request bank, answering
// and sending to the application.
#include <cstring>
#include <ctime>

#include "base/byteio.h"
#include "global/appl/sycmaster_internal.h"

// Gives nullptr for a null engine as well as for one whose controller is not connected, so callers
// need a single test.
SycMasterCtl* mast_ctl(SycProcess* engine) { return engine != nullptr ? engine->master_ctl : nullptr; }

// The controller's state must exist, as it is used without a test. The counter runs through the
// negative range too: after 32767 comes -32768, then up to -1, and then 1.
int16_t mast_next_seq(SycProcess* engine) {
  SycMasterCtl* ctl = mast_ctl(engine);
  ctl->seq = static_cast<int16_t>(ctl->seq + 1);
  // 0 means "waiting for nothing" in a path; the counter skips it when it wraps.
  if (ctl->seq == 0) ctl->seq = 1;
  return ctl->seq;
}

// The -1 fields mean no alternative destination and no task. A null path gives path 0. The payload
// is zeroed, so callers write only the fields that differ from 0; those building an answer must
// replace the class and result.
void mast_build(SycMastMsg* msg, const SycPath* path, int type, int length) {
  std::memset(msg, 0, sizeof *msg);
  msg->length = length;
  msg->path = static_cast<int16_t>(path != nullptr ? path->set : 0);
  msg->reply_to = 0;
  msg->dest = 0;
  msg->dest_alt = -1;
  msg->task_set = -1;
  msg->task_pos = -1;
  msg->result = -2;
  msg->msg_class = SYC_MSG_RQT;
  msg->ack = 1;
  msg->type = static_cast<int16_t>(type);
}

// The offset counts from the start of the message, so 40 is the first payload byte. It must not be
// below the header size, and the field must end within the payload.
void mast_put16(SycMastMsg* msg, int offset, int16_t value) {
  kvx::put_le16(msg->payload + (offset - SYC_MAST_HEADER), static_cast<uint16_t>(value));
}

void mast_put32(SycMastMsg* msg, int offset, int32_t value) {
  kvx::put_le32(msg->payload + (offset - SYC_MAST_HEADER), static_cast<uint32_t>(value));
}

int32_t mast_get32(const SycMastMsg* msg, int offset) {
  return kvx::get_le32s(msg->payload + (offset - SYC_MAST_HEADER));
}

void mast_stamp_now(int32_t stamp[3]) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  stamp[0] = static_cast<int32_t>(now.tv_sec);
  stamp[1] = static_cast<int32_t>(now.tv_nsec / 1000000);  // time zone 0 in the high half
  stamp[2] = 0;
}

// Only the low half of word 1 counts; the time zone and daylight flag are left out. From {98, 900}
// to {100, 5} gives 2 * 1000 + (5 - 900) = 1105. The result is negative when `to` is the earlier
// stamp.
int64_t mast_stamp_diff_ms(const int32_t to[3], const int32_t from[3]) {
  return (static_cast<int64_t>(to[0]) - from[0]) * 1000 + ((to[1] & 0xFFFF) - (from[1] & 0xFFFF));
}

namespace {

bool IsRequest(const SycMastMsg* msg) { return msg->msg_class == SYC_MSG_RQT || msg->msg_class == SYC_MSG_CMD; }

// Keeps the refusal of a request whose sender waits for an answer.
void KeepRefused(SycMasterCtl* ctl, const SycMastMsg* msg) {
  // Answers are left out, so a refused answer does not produce another answer.
  if (ctl == nullptr || !IsRequest(msg) || msg->ack == 0) return;
  // Keeps the index below within the array; refusals beyond that are not kept.
  if (ctl->refused_count >= SYC_REQUEST_BANK_SLOTS) return;
  SycMastMsg& answer = ctl->refused[ctl->refused_count++];
  // The copy keeps seq, reply_to and code, so the refusal can be tied to its request.
  answer = *msg;
  answer.msg_class = SYC_MSG_ACK;
  answer.result = -3;
}

}  // namespace

bool mast_queue(SycProcess* engine, SycMastMsg* msg) {
  // The bank number is checked before it indexes request_count, so the order of the tests below
  // matters.
  const int bank = engine->request_bank;
  if (engine->requests != nullptr && bank >= 0 && bank < 2 &&
      engine->request_count[bank] < SYC_REQUEST_BANK_SLOTS) {
    master_queue_request(engine, msg);
    return true;
  }
  SycMsg(engine, SYC_LVL_INTERVENTION,
         "Bourrage sur le tampon de reception des requetes (remplis par le Sycmaster())\n"
         "BLOCAGE DU CANAL TRES PROBABLE\n");
  // The refusal is stored rather than routed here, so the handler that is queueing is not
  // re-entered.
  KeepRefused(mast_ctl(engine), msg);
  return false;
}

void mast_deliver_refused(SycProcess* engine) {
  SycMasterCtl* ctl = mast_ctl(engine);
  if (ctl == nullptr || ctl->refused_count == 0) return;
  // Routing an answer may refuse further requests; they wait for the next poll.
  const int count = ctl->refused_count;
  // The answers are copied out and the count zeroed before routing. New refusals then fill
  // ctl->refused from index 0 without overwriting the answers this loop is still reading.
  SycMastMsg answers[SYC_REQUEST_BANK_SLOTS];
  std::memcpy(answers, ctl->refused, sizeof(SycMastMsg) * static_cast<size_t>(count));
  ctl->refused_count = 0;
  for (int i = 0; i < count; ++i) master_route(engine, &answers[i]);
}

void mast_request(SycProcess* engine, SycPath* path, SycMastMsg* msg) {
  msg->msg_class = SYC_MSG_RQT;
  msg->ack = 1;
  msg->result = -2;
  msg->reply_to = 0;
  msg->seq = mast_next_seq(engine);
  // A path waits for one seq only, so a newer request replaces the one awaited before. If the bank
  // is full, the kept refusal bears this same seq.
  if (path != nullptr) path->awaited_seq = msg->seq;
  mast_queue(engine, msg);
}

// length is the total including the header, while payload_length counts only the bytes copied,
// which must fit the payload. Bytes not copied stay 0.
int16_t mast_request_new(SycProcess* engine, SycPath* path, int type, int length, const uint8_t* payload,
                         int payload_length) {
  SycMastMsg msg;
  mast_build(&msg, path, type, length);
  if (payload != nullptr && payload_length > 0) {
    std::memcpy(msg.payload, payload, static_cast<size_t>(payload_length));
  }
  mast_request(engine, path, &msg);
  return msg.seq;
}

void mast_to_application(SycProcess* engine, SycMastMsg* msg) {
  if (engine->item_trace > 0) SycTraceMastMsg(engine, "Mast>Apl", msg);
  SycMasterCtl* ctl = mast_ctl(engine);
  if (ctl != nullptr && ctl->to_application != nullptr) ctl->to_application(engine, msg);
}

// The sign of reply_to picks the route: positive goes into the request bank, negative to the
// application, and 0 to nobody. The class becomes RAK even when nothing is sent.
void master_reply(SycProcess* engine, SycMastMsg* msg) {
  if (msg->ack == 0) return;
  msg->msg_class = SYC_MSG_RAK;
  if (msg->reply_to > 0) {
    mast_queue(engine, msg);
  } else if (msg->reply_to < 0) {
    mast_to_application(engine, msg);
  }
}

void mast_answer(SycProcess* engine, const SycPath* path, int type, int reply_to, int code) {
  SycMastMsg answer;
  mast_build(&answer, path, type, SYC_MAST_HEADER);
  answer.msg_class = SYC_MSG_ACK;
  // Without this master_reply would return at once.
  answer.ack = 1;
  answer.result = 0;
  answer.reply_to = static_cast<int16_t>(reply_to);
  answer.code = static_cast<int16_t>(code);
  master_reply(engine, &answer);
}

void mast_answer_client(SycProcess* engine, SycPath* path, int type) {
  if (path->client_reply_to != 0) mast_answer(engine, path, type, path->client_reply_to, path->client_code);
}

// The client must be answered before it is cleared, since the answer reads the saved fields. The
// state returns to saved_state, which has to be set when the step begins.
void mast_give_up(SycProcess* engine, SycPath* path, int type) {
  mast_answer_client(engine, path, type);
  mast_clear_client(path);
  path->mark_counter = 0;
  path->state = path->saved_state;
  resume(engine, path);
}

void mast_save_client(SycPath* path, const SycMastMsg* msg) {
  path->client_reply_to = msg->reply_to;
  // A client that wants no answer still has its reply_to saved, with code 0.
  path->client_code = msg->ack ? msg->code : 0;
}

void mast_clear_client(SycPath* path) {
  path->client_reply_to = 0;
  path->client_code = 0;
}

// The seq alone is not enough: a refused request comes back with the right seq but result -3.
bool mast_matches(const SycMastMsg* answer, const SycPath* path) {
  return answer->seq == path->awaited_seq && answer->result == 0;
}

// Fills exactly 16 bytes: two 16-bit fields at 40 and 42, then the stamp's words at 44, 48 and 52.
void mast_put_mark(SycMastMsg* msg, const int32_t stamp[3]) {
  std::memset(msg->payload, 0, 16);
  mast_put16(msg, 40, 0);
  mast_put16(msg, 42, SYC_SGM_GRS);
  for (int i = 0; i < 3; ++i) mast_put32(msg, 44 + 4 * i, stamp[i]);
}

void mast_request_mark(SycProcess* engine, SycPath* path, const int32_t stamp[3]) {
  SycMastMsg msg;
  mast_build(&msg, path, SYC_MSG_MARK, SYC_MAST_HEADER + 16);
  mast_put_mark(&msg, stamp);
  mast_request(engine, path, &msg);
}

namespace {

// MODE request payload (11 words) of each path mode, and the mode that
// follows it when it ends.
struct ModeRow {
  int32_t words[11];
  int32_t next;
};

// Indexed by SycPathMode, so the rows must stay in the order of that enum. Following next from
// RAPIDE_AV gives REPLAY_AFTER, STANDARD and then HOLD, which follows itself.
constexpr ModeRow kModeTable[SYC_PMODE_COUNT] = {
    {{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SYC_PMODE_FREE},          // FREE
    {{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SYC_PMODE_HOLD},          // HOLD
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SYC_PMODE_HOLD},          // STANDARD
    {{0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SYC_PMODE_STANDARD},      // PASS
    {{0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SYC_PMODE_STANDARD},      // PAUSE
    {{1, 2, 0, 4, 4, 0, 1, 0, 0, 0, 0}, SYC_PMODE_STANDARD},      // REPLAY
    {{1, 0, 0, 4, 5, 0, 1, 0, 0, 0, 0}, SYC_PMODE_STANDARD},      // JUMP
    {{1, 0, 0, 4, 6, 0, 1, 0, 0, 0, 0}, SYC_PMODE_REPLAY_AFTER},  // RAPIDE_AV
    {{1, 2, 0, 4, 7, 0, 1, 0, 0, 0, 0}, SYC_PMODE_REPLAY_AFTER},  // RAPIDE_AR
    {{2, 2, 0, 4, 4, 0, 1, 8, 8, 0, 1}, SYC_PMODE_REPLAY_AFTER},  // EPELLATION
    {{1, 2, 0, 4, 4, 0, 0, 0, 0, 0, 0}, SYC_PMODE_STANDARD},      // REPLAY_AFTER
};

bool ValidMode(int mode) { return mode >= 0 && mode < SYC_PMODE_COUNT; }

// MEMO payloads by offset 40..62 (the handle at 44 is filled in).
struct MemoRow {
  int16_t at40, at42;
  int16_t at48, at50, at52, at54, at56, at58, at60, at62;
};

// Indexed by MastMemoForm, so the rows must keep that enum's order.
constexpr MemoRow kMemoForms[] = {
    {100, 0, 0, 0, 0, 0, 0, 6, 0, 0},        // plain
    {100, 0, 100, 1, 0, 40, 0, 6, 0, 0},     // replay step
    {100, 0, 100, -2, 0, 24, 100, -4, 0, 25},  // spelling start
    {100, 0, 100, -1, 0, 24, 100, -4, 0, 25},  // spelling step (50 set by the caller's counter)
    {100, 0, 100, 2, 0, 40, 0, 6, 0, 0},     // back to replay
};

}  // namespace

int mast_next_mode(int mode) { return ValidMode(mode) ? kModeTable[mode].next : SYC_PMODE_HOLD; }

void mast_request_mode(SycProcess* engine, SycPath* path, int mode) {
  SycMastMsg msg;
  mast_build(&msg, path, SYC_MSG_MODE, SYC_MAST_HEADER + 44);
  // An unknown mode is sent as HOLD, the same fallback mast_next_mode uses.
  const ModeRow& row = kModeTable[ValidMode(mode) ? mode : SYC_PMODE_HOLD];
  // Eleven words at offsets 40 to 80 fill the 44 payload bytes declared above.
  for (int i = 0; i < 11; ++i) mast_put32(&msg, 40 + 4 * i, row.words[i]);
  mast_request(engine, path, &msg);
}

// Writes the 24 payload bytes field by field from the form's row. The 32-bit handle covers 44 to
// 47, which is why the row has no entries there. The form is not range-checked, so it must be one
// of the enum's values.
void mast_request_memo(SycProcess* engine, SycPath* path, MastMemoForm form, int32_t handle) {
  const MemoRow& row = kMemoForms[form];
  SycMastMsg msg;
  mast_build(&msg, path, SYC_MSG_MEMO, SYC_MAST_HEADER + 24);
  mast_put16(&msg, 40, row.at40);
  mast_put16(&msg, 42, row.at42);
  mast_put32(&msg, 44, handle);
  mast_put16(&msg, 48, row.at48);
  int16_t at50 = row.at50;
  // A spelling step normally sends the row's -1. With mark_counter at 0 it sends -4 instead; at 1
  // or more the -1 stands.
  if (form == MEMO_SPELL_STEP && path->mark_counter < 1) at50 = -4;
  mast_put16(&msg, 50, at50);
  mast_put16(&msg, 52, row.at52);
  mast_put16(&msg, 54, row.at54);
  mast_put16(&msg, 56, row.at56);
  mast_put16(&msg, 58, row.at58);
  mast_put16(&msg, 60, row.at60);
  mast_put16(&msg, 62, row.at62);
  mast_request(engine, path, &msg);
}
