// Replay: a client's "retour" pauses the engine, asks for the current mark,
// memorises it, switches the tasks to replay mode and comes back to normal
// reading when the mode ends. A second "retour" within a second goes one
// memorised step further back.
#include "global/appl/sycmaster_internal.h"

namespace {

// Drives replay as a chain of requests and answers, where path->state decides which handler takes
// the next answer. Rpmrk pauses the engine and asks for a mark, Rpmem turns the mark into a memo
// request, and Rpmod takes the memo answer, switches the mode and resumes. Further commands step
// back at once through Rpdbl or, while a manipulation is under way, are counted by Rpile in
// mark_counter for Rpmod to work off. Finmd handles the end of a mode, and memo_valid blocks
// further steps after a memoriser failure.
constexpr int64_t kDoubleReplayMs = 1000;

bool SwitchRunning(const SycPath* path) { return path->switch_state == SYC_SWITCH_RUNNING; }

// One memorised step further back.
void Rpmep(SycProcess* engine, SycPath* path) {
  // Starts from replay_memo, which Rpmod refreshes from each successful answer, so successive
  // steps build on one another.
  mast_request_memo(engine, path, MEMO_REPLAY_STEP, path->replay_memo);
  --path->mark_counter;
  path->state = SYC_PATH_REPLAY_2;
  mast_trace(engine, " -> Rpmep (doublage)\n");
}

}  // namespace

void mast_begin_marking(SycProcess* engine, SycMastMsg* msg, SycPath* path, const char* label, int state) {
  mast_trace_path(engine, label, path, false);
  if (SwitchRunning(path)) {
    refuse(engine, msg, path);
    return;
  }
  pause_once(engine, path);
  // In BASE and REPLAY a PARAM command also arrives here, through Rpmrk. It is passed on after the
  // pause and before the mark is requested.
  if (msg->type == SYC_MSG_PARAM) pass_param(engine, msg, path);
  mast_request_mark(engine, path, msg->stamp);
  for (int i = 0; i < 3; ++i) path->replay_stamp[i] = msg->stamp[i];
  path->replay_memo = 0;
  // Has to be read before state is overwritten below; Spmod goes back to it when the first
  // spelling memo fails.
  path->saved_state = path->state;
  mast_save_client(path, msg);
  path->mark_counter = 0;
  // Lifts the block left by an earlier memoriser failure, so commands can be stacked again.
  path->memo_valid = 1;
  path->state = state;
  mast_trace_path(engine, label, path, true);
}

void Rpmrk(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_begin_marking(engine, msg, path, "Rpmrk", SYC_PATH_REPLAY_1);
}

void Rpmem(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Rpmem", path, false);
  const int32_t mark = mast_get32(msg, 40);
  // A zero mark counts as a failure even in a matching answer, since 0 in replay_memo stands for
  // no place.
  if (mast_matches(msg, path) && mark != 0) {
    path->replay_memo = mark;
    mast_request_memo(engine, path, MEMO_PLAIN, path->replay_memo);
    path->state = SYC_PATH_REPLAY_2;
  } else {
    path->replay_memo = 0;
    path->awaited_seq = 0;
    mast_trace(engine, " - echec marquage, on revient a l'etat de base.\n");
    mast_note(engine, "Retour sans effet, marquage en echec.\n");
    mast_give_up(engine, path, SYC_MSG_RETOUR);
  }
  mast_trace_path(engine, "Rpmem", path, true);
}

void Rpmod(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Rpmod", path, false);
  if (msg->result == 0) {
    path->replay_memo = mast_get32(msg, 52);
    // Works off the stacked commands before leaving the pause. With two of them the counter is 2:
    // the first two MEMO answers each start a step (2, 1, 0), and the third switches the mode and
    // resumes.
    if (path->mark_counter != 0 && path->memo_valid) {
      Rpmep(engine, path);
    } else {
      // REPLAY_AFTER, set by FinSp, only selects the mode request; the path itself is in REPLAY
      // afterwards.
      const int row = path->mode == SYC_PMODE_REPLAY_AFTER ? SYC_PMODE_REPLAY_AFTER : SYC_PMODE_REPLAY;
      mast_request_mode(engine, path, row);
      path->state = SYC_PATH_REPLAY;
      path->mode = SYC_PMODE_REPLAY;
      resume(engine, path);
    }
  } else {
    path->memo_valid = 0;
    mast_trace(engine, " - echec memoriseur, on revient a l'etat de base.\n");
    mast_note(engine, "Retour sans effet, memoriseur en echec.\n");
    mast_give_up(engine, path, SYC_MSG_RETOUR);
  }
  mast_trace_path(engine, "Rpmod", path, true);
}

