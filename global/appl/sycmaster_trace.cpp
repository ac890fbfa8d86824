// Names and traces of the controller.
#include <cstdarg>
#include <cstdio>

#include "global/appl/sycmaster_internal.h"

namespace {

// Turns controller states, modes and submodes into readable names and writes the controller's
// trace messages. Callers pass a message through mast_trace, mast_note or mast_trace_path; each
// looks at item_trace first, so nothing is formatted when the level does not ask for it. The name
// functions return constant text for values outside their tables as well, so their result can go
// straight into a "%s".
constexpr const char* kStateNames[SYC_PATH_STATE_COUNT] = {
    "INIT", "BASE", "REPLAY", "SPELL", "HOLD", "REPLAY_1", "SPELL_1", "REPLAY_2", "SPELL_2", "GUIDE", "NO_FACLT", "FIN",
};

constexpr const char* kModeNames[SYC_PMODE_COUNT] = {
    "FREE", "HOLD", "STANDARD", "PASS", "PAUSE", "REPLAY", "JUMP", "RAPIDE_AV", "RAPIDE_AR", "EPELLATION", "REPLAY_AFTER",
};

constexpr const char* kSubmodeNames[] = {
    "STANDARD", "CONTINUE", "PASS", "PAUSE", "REPETITION", "SAUT", "RAPIDE_AV", "RAPIDE_AR", "EPELLATION",
};

void WriteTrace(SycProcess* engine, const char* format, va_list args) {
  char text[SYC_MSG_BUFFER_SIZE];
  // Text beyond the buffer is cut off. The result then goes through "%s", so a percent sign in it
  // is not read as a format again.
  std::vsnprintf(text, sizeof text, format, args);
  SycMsg(engine, SYC_LVL_TRACE, "%s", text);
}

}  // namespace

const char* master_state_name(int state) {
  return state >= 0 && state < SYC_PATH_STATE_COUNT ? kStateNames[state] : "?";
}

const char* master_mode_name(int mode) { return mode >= 0 && mode < SYC_PMODE_COUNT ? kModeNames[mode] : "?"; }

const char* master_submode_name(int submode) {
  constexpr int count = sizeof kSubmodeNames / sizeof kSubmodeNames[0];
  return submode >= 0 && submode < count ? kSubmodeNames[submode] : "MODE INCONNU";
}

void mast_trace_path(SycProcess* engine, const char* label, const SycPath* path, bool changed) {
  if (engine->item_trace <= 2) return;
  SycMsg(engine, SYC_LVL_TRACE, "%s%s\t[%d] %s / %s\n", changed ? ">>>" : "", label, path->set,
         master_state_name(path->state), master_mode_name(path->mode));
}

void mast_trace(SycProcess* engine, const char* format, ...) {
  if (engine->item_trace <= 2) return;
  va_list args;
  va_start(args, format);
  WriteTrace(engine, format, args);
  va_end(args);
}

void mast_note(SycProcess* engine, const char* format, ...) {
  // Notes appear at level 2 exactly, whereas mast_trace needs a level above 2, so a message shows
  // through one of them at most.
  if (engine->item_trace != 2) return;
  va_list args;
  va_start(args, format);
  WriteTrace(engine, format, args);
  va_end(args);
}

const char* mast_time_text(SycProcess* engine, const int32_t stamp[3], char* buffer, int size) {
  // With a start of 10 s 900 ms, the stamp 12 s 150 ms gives 2000 + 150 - 900 = 1250, written
  // "001.250". The seconds are widened before the multiplication to keep it from overflowing.
  int64_t ms = (static_cast<int64_t>(stamp[0]) - engine->start_time.sec) * 1000 + (stamp[1] & 0xFFFF) -
               engine->start_time.ms;
  const char* sign = "";
  // The sign is kept apart because -250 / 1000 is 0 and would lose it; this way the text is
  // "-000.250".
  if (ms < 0) {
    sign = "-";
    ms = -ms;
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%s%03lld.%03lld", sign, static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return buffer;
}
