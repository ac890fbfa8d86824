// The command table and the search of the row a command text starts with.
#include <cstring>
#include <iterator>

#include "front/predoc/predoc_cmd.h"

namespace {

// Subcode of a row that has none. Zero cannot play this part because it is a real subcode, used by
// the "u" and "prompt" rows.
constexpr int32_t kNone = -1;

// Switch words: SYC_SWITCH_TXT with the reading style in the high half.
constexpr PredocCmdDesc sw(const char* keyword, int32_t subcode) {
  // PREDOC_ARG_NONE is what makes the search treat the row as a switch word. Braces, as in
  // "N+{dec}", are part of the keyword here and not an argument.
  return {keyword, SYC_SWITCH_TXT, subcode, nullptr, PREDOC_ARG_NONE};
}

// Rows of one capital letter share a subcode, so "N-" and "N+{dec}" (both 11) differ only in their
// keyword text. Row order decides ties in predoc_find_row: the first of several equally long
// matches is kept.
constexpr PredocCmdDesc kTable[] = {
    sw("u", 0), sw("s", 1), sw("c", 2), sw("t", 3), sw("d", 4), sw("a", 5),
    sw("R-", 6), sw("R*", 6), sw("R+", 6), sw("R++", 6),
    sw("P-", 7), sw("P*", 7), sw("P+", 7), sw("P++", 7),
    sw("S++", 8), sw("S--", 8), sw("S-", 8), sw("S*", 8), sw("S+", 8), sw("S++", 8),
    sw("H--", 10), sw("H-", 10), sw("H*", 10), sw("H+", 10), sw("H++", 10),
    sw("T--", 12), sw("T-", 12), sw("T*", 12), sw("T+", 12), sw("T++", 12),
    sw("M--", 13), sw("M-", 13), sw("M*", 13), sw("M+", 13), sw("M++", 13),
    sw("W--", 14), sw("W-", 14), sw("W*", 14), sw("W+", 14), sw("W++", 14),
    sw("A--", 15), sw("A-", 15), sw("A*", 15), sw("A+", 15), sw("A++", 15),
    sw("N--", 11), sw("N-", 11), sw("N*", 11), sw("N+", 11), sw("N+{crd}", 11), sw("N+{dig}", 11),
    sw("N+{frc}", 11), sw("N+{dec}", 11), sw("N+{ord}", 11), sw("N++", 11),
    sw("D--", 9), sw("D-", 9), sw("D*", 9), sw("D+", 9), sw("D+{mdy}", 9), sw("D+{dmy}", 9), sw("D+{ymd}", 9),
    sw("D+{ym}", 9), sw("D+{my}", 9), sw("D+{dm}", 9), sw("D+{md}", 9), sw("D+{yr}", 9), sw("D++", 9),
    sw("U--", 16), sw("U-", 16), sw("U*", 16), sw("U+", 16), sw("U++", 16),
    {"alpha", SYC_ALPHA, kNone, predoc_handle_coding_name, PREDOC_ARG_REQUIRED},
    {"pitch", SYC_PARAM, MOD_PITCH, nullptr, PREDOC_ARG_OPTIONAL},
    {"abspitch", SYC_PARAM, MOD_SET_PITCH, nullptr, PREDOC_ARG_OPTIONAL},
    {"tempo", SYC_PARAM, MOD_DUREE, predoc_handle_negate, PREDOC_ARG_REQUIRED},
    {"duree", SYC_PARAM, MOD_DUREE, nullptr, PREDOC_ARG_OPTIONAL},
    {"duration", SYC_PARAM, MOD_DUREE, nullptr, PREDOC_ARG_OPTIONAL},
    {"speed", SYC_PARAM, MOD_VITESSE, predoc_handle_relative_speed, PREDOC_ARG_OPTIONAL},
    {"vitesse", SYC_PARAM, MOD_VITESSE, predoc_handle_relative_speed, PREDOC_ARG_OPTIONAL},
    {"dureeabs", SYC_PARAM, SET_DUREE, nullptr, PREDOC_ARG_OPTIONAL},
    {"absduration", SYC_PARAM, SET_DUREE, nullptr, PREDOC_ARG_OPTIONAL},
    {"absspeed", SYC_PARAM, SET_VITESSE, predoc_handle_absolute_speed, PREDOC_ARG_OPTIONAL},
    {"vitesseabs", SYC_PARAM, SET_VITESSE, predoc_handle_absolute_speed, PREDOC_ARG_OPTIONAL},
    {"gain", SYC_PARAM, MOD_VOLUM, nullptr, PREDOC_ARG_REQUIRED},
    {"absgain", SYC_PARAM, SAP_SET_GAIN, nullptr, PREDOC_ARG_REQUIRED},
    {"prompt", SYC_PROMPT, 0, nullptr, PREDOC_ARG_REQUIRED},
    {"pause", SYC_SIL, kNone, predoc_handle_duration, PREDOC_ARG_REQUIRED},
    {"vox", SYC_VOX, kNone, predoc_handle_voice_name, PREDOC_ARG_REQUIRED},
    {"audio", SYC_SIG_FILE, kNone, predoc_handle_file_name, PREDOC_ARG_REQUIRED},
    {"IGNORE", SYC_NOP, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"", SYC_NOP, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"diacr", SYC_DIACR, kNone, predoc_handle_accent_word, PREDOC_ARG_REQUIRED},
    {"notif", SYC_NOTIF, kNone, predoc_handle_number, PREDOC_ARG_REQUIRED},
    {"rspl<", SYC_SGM, SYC_SGM_SPD, nullptr, PREDOC_ARG_REQUIRED},
    {"rspl>", SYC_SGM, SYC_SGM_SPF, nullptr, PREDOC_ARG_REQUIRED},
    {"emph<", SYC_SGM, SYC_SGM_EMD, nullptr, PREDOC_ARG_REQUIRED},
    {"emph>", SYC_SGM, SYC_SGM_EMF, nullptr, PREDOC_ARG_REQUIRED},
    {"repr", SYC_SGM, 50, nullptr, PREDOC_ARG_REQUIRED},
    {"raw", 0, kNone, predoc_handle_raw_item, PREDOC_ARG_REQUIRED},
    {"phone", SYC_EXCEPT, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"proso", SYC_PHO, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"sampa", SYC_EXCEPT, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"emotion", SYC_PARAM, SAP_MOD_EMOTION, nullptr, PREDOC_ARG_OPTIONAL},
    {"presel", SYC_PRE_SELECT, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"select", SYC_SELECT, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"cost", SYC_COST_FCT, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"ctrlhnm", SYC_CTRL_HNM, kNone, nullptr, PREDOC_ARG_REQUIRED},
    {"ehnm", SYC_PARAM, SAP_SET_EHNM, nullptr, PREDOC_ARG_REQUIRED},
    {"ZZZZZZ", 0, kNone, nullptr, PREDOC_ARG_REQUIRED},
};
// The same constant bounds the loop in predoc_find_row, so a wrong count would leave rows
// unsearched or read past the table.
static_assert(std::size(kTable) == PREDOC_CMD_ROWS, "the command table has 111 rows");
// Counted from 0. A row added or removed above this one shifts it and stops the build here.
static_assert(kTable[92].keyword[0] == '\0', "row 92 is the empty keyword");

// Holds for the rows built by sw and no others. A new row with PREDOC_ARG_NONE would also have to
// be followed by a blank to match.
bool is_switch(const PredocCmdDesc& row) { return row.argument == PREDOC_ARG_NONE; }

// A switch word stands alone: its keyword is followed by a blank, a tab, a
// line feed or a carriage return and line feed.
bool switch_ends(const char* after, int left) {
  // The end of the text does not count as a blank, so a switch word with nothing behind it is not
  // matched.
  if (left <= 0) return false;
  if (after[0] == ' ' || after[0] == '\t' || after[0] == '\n') return true;
  // A carriage return alone is not enough, unlike in predoc_is_blank.
  return left >= 2 && after[0] == '\r' && after[1] == '\n';
}

}  // namespace

