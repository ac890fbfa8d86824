// Routing of master messages: by addressee (the controller itself or a
// path), by class (request or answer), by the path's state and by type.
#include "global/appl/sycmaster_internal.h"

namespace {

using H = SycMasterHandler;

constexpr H fw = forward_request;
constexpr H rf = refuse;
constexpr H rj = reject_erroneous;
constexpr H ap = to_application;
constexpr H no = ignore_message;

void PauseOnce(SycProcess* engine, SycMastMsg* /*msg*/, SycPath* path) { pause_once(engine, path); }
void Resume(SycProcess* engine, SycMastMsg* /*msg*/, SycPath* path) { resume(engine, path); }
constexpr H po = PauseOnce;
constexpr H rs = Resume;
constexpr H pp = pass_param;
constexpr H st = stop_request;
constexpr H ci = cinit_seen;

constexpr int kTypes = SYC_MSG_TYPE_MAX + 1;
constexpr int kStates = SYC_PATH_STATE_COUNT;
using Row = H[kStates];

// Requests and commands addressed to a path, by type and state. Columns:
// INIT BASE REPLAY SPELL HOLD REPLAY_1 SPELL_1 REPLAY_2 SPELL_2 GUIDE NO_FACLT FIN
constexpr Row kCommands[kTypes] = {
    /*  0 DBGIT   */ {fw, fw, fw, fw, fw, fw, fw, fw, fw, fw, fw, fw},
    /*  1 DEBUG   */ {fw, fw, fw, fw, fw, fw, fw, fw, fw, fw, fw, fw},
    /*  2 SYNCHRO */ {fw, fw, fw, fw, fw, fw, fw, fw, fw, fw, fw, fw},
    /*  3 MARK    */ {rj, fw, fw, fw, rj, rj, rj, rj, rj, rj, rj, fw},
    /*  4 PAUSE   */ {rf, po, po, po, rf, rf, rf, rf, rf, rf, rf, rf},
    /*  5 REPRISE */ {rf, rs, rs, rs, rf, rf, rf, rf, rf, rf, rf, rf},
    /*  6 PARAM   */ {rf, Rpmrk, Rpmrk, pp, rf, pp, pp, pp, pp, rf, rf, rf},
    /*  7 MEMO    */ {rj, rj, rj, rj, rj, rj, rj, rj, rj, rj, rj, rj},
    /*  8 MODE    */ {rj, rj, rj, rj, rj, rj, rj, rj, rj, rj, rj, rj},
    /*  9 SMOD    */ {rj, fw, fw, fw, fw, rj, rj, rj, rj, rj, rj, rj},
    /* 10 PURGE   */ {rj, Purge, Purge, Purge, rj, Purge, Purge, Purge, Purge, Purge, Purge, rj},
    /* 11 CFLUX   */ {rj, rf, rf, rf, rj, rj, rj, rj, rj, rj, rj, rj},
    /* 12 FLUXM   */ {rj, rf, rf, rf, rj, rj, rj, rj, rj, rj, rj, rj},
    /* 13 FLUSW   */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 14         */ {fw, fw, fw, fw, rf, fw, fw, fw, fw, fw, fw, fw},
    /* 15 FIN     */ {fw, rf, rf, rf, rj, fw, fw, fw, fw, rj, rj, fw},
    /* 16 STOP    */ {st, st, st, st, st, st, st, st, st, st, st, st},
    /* 17 NOTIF   */ {rj, ap, ap, ap, ap, ap, ap, ap, ap, ap, ap, ap},
    /* 18 retour  */ {rf, Rpmrk, Rpdbl, Spdbl, rf, Rpile, Spile, Rpile, Spile, rf, rf, rf},
    /* 19         */ {rf, rf, rf, Spdbl, rf, rf, Spile, rf, Spile, rf, rf, rf},
    /* 20         */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 21         */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 22 epel.   */ {rf, Spmrk, Spmrk, Spdbl, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 23 ou?     */ {rf, Gdmrk, Gdmrk, Gdmrk, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 24 CINIT   */ {ci, ci, ci, ci, ci, ci, ci, ci, ci, ci, ci, ci},
    /* 25         */ {no, no, no, no, no, no, no, no, no, no, no, no},
    /* 26         */ {no, no, no, no, no, no, no, no, no, no, no, no},
    /* 27 SWITCH1 */ {rj, Swsgn, Swsgn, Swsgn, rj, Swsgn, Swsgn, Swsgn, Swsgn, Swsgn, Swsgn, rj},
    /* 28 SWITCH2 */ {rj, Swrqt, Swrqt, Swrqt, rj, Swrqt, Swrqt, Swrqt, Swrqt, Swrqt, Swrqt, rj},
};

// Answers addressed to a path, by type and state (same columns).
constexpr Row kAnswers[kTypes] = {
    /*  0 DBGIT   */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /*  1 DEBUG   */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /*  2 SYNCHRO */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /*  3 MARK    */ {rj, rf, rf, rf, rf, Rpmem, Spmem, rj, rj, Gdchm, Ntfmk, rf},
    /*  4 PAUSE   */ {rj, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /*  5 REPRISE */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rf, rf, rf},
    /*  6 PARAM   */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rf, rf, rf},
    /*  7 MEMO    */ {rj, rj, rj, rj, rj, rj, rj, Rpmod, Spmod, rj, rj, rj},
    /*  8 MODE    */ {rj, Finmd, Finmd, FinSp, rj, rj, rj, rj, rj, rj, rj, rj},
    /*  9 SMOD    */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rj, rj, rj},
    /* 10 PURGE   */ {rj, rf, rj, rj, rj, rj, rj, rj, rj, rj, rj, rj},
    /* 11 CFLUX   */ {Exchm, rj, rj, rj, rj, rj, rj, rj, rj, rj, rj, rj},
    /* 12 FLUXM   */ {Rechm, rf, rf, rf, rj, rj, rj, rj, rj, rj, rj, Finch},
    /* 13 FLUSW   */ {rf, Swack, Swack, Swack, rf, Swack, Swack, Swack, Swack, Swack, Swack, rf},
    /* 14         */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 15 FIN     */ {rj, rf, rf, rf, rj, rj, rj, rj, rj, rj, rj, rf},
    /* 16 STOP    */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 17 NOTIF   */ {rj, ap, ap, ap, ap, ap, ap, ap, ap, ap, ap, ap},
    /* 18 retour  */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rf, rf, rj},
    /* 19         */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rf, rf, rj},
    /* 20         */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rf, rf, rj},
    /* 21         */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rf, rf, rj},
    /* 22 epel.   */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rf, rf, rj},
    /* 23 ou?     */ {rj, rf, rf, rf, rf, rj, rj, rj, rj, rf, rf, rj},
    /* 24 CINIT   */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 25         */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 26         */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 27 SWITCH1 */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
    /* 28 SWITCH2 */ {rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf, rf},
};