void Rpdbl(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Rpdbl", path, false);
  if (SwitchRunning(path)) {
    refuse(engine, msg, path);
    return;
  }
  char running[32];
  char command[32];
  mast_time_text(engine, path->replay_stamp, running, sizeof running);
  mast_time_text(engine, msg->stamp, command, sizeof command);
  // A gap of exactly 1000 ms still counts as a double command; 1001 ms starts a new marking from
  // the current place.
  if (mast_stamp_diff_ms(msg->stamp, path->replay_stamp) > kDoubleReplayMs) {
    mast_trace(engine, " -> Rpmrk (retour local)\n");
    mast_note(engine, "Retour local: Replay en cours @ %s , Commande @ %s .\n", running, command);
    Rpmrk(engine, msg, path);
    return;
  }
  if (!path->memo_valid) {
    mast_trace(engine, " -> sans effet, memoriseur deja en echec.\n");
    mast_note(engine, "Retour sans effet, memoriseur deja en echec.\n\tReplay en cours @ %s , Commande @ %s .\n",
              running, command);
    return;
  }
  mast_note(engine, "Retour double: Replay en cours @ %s , Commande @ %s .\n", running, command);
  mast_save_client(path, msg);
  // Moves the reference to this command, so the next gap is measured from the latest one and not
  // from the first.
  for (int i = 0; i < 3; ++i) path->replay_stamp[i] = msg->stamp[i];
  pause_once(engine, path);
  ++path->mark_counter;  // Rpmep takes the step back off again
  Rpmep(engine, path);
  mast_trace_path(engine, "Rpdbl", path, true);
}

// Runs in REPLAY_1 and REPLAY_2, where an answer is still due. It therefore sends no request and
// only raises the counter, which Rpmod reads when the MEMO answer comes.
void Rpile(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Rpile", path, false);
  if (SwitchRunning(path)) {
    refuse(engine, msg, path);
    return;
  }
  if (!path->memo_valid) {
    mast_note(engine, "Retour en Rpile sans effet, memoriseur deja en echec.\n");
    return;
  }
  char running[32];
  char command[32];
  mast_note(engine, "Retour double empile: Replay en manipulation @ %s , Commande @ %s .\n",
            mast_time_text(engine, path->replay_stamp, running, sizeof running),
            mast_time_text(engine, msg->stamp, command, sizeof command));
  ++path->mark_counter;
  for (int i = 0; i < 3; ++i) path->replay_stamp[i] = msg->stamp[i];
  mast_trace_path(engine, "Rpile", path, true);
}

void Finmd(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Finmd", path, false);
  if (msg->result == 1) {
    const int next = mast_next_mode(path->mode);
    // HOLD as the next mode means that nothing follows, and control falls through to the end of
    // the path.
    if (next != SYC_PMODE_HOLD) {
      if (next == SYC_PMODE_STANDARD) {
        mast_answer_client(engine, path, SYC_MSG_FIN_RETOUR);
        path->replay_memo = 0;
        mast_clear_client(path);
      } else {
        // The return goes on in another mode, so the client gets no FIN_RETOUR and its reply
        // address is dropped.
        path->client_reply_to = 0;
      }
      mast_request_mode(engine, path, next);
      path->state = SYC_PATH_BASE;
      path->mode = next;
      resume(engine, path);
      mast_trace_path(engine, "Finmd", path, true);
      return;
    }
    // Only result 1 gets this protection; with any other result the path is ended even at the
    // bottom of the stack.
    if (path->previous < 0) {
      mast_trace(engine, " - Pas de fin terminale sur une fin de mode!\n");
      mast_note(engine, "Fin de mode sans effet sur un chemin de fond de pile.\n");
      return;
    }
  }
  // The path ends: its stream set is released once the engine confirms.
  SycMastMsg end;
  mast_build(&end, path, SYC_MSG_FLUXM, SYC_MAST_HEADER + 4);
  mast_put32(&end, 40, 0);
  mast_request(engine, path, &end);
  // FIN is the state in which the routing table hands a FLUXM answer to Finch, which releases the
  // path.
  path->state = SYC_PATH_FIN;
  path->mode = SYC_PMODE_HOLD;
  mast_trace_path(engine, "Finmd", path, true);
}
