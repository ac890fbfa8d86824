// Helpers shared by the controller's units: message building, queueing,
// answering, the generic handlers and the traces.
#pragma once

#include <cstdint>

#include "global/appl/sycmaster.h"

// A routing table cell.
using SycMasterHandler = void (*)(SycProcess* engine, SycMastMsg* msg, SycPath* path);

// --- messages ---------------------------------------------------------------

SycMasterCtl* mast_ctl(SycProcess* engine);
int16_t mast_next_seq(SycProcess* engine);
// A cleared message of the given type and total length addressed to the
// path: class RQT, ack 1, result -2, reply_to 0, no task.
void mast_build(SycMastMsg* msg, const SycPath* path, int type, int length);
// Little-endian payload fields, by offset from the start of the message.
void mast_put16(SycMastMsg* msg, int offset, int16_t value);
void mast_put32(SycMastMsg* msg, int offset, int32_t value);
int32_t mast_get32(const SycMastMsg* msg, int offset);
// The current time as a command stamp.
void mast_stamp_now(int32_t stamp[3]);
// Milliseconds from stamp `from` to stamp `to`.
int64_t mast_stamp_diff_ms(const int32_t to[3], const int32_t from[3]);

// Queues a request into the current bank. A full bank refuses it: the
// overflow is reported and, when the sender wants an answer, the request is
// answered as refused at the next client poll. true when queued.
bool mast_queue(SycProcess* engine, SycMastMsg* msg);
// Answers of refused requests, delivered at the start of a client poll.
void mast_deliver_refused(SycProcess* engine);
// Turns msg into a request (class RQT, ack 1, result -2, reply_to 0, a new
// seq), queues it, and makes the path wait for its answer.
void mast_request(SycProcess* engine, SycPath* path, SycMastMsg* msg);
// A new request of the type, its payload set by the caller afterwards.
// Returns the request's seq.
int16_t mast_request_new(SycProcess* engine, SycPath* path, int type, int length, const uint8_t* payload,
                         int payload_length);
// Sends a message to the application (traced "Mast>Apl").
void mast_to_application(SycProcess* engine, SycMastMsg* msg);
// An answer of the given type to the client saved in the path, when it
// asked for one.
void mast_answer_client(SycProcess* engine, SycPath* path, int type);
// The client of a command, saved in the path to be answered later (its code
// only when it asked for an answer); and cleared again.
void mast_save_client(SycPath* path, const SycMastMsg* msg);
void mast_clear_client(SycPath* path);
// Whether an answer is the one the path waits for and succeeded.
bool mast_matches(const SycMastMsg* answer, const SycPath* path);
// The start of a replay or a spelling: pauses, asks for the current mark
// (passing a parameter change on first), saves the command's stamp, the
// state and the client, and moves the path to state. Refused while a switch
// runs.
void mast_begin_marking(SycProcess* engine, SycMastMsg* msg, SycPath* path, const char* label, int state);
// A failed replay or spelling step: the saved client gets an answer of the
// type, the path returns to its saved state and the engine resumes.
void mast_give_up(SycProcess* engine, SycPath* path, int type);
// An answer (class ACK, result 0) of the given type to reply_to and code.
void mast_answer(SycProcess* engine, const SycPath* path, int type, int reply_to, int code);
// The 16 payload bytes of a MARK request: i16 0, i16 40, the stamp.
void mast_put_mark(SycMastMsg* msg, const int32_t stamp[3]);
// A MARK request with that payload.
void mast_request_mark(SycProcess* engine, SycPath* path, const int32_t stamp[3]);
// MODE request with the row of a path mode.
void mast_request_mode(SycProcess* engine, SycPath* path, int mode);
// The mode that follows a path mode when it ends.
int mast_next_mode(int mode);

// MEMO request forms.
enum MastMemoForm { MEMO_PLAIN, MEMO_REPLAY_STEP, MEMO_SPELL_START, MEMO_SPELL_STEP, MEMO_BACK_TO_REPLAY };
void mast_request_memo(SycProcess* engine, SycPath* path, MastMemoForm form, int32_t handle);

// --- generic handlers ---------------------------------------------------------

void forward_request(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void refuse(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void reject_erroneous(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void to_application(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void stop_request(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void cinit_seen(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void ignore_message(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void pause_once(SycProcess* engine, SycPath* path);
void resume(SycProcess* engine, SycPath* path);
void pass_param(SycProcess* engine, SycMastMsg* msg, SycPath* path);
// Reports a message as erroneous (level 3 and the message).
void mast_report_erroneous(SycProcess* engine, const SycMastMsg* msg);

// --- path handlers ----------------------------------------------------------------

void Rpmrk(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Rpmem(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Rpmod(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Rpdbl(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Rpile(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Finmd(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Spmrk(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Spmem(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Spmod(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Spile(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Spdbl(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void FinSp(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Gdmrk(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Ntfmk(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Gdchm(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Crchm(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Exchm(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Rechm(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Finch(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Purge(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Swsgn(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Swrqt(SycProcess* engine, SycMastMsg* msg, SycPath* path);
void Swack(SycProcess* engine, SycMastMsg* msg, SycPath* path);

// --- traces ---------------------------------------------------------------------

// The handler's label and the path, when the item trace level is above 2;
// after a change of the path the label is preceded by ">>>".
void mast_trace_path(SycProcess* engine, const char* label, const SycPath* path, bool changed);
// A handler note written when the item trace level is above 2.
void mast_trace(SycProcess* engine, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A note written only when the item trace level is exactly 2.
void mast_note(SycProcess* engine, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "%ld.%03ld" seconds and milliseconds of a stamp since the instance started.
const char* mast_time_text(SycProcess* engine, const int32_t stamp[3], char* buffer, int size);