// Requests and commands addressed to the controller itself.
H ControllerHandler(int type) {
  switch (type) {
    case SYC_MSG_DBGIT:
    case SYC_MSG_DEBUG:
    case SYC_MSG_SYNCHRO:
    case SYC_MSG_FIN:
    case SYC_MSG_NOTIF:
      return fw;
    case SYC_MSG_FLUXM:
      return Crchm;
    case SYC_MSG_RETOUR:
      return ap;
    default:
      return rj;
  }
}

bool IsRequest(int msg_class) { return msg_class == SYC_MSG_RQT || msg_class == SYC_MSG_CMD; }
bool IsAnswer(int msg_class) { return msg_class == SYC_MSG_ACK || msg_class == SYC_MSG_RAK; }

void RouteToController(SycProcess* engine, SycMastMsg* msg) {
  // An answer sent to the controller itself goes back to its sender once.
  if (IsRequest(msg->msg_class)) {
    ControllerHandler(msg->type)(engine, msg, nullptr);
  } else {
    refuse(engine, msg, nullptr);
  }
}

void RouteToPath(SycProcess* engine, SycMastMsg* msg) {
  SycMasterCtl* ctl = mast_ctl(engine);
  if (msg->path < 0 || msg->path >= SYC_SET_COUNT) return;
  SycPath* path = &ctl->paths[msg->path];
  if (path->state < 0 || path->state >= kStates) return;
  if (IsRequest(msg->msg_class)) {
    kCommands[msg->type][path->state](engine, msg, path);
  } else if (IsAnswer(msg->msg_class)) {
    kAnswers[msg->type][path->state](engine, msg, path);
  } else {
    refuse(engine, msg, path);
  }
}

}  // namespace

void master_route(SycProcess* engine, SycMastMsg* msg) {
  if (mast_ctl(engine) == nullptr || msg == nullptr) return;
  if (msg->type < 0 || msg->type > SYC_MSG_TYPE_MAX) return;
  const int addressee = msg->dest == -2 ? msg->dest_alt : msg->dest;
  const int16_t normalised = addressee < 0 ? -1 : 0;
  msg->dest = normalised;
  msg->dest_alt = normalised;
  if (addressee < 0) {
    RouteToController(engine, msg);
  } else {
    RouteToPath(engine, msg);
  }
  msg->msg_class = SYC_MSG_NUL;
}
