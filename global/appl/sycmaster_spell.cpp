// Spelling: a client's "epellation" marks and memorises the current place,
// spells it in spelling mode, then replays from the memorised place.
// Further spelling commands move the spelled place back or forward.
#include "global/appl/sycmaster_internal.h"

namespace {

// One spelling step: back while the counter is positive, forward otherwise.
void Spmep(SycProcess* engine, SycPath* path) {
  mast_request_memo(engine, path, MEMO_SPELL_STEP, path->spell_memo);
  // Moves the counter one towards zero: 2 becomes 1, -2 becomes -1. Zero would become 1, so both
  // callers, Spmod and Spdbl, rule it out first.
  path->mark_counter = path->mark_counter < 1 ? path->mark_counter + 1 : path->mark_counter - 1;
  path->state = SYC_PATH_SPELL_2;
  mast_trace(engine, " -> Spmep (doublage)\n");
}

// Type 19 moves the spelled place forward, 18 and 22 back.
void CountSpellCommand(SycPath* path, const SycMastMsg* msg) {
  // Opposite commands cancel out: one back and one forward give 1 - 1 = 0, and no step is made for
  // them.
  path->mark_counter += msg->type == SYC_MSG_EPEL_AVANT ? -1 : 1;
}

}  // namespace

void Spmrk(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_begin_marking(engine, msg, path, "Spmrk", SYC_PATH_SPELL_1);
}

void Spmem(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Spmem", path, false);
  const int32_t mark = mast_get32(msg, 40);
  if (mast_matches(msg, path) && mark != 0) {
    path->replay_memo = mark;
    // Both memos start equal. Later answers change only spell_memo, so replay_memo keeps the place
    // where spelling began, and Spmod can tell whether spelling ever got going.
    path->spell_memo = mark;
    mast_request_memo(engine, path, MEMO_SPELL_START, mark);
    path->memo_valid = 1;
    path->state = SYC_PATH_SPELL_2;
  } else {
    mast_trace(engine, " - echec epellation, retour etat de base.\n");
    mast_note(engine, "Epellation sans effet, marquage en echec.\n");
    mast_give_up(engine, path, SYC_MSG_EPELLATION);
  }
  mast_trace_path(engine, "Spmem", path, true);
}

void Spmod(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Spmod", path, false);
  if (msg->result == 0) {
    path->spell_memo = mast_get32(msg, 52);
    // Steps stacked by Spile are worked off first, one per MEMO answer; spelling starts when the
    // counter reaches 0.
    if (path->mark_counter == 0 || !path->memo_valid) {
      mast_request_mode(engine, path, SYC_PMODE_EPELLATION);
      path->state = SYC_PATH_SPELL;
      path->mode = SYC_PMODE_EPELLATION;
      resume(engine, path);
    } else {
      Spmep(engine, path);
    }
    mast_trace_path(engine, "Spmod", path, true);
    return;
  }
  // The client is answered before its details are cleared, as the answer depends on them.
  mast_answer_client(engine, path, SYC_MSG_EPELLATION);
  mast_clear_client(path);
  path->memo_valid = 0;
  path->mark_counter = 0;
  // Equal memos mean that no memo answer has replaced the mark, so the saved state is restored and
  // the engine resumed. Otherwise a replay from the mark is tried, and the resume is left to
  // Rpmod.
  if (path->replay_memo == path->spell_memo) {
    path->state = path->saved_state;
    mast_trace(engine, " - echec memoriseur, on revient a l'etat de base.\n");
    mast_note(engine, "Epellation sans effet (memoriseur en echec), ramene a la base.\n");
    resume(engine, path);
  } else {
    mast_request_memo(engine, path, MEMO_BACK_TO_REPLAY, path->replay_memo);
    path->state = SYC_PATH_REPLAY_2;
    path->mode = SYC_PMODE_REPLAY;
    mast_trace(engine, " - echec memoriseur, on essaye un retour sur styd.\n");
    mast_note(engine, "Epellation sans effet (memoriseur en echec), tentative de retour.\n");
  }
  mast_trace_path(engine, "Spmod", path, true);
}

// Runs in SPELL_1 and SPELL_2, where an answer is still due, so the command is only counted and
// Spmod makes the step later.
void Spile(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Spile", path, false);
  if (!path->memo_valid) {
    mast_note(engine, "Epellation a empiler sans effet, memoriseur deja en echec.\n");
    return;
  }
  CountSpellCommand(path, msg);
  mast_note(engine, "Epellation doublee empilee.\n");
  mast_trace_path(engine, "Spile", path, true);
}

void Spdbl(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Spdbl", path, false);
  if (!path->memo_valid) {
    mast_note(engine, "Epellation redoublee sans effet, memoriseur deja en echec.\n");
    return;
  }
  CountSpellCommand(path, msg);
  // Spmod enters SPELL with the counter at 0 while the memo is valid, so one command normally
  // gives 1 or -1, and Spmep brings it back to 0.
  if (path->mark_counter == 0) {
    mast_trace(engine, " -> Rien! wrpl= 0 ??? !!!\n");
    mast_note(engine, "Epellation redoublee ignoree (?).\n");
    return;
  }
  mast_save_client(path, msg);
  pause_once(engine, path);
  Spmep(engine, path);
  mast_note(engine, "Epellation redoublee.\n");
  mast_trace_path(engine, "Spdbl", path, true);
}

// Takes the MODE answer in SPELL whatever its result. Replay starts from replay_memo, the place
// first marked, not from the last spelled one, and REPLAY_AFTER tells Rpmod which mode to request.
void FinSp(SycProcess* engine, SycMastMsg* /*msg*/, SycPath* path) {
  mast_trace_path(engine, "FinSp", path, false);
  mast_answer_client(engine, path, SYC_MSG_EPELLATION);
  mast_request_memo(engine, path, MEMO_PLAIN, path->replay_memo);
  path->state = SYC_PATH_REPLAY_2;
  path->mode = SYC_PMODE_REPLAY_AFTER;
  mast_trace_path(engine, "FinSp", path, true);
}