const PredocCmdDesc* predoc_command_table() { return kTable; }

// Tries the rows in table order. A complete switch word, or a keyword that is exactly the
// remaining text, returns at once; otherwise the longest match wins, so "dureeabs{5}" first
// matches "duree" with 5 characters and then "dureeabs" with 8. With rest 0 the result is null and
// *matched is 0.
const PredocCmdDesc* predoc_find_row(const char* text, int rest, int* matched) {
  const PredocCmdDesc* best = nullptr;
  int best_length = 0;
  // The last row is the table's end mark, never a command.
  for (int r = 0; r + 1 < PREDOC_CMD_ROWS; ++r) {
    const PredocCmdDesc& row = kTable[r];
    const int length = static_cast<int>(std::strlen(row.keyword));
    if (length == 0) {
      // An opening brace right after the backslash selects the empty keyword. The row is then
      // returned with *matched 0, so a zero count alone does not mean that nothing was found.
      if (rest > 0 && text[0] == '{' && best == nullptr) {
        best = &row;
        best_length = 0;
      }
      continue;
    }
    if (is_switch(row)) {
      // The blank must follow directly, so "N+" does not match the text "N+{dec} " and the order
      // of these two rows is free. It also keeps "s" from claiming "speed{".
      if (length <= rest && std::memcmp(text, row.keyword, length) == 0 &&
          switch_ends(text + length, rest - length)) {
        *matched = length;
        return &row;
      }
      continue;
    }
    // Returning here keeps a longer keyword listed earlier, which would have matched the same
    // number of characters, from winning the tie.
    if (length == rest && std::memcmp(text, row.keyword, length) == 0) {
      *matched = length;
      return &row;
    }
    // Text shorter than the keyword is compared as far as it goes: "pau" with rest 3 finds "pause"
    // with *matched 3. A count below the keyword's length therefore means that the text ended
    // inside the keyword.
    const int n = length < rest ? length : rest;
    // Strictly greater, so the earlier row keeps a tie: a lone "p" gives "pitch", not "prompt" or
    // "pause".
    if (n > best_length && std::memcmp(text, row.keyword, n) == 0) {
      best = &row;
      best_length = n;
    }
  }
  *matched = best_length;
  return best;
}
