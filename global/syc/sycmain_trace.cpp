// Traces of the engine instance: master messages, the task table and the
// version listing.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/byteio.h"
#include "global/syc/sycmain_internal.h"

namespace {

// Each name is four characters wide, the unknown class included, to keep the trace columns
// aligned.
const char* class_name(int c) {
  switch (c) {
    case SYC_MSG_ACK: return " ACK";
    case SYC_MSG_RQT: return " RQT";
    case SYC_MSG_CMD: return " CMD";
    case SYC_MSG_NUL: return " NUL";
    case SYC_MSG_RAK: return " RAK";
    default: return " XXX";
  }
}

// Names are padded to eight characters, except the two SWITCH names, which take ten. An unknown
// type still gives a printable text, so callers need no null test.
const char* type_name(int t) {
  switch (t) {
    case SYC_MSG_DBGIT: return " DBGIT  ";
    case SYC_MSG_DEBUG: return " DEBUG  ";
    case SYC_MSG_SYNCHRO: return " SYNCHRO";
    case SYC_MSG_MARK: return " MARK   ";
    case SYC_MSG_PAUSE: return " PAUSE  ";
    case SYC_MSG_REPRISE: return " REPRISE";
    case SYC_MSG_PARAM: return " PARAM  ";
    case SYC_MSG_MEMO: return " MEMO   ";
    case SYC_MSG_MODE: return " MODE   ";
    case SYC_MSG_SMOD: return " SMOD   ";
    case SYC_MSG_PURGE: return " PURGE  ";
    case SYC_MSG_CFLUX: return " CFLUX  ";
    case SYC_MSG_FLUXM: return " FLUXM  ";
    case SYC_MSG_FLUSW: return " FLUSW  ";
    case SYC_MSG_FIN: return " FIN    ";
    case SYC_MSG_STOP: return " STOP   ";
    case SYC_MSG_NOTIF: return " NOTIF  ";
    case SYC_MSG_CINIT: return " CINIT  ";
    case SYC_MSG_SWITCH1: return " SWITCH1  ";
    case SYC_MSG_SWITCH2: return " SWITCH2  ";
    default: return " ?????  ";
  }
}

// The message trace's own names of the mark units. They are not the item
// text form's keywords (sycitem_names.cpp): the clause unit reads "PRP" in
// item lines but "MPR" in a traced mark, and a unit without a name here is
// traced by its number.
const char* mark_unit(int unit) {
  switch (unit) {
    case SYC_SGM_MOT: return "MOT";
    case SYC_SGM_SPD: return "SPD";
    case SYC_SGM_SPF: return "SPF";
    case SYC_SGM_PRP: return "MPR";
    case SYC_SGM_GRS: return "GRS";
    case SYC_SGM_PHR: return "PHR";
    case SYC_SGM_PRG: return "PRG";
    case SYC_SGM_CHP: return "CHP";
    case SYC_SGM_TXT: return "TXT";
    case SYC_SGM_ENO: return "ENO";
    case SYC_SGM_LOG: return "LOG";
    // Null tells mark_text to fall back on the unit's number.
    default: return nullptr;
  }
}

// Seconds and milliseconds of a stamp since the engine started.
std::string since_start(SycProcess* engine, const int32_t stamp[3]) {
  // The difference may borrow across the second: started at 100 s 900 ms and stamped 102 s 150 ms,
  // this is 2 * 1000 + (150 - 900) = 1250, printed as "001.250".
  const long ms = (static_cast<long>(stamp[0]) - static_cast<long>(engine->start_time.sec)) * 1000 +
                  ((stamp[1] & 0xFFFF) - engine->start_time.ms);
  char text[32];
  // In C++ the remainder takes the sign of the dividend, so it is turned positive to keep a minus
  // sign from following the dot: -1500 prints as "-01.500".
  std::snprintf(text, sizeof text, "%03ld.%03ld", ms / 1000, ms % 1000 < 0 ? -(ms % 1000) : ms % 1000);
  return text;
}

// The payload holds two signed 16-bit words, the mark's number and then its unit; number 3 of the
// word unit SYC_SGM_MOT gives "MOT # 3".
std::string mark_text(const SycMastMsg* msg) {
  const int number = kvx::get_le16s(msg->payload);
  const int unit = kvx::get_le16s(msg->payload + 2);
  char text[32];
  if (const char* name = mark_unit(unit)) {
    std::snprintf(text, sizeof text, "%s # %d", name, number);
  } else if (unit == 0) {
    // Reached only when the name lookup failed; unit 0 prints as a bare question mark, any other
    // unnamed unit with its number after it.
    std::snprintf(text, sizeof text, " ?  # %d", number);
  } else {
    std::snprintf(text, sizeof text, "?%d # %d", unit, number);
  }
  return text;
}

std::string request_line(SycProcess* engine, const SycMastMsg* msg) {
  const int size = msg->length - SYC_MAST_HEADER;
  // Without payload the line ends here for every type, even for those whose text would come from
  // the stamp or be fixed.
  if (size <= 0) return "\n";
  char text[160];
  switch (msg->type) {
    case SYC_MSG_DBGIT:
    case SYC_MSG_DEBUG:
      // In a request this word is the change to the level; in the answer it is the resulting
      // level.
      std::snprintf(text, sizeof text, "%d\n", static_cast<int>(kvx::get_le32(msg->payload)));
      return text;
    case SYC_MSG_SYNCHRO: return since_start(engine, msg->stamp) + "\n";
    case SYC_MSG_MARK: return mark_text(msg) + " @ " + since_start(engine, msg->stamp) + "\n";
    case SYC_MSG_PARAM:
      std::snprintf(text, sizeof text, "%d, %d\n", kvx::get_le16s(msg->payload), kvx::get_le16s(msg->payload + 2));
      return text;
    case SYC_MSG_MODE: {
      // The line starts with the program's starting sub-mode, followed by each entry's target
      // sub-mode in angle brackets. The sub-mode for the tasks after a target, at offset 4 of the
      // entry, is not shown.
      std::string line = syc_mode_name(static_cast<int>(kvx::get_le32(msg->payload + 4)));
      // The count comes from the message, so it is held to the entries that fit the payload after
      // the 16-byte head; the loop then stays inside the buffer, and a negative count shows none.
      const int n = std::clamp<int>(kvx::get_le16s(msg->payload), 0, (SYC_MAST_PAYLOAD - 16) / 16);
      for (int k = 0; k < n; ++k) {
        line += " <";
        line += syc_mode_name(static_cast<int>(kvx::get_le32(msg->payload + 16 + 16 * k)));
        line += "> ";
      }
      return line + "\n";
    }
    case SYC_MSG_SMOD:
      // Reads the layout do_smod uses: "B" stands for the "before" flag at 4, "(prec.)" for the
      // "previous" flag at 6, and the brackets hold channel and position.
      std::snprintf(text, sizeof text, "%s %s%s[%d][%d]%s\n", syc_mode_name(static_cast<int>(kvx::get_le32(msg->payload))),
                    kvx::get_le16(msg->payload + 4) ? "B" : "", syc_set_name(kvx::get_le16s(msg->payload + 8)),
                    kvx::get_le16s(msg->payload + 10), kvx::get_le16s(msg->payload + 12),
                    kvx::get_le16(msg->payload + 6) ? " (prec.)" : "");
      return text;
    case SYC_MSG_CFLUX: return "creation\n";
    // The test matches do_fluxm, where the value 0 stops the channels.
    case SYC_MSG_FLUXM: return kvx::get_le32(msg->payload) ? "reactivation\n" : "liberation\n";
    default:
      // Types without a form of their own show the payload's first word in hexadecimal, so 31
      // prints as "1f".
      std::snprintf(text, sizeof text, "... ->%lx\n", static_cast<unsigned long>(kvx::get_le32(msg->payload)));
      return text;
  }
}

std::string answer_line(SycProcess* engine, const SycMastMsg* msg) {
  std::string line = "-> ";
  // The texts follow the results set in process_request: -2 when nothing handled the request or
  // its payload was refused, -1 when it was declined or failed. Any other value prints blanks.
  line += msg->result == 0 ? "OK  " : msg->result == -2 ? "NO_IRQ" : msg->result == -1 ? "ECHEC " : "     ";
  char text[160];
  switch (msg->type) {
    case SYC_MSG_DBGIT:
      // By now add_level has written the new level over the change that was asked for.
      std::snprintf(text, sizeof text, "Niveau de debug interactif : %d\n", static_cast<int>(kvx::get_le32(msg->payload)));
      return line + text;
    case SYC_MSG_DEBUG:
      std::snprintf(text, sizeof text, "Niveau de debug : %d\n", static_cast<int>(kvx::get_le32(msg->payload)));
      return line + text;
    case SYC_MSG_SYNCHRO: return line + "Synchro: " + since_start(engine, msg->stamp) + "\n";
    case SYC_MSG_MARK: return line + mark_text(msg) + " @ " + since_start(engine, msg->stamp) + "\n";
    case SYC_MSG_MODE:
      // Only -1 counts as a refused change here; a result of -2 gets the termination text below,
      // next to its NO_IRQ mark.
      if (msg->result == -1) return line + "Changement de mode impossible.\n";
      std::snprintf(text, sizeof text, "Terminaison de mode sur %d\n", msg->code);
      return line + text;
    case SYC_MSG_SMOD:
      return line + "Changement de mode transitoire " + (msg->result == 0 ? "effectif" : "virtuel") + ".\n";
    case SYC_MSG_MEMO: return line + (msg->result == 0 ? "memo en jeu" : "pas de memo en jeu") + ".\n";
    case SYC_MSG_NOTIF:
      // Codes 33 to 126 print as the character itself, so 65 gives "A"; a space, a control code or
      // anything above 126 prints as a question mark and cannot upset the trace line.
      std::snprintf(text, sizeof text, " <- \"%c\" @ %s\n", msg->code > 32 && msg->code < 127 ? msg->code : '?',
                    since_start(engine, msg->stamp).c_str());
      return line + text;
    default: return line + " ...\n";
  }
}

}  // namespace

