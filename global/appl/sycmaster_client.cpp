// Client commands: the characters the client sends through the bridge
// become command messages for the client's path.
#include "global/appl/sycmaster_internal.h"
#include "global/syc/sychost.h"

namespace {

// What a command carries.
enum class Carries {
  Nothing,      // a bare 40-byte message
  FixedParam,   // PARAM with a fixed value
  ValueParam,   // PARAM with the command's value
  Change,       // DEBUG or DBGIT with a fixed change
  Stamp,        // SYNCHRO with the stamp
  Ignored,      // traced only
};

// One row per command character. The param field is read only for the two PARAM kinds, and fixed
// only for FixedParam and Change, so other rows leave them 0. Ignored rows also hold type 0, which
// never reaches a message because the command ends after its trace.
struct ClientCommand {
  char command;
  const char* trace;
  Carries carries;
  int16_t type;
  int16_t param;  // SYC_PARAM code
  int32_t fixed;  // value of a fixed PARAM, or the change of DEBUG/DBGIT
};

// Each character appears once, so row order does not matter to the search. For example '2' sends
// PARAM with MOD_PITCH and the fixed value -10, while '8' sends MOD_PITCH with whatever value came
// with the command.
constexpr ClientCommand kClientCommands[] = {
    {'\n', "CMD\tretour\n", Carries::Nothing, SYC_MSG_RETOUR, 0, 0},
    {'!', "CMD\tfin generale\n", Carries::Nothing, SYC_MSG_STOP, 0, 0},
    {'.', "CMD\treprise\n", Carries::Nothing, SYC_MSG_REPRISE, 0, 0},
    {'+', "CMD\tepellation\n", Carries::Nothing, SYC_MSG_EPELLATION, 0, 0},
    {'0', "CMD\tpause\n", Carries::Nothing, SYC_MSG_PAUSE, 0, 0},
    {'1', "CMD\tpurge\n", Carries::Nothing, SYC_MSG_PURGE, 0, 0},
    {'/', "CMD\tpitch std\n", Carries::FixedParam, SYC_MSG_PARAM, MOD_PITCH, 0},
    {'2', "CMD\t-pitch\n", Carries::FixedParam, SYC_MSG_PARAM, MOD_PITCH, -10},
    {'8', "CMD\t+pitch\n", Carries::ValueParam, SYC_MSG_PARAM, MOD_PITCH, 0},
    {'4', "CMD\t-vitesse\n", Carries::ValueParam, SYC_MSG_PARAM, MOD_DUREE, 0},
    {'5', "CMD\tvitesse std\n", Carries::FixedParam, SYC_MSG_PARAM, MOD_DUREE, 0},
    {'6', "CMD\t+vitesse\n", Carries::FixedParam, SYC_MSG_PARAM, MOD_DUREE, -10},
    {'<', "CMD\t-gain\n", Carries::FixedParam, SYC_MSG_PARAM, MOD_VOLUM, -10},
    {'>', "CMD\t+gain\n", Carries::ValueParam, SYC_MSG_PARAM, MOD_VOLUM, 0},
    {'S', "CMD\tabsspeed\n", Carries::ValueParam, SYC_MSG_PARAM, SET_VITESSE, 0},
    {'a', "CMD\tabsspeed\n", Carries::ValueParam, SYC_MSG_PARAM, SET_DUREE, 0},
    {'p', "CMD\tabspitch\n", Carries::ValueParam, SYC_MSG_PARAM, MOD_SET_PITCH, 0},
    {'v', "CMD\tabsgain\n", Carries::ValueParam, SYC_MSG_PARAM, SAP_SET_GAIN, 0},
    {'D', "CMD\t-debug\n", Carries::Change, SYC_MSG_DEBUG, 0, -1},
    {'d', "CMD\t+debug\n", Carries::Change, SYC_MSG_DEBUG, 0, 1},
    {'I', "CMD\t-debug interactif\n", Carries::Change, SYC_MSG_DBGIT, 0, -1},
    {'i', "CMD\t+debug interactif\n", Carries::Change, SYC_MSG_DBGIT, 0, 1},
    {'s', "CMD\tSynchro\n", Carries::Stamp, SYC_MSG_SYNCHRO, 0, 0},
    {'*', "CMD\tgain std - ignoree\n", Carries::Ignored, 0, 0, 0},
    {'3', "CMD\tavance rapide - ignoree\n", Carries::Ignored, 0, 0, 0},
    {'7', "CMD\tguide (non-facilite)\n", Carries::Ignored, 0, 0, 0},
    {'9', "CMD\tretour  rapide - ignoree\n", Carries::Ignored, 0, 0, 0},
    {'-', "CMD\tavance - ignoree\n", Carries::Ignored, 0, 0, 0},
    {'@', "CMD\tfin de client - ignoree\n", Carries::Ignored, 0, 0, 0},
};

// Linear search from the top; a character without a row gives nullptr, which the caller reports.
const ClientCommand* FindCommand(int command) {
  for (const ClientCommand& entry : kClientCommands) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

}  // namespace

// Looks the character up, fills a message from its row and routes it before returning. The message
// lives on this stack frame. The stamp must point to three words for every command that is not
// ignored, since it is copied into the header whatever the command carries.
void master_client_command(SycProcess* engine, int command, int value, const int32_t stamp[3]) {
  SycMasterCtl* ctl = mast_ctl(engine);
  if (ctl == nullptr) return;
  const ClientCommand* entry = FindCommand(command);
  if (entry == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Sycmaster: caractere de commande inconnu %c\n", command);
    return;
  }
  if (engine->item_trace > 0) SycMsg(engine, SYC_LVL_TRACE, "%s", entry->trace);
  // Must come before the message is built, as these rows have no message type.
  if (entry->carries == Carries::Ignored) return;

  SycMastMsg msg;
  mast_build(&msg, nullptr, entry->type, SYC_MAST_HEADER);
  // The target is the path the sink entry is bound to: its set goes in path, its index in dest. An
  // unbound sink has set 0, so the message then carries path 0.
  msg.path = static_cast<int16_t>(ctl->sink.bound_set);
  msg.dest = static_cast<int16_t>(ctl->sink.path);
  // The same result that refuse() gives. reply_to stays 0 from mast_build, so master_reply sends
  // nothing for a command unless a handler sets an addressee.
  msg.result = -3;
  msg.msg_class = SYC_MSG_CMD;
  for (int i = 0; i < 3; ++i) msg.stamp[i] = stamp[i];

  switch (entry->carries) {
    case Carries::FixedParam:
    case Carries::ValueParam:
      msg.length = SYC_MAST_HEADER + 4;
      mast_put16(&msg, 40, entry->param);
      // The payload is two 16-bit fields, code then value. The value is narrowed to 16 bits, so
      // 70000 would be sent as 4464.
      mast_put16(&msg, 42, static_cast<int16_t>(entry->carries == Carries::ValueParam ? value : entry->fixed));
      break;
    case Carries::Change:
      msg.length = SYC_MAST_HEADER + 4;
      // The change, 1 or -1, is one 32-bit word filling the same four bytes that a PARAM uses for
      // its two fields.
      mast_put32(&msg, 40, entry->fixed);
      break;
    case Carries::Stamp:
      msg.length = SYC_MAST_HEADER + 12;
      // The stamp's words go at offsets 40, 44 and 48, in addition to the copy in the header.
      for (int i = 0; i < 3; ++i) mast_put32(&msg, 40 + 4 * i, stamp[i]);
      break;
    default:
      break;
  }
  master_route(engine, &msg);
}

void master_poll_client(SycProcess* engine) {
  if (mast_ctl(engine) == nullptr) return;
  // Runs before the bridge is asked, so kept refusals are delivered even when the client has sent
  // nothing.
  mast_deliver_refused(engine);
  int value = 0;
  const int command = BridgeGetCommand(engine, &value);
  // 0 means no command is waiting. At most one command is taken per call.
  if (command == 0) return;
  int32_t stamp[3];
  mast_stamp_now(stamp);
  master_client_command(engine, command, value, stamp);
}