// SycTaskMode defines only 0 to 3; the values 4 to 8 have a name here but no constant there. The
// strings are literals, so callers may keep the pointer and must not free it.
const char* syc_mode_name(int mode) {
  switch (mode) {
    case 0: return "STANDARD";
    case 1: return "CONTINUE";
    case 2: return "PASS";
    case 3: return "PAUSE";
    case 4: return "REPETITION";
    case 5: return "SAUT";
    case 6: return "RAPIDE_AV";
    case 7: return "RAPIDE_AR";
    case 8: return "EPELLATION";
    default: return "MODE INCONNU";
  }
}

void SycTraceMastMsg(SycProcess* engine, const char* label, const SycMastMsg* msg) {
  // Every other class, RAK included, is printed as an answer. As process_request sets the class to
  // ACK, tracing one message before and after it gives first the request form, then the answer
  // form.
  const bool request = msg->msg_class == SYC_MSG_RQT || msg->msg_class == SYC_MSG_CMD;
  const std::string body = request ? request_line(engine, msg) : answer_line(engine, msg);
  // The format has no newline of its own: each branch of request_line and answer_line ends its
  // text with one, and a new branch must do so too.
  SycMsg(engine, 1, "%s ( %d:%-2d)[ %d:%-2d]< %d:%-2d>\t%s%s %2d %s", label, msg->path, msg->reply_to, msg->dest,
         msg->dest_alt, msg->task_set, msg->task_pos, class_name(msg->msg_class), type_name(msg->type), msg->code,
         body.c_str());
}

void SycPrintTaskTable(SycProcess* engine) {
  // An engine without master state is shown as active.
  const bool paused = engine->mstate != nullptr && engine->mstate->paused;
  SycMsg(engine, 1, "%-8s =====<%s>==============================\n", engine->name, paused ? "pause" : "actif");
  for (SycTask* t : syc_pipeline_tasks(engine, false)) {
    // "B" marks a task whose watch_input is set; the two names at the end are its mode and its
    // sub-mode.
    SycMsg(engine, 1, "               %10s:%s[%d][%d] %s %s / %s\n", t->module_text, syc_set_name(t->set), t->channel,
           t->position, t->watch_input ? "B" : "", syc_mode_name(t->mode), syc_mode_name(t->sub_mode));
  }
  SycMsg(engine, 1, "%s\n", std::string(57, '=').c_str());
}

void syc_version_listing(SycProcess* engine) {
  SycMsg(engine, 9, "\n\n");
  // The date and time are those at which this source was compiled, which a rebuild of other
  // sources does not change.
  SycMsg(engine, 9, "%s     \tcompiled      \t%s %s\n\n", engine->name, __DATE__, __TIME__);
  SycMsg(engine, 9, "kernel     \tversion %s\t%s\n", "1.1.1", "01/02/95");
  for (int i = 0; i < engine->module_count; ++i) {
    const SycModuleVersion& v = engine->versions[i];
    // Without a version, null or empty, the row shows the name alone and its comment is left out.
    if (v.version != nullptr && v.version[0] != '\0') {
      SycMsg(engine, 9, "%s     \tversion %s\t%s\n", v.name, v.version, v.comment);
    } else {
      SycMsg(engine, 9, "%s\n", v.name);
    }
  }
  SycMsg(engine, 9, "\n");
}
