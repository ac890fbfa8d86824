// Reading one embedded command: its row, its argument and its item.
#include <cstring>

#include "front/predoc/predoc_cmd.h"
#include "front/predoc/predoc_number.h"

namespace {

constexpr const char* kSignedLetters = "RPSDHNTMWAU";

struct FormatCode {
  const char* name;
  int code;
};
constexpr FormatCode kNumberFormats[] = {{"crd", 1}, {"dig", 2}, {"frc", 3}, {"dec", 4}, {"ord", 5}};
constexpr FormatCode kDateFormats[] = {{"mdy", 1}, {"dmy", 2}, {"ymd", 3}, {"ym", 4},
                                       {"my", 5},  {"dm", 6},  {"md", 7},  {"yr", 8}};

// The length is compared first because name points into a longer keyword and is not terminated at
// the brace. Without that test "ym" would also match the start of "ymd". An unknown name gives 0.
template <size_t N>
int format_code(const FormatCode (&formats)[N], const char* name, size_t length) {
  for (const FormatCode& f : formats) {
    if (std::strlen(f.name) == length && std::strncmp(f.name, name, length) == 0) return f.code;
  }
  return 0;
}

// Works on unsigned values so that a negative low part cannot spill its sign into the upper half:
// 0x00050000 with -2 becomes 0x0005FFFE.
int32_t with_low_half(int32_t value, int32_t low) {
  return static_cast<int32_t>((static_cast<uint32_t>(value) & 0xFFFF0000u) | (static_cast<uint32_t>(low) & 0xFFFFu));
}

// The item of a row read without argument.
void make_bare_item(const PredocCmdDesc& row, SycItem* item) {
  // A negative subcode marks a row whose argument is carried as text. Without an argument it
  // counts as 0, so that it does not fill the upper half with sign bits.
  int32_t subcode = row.subcode < 0 ? 0 : row.subcode;
  if (row.handler == predoc_handle_relative_speed) subcode = MOD_DUREE;
  if (row.handler == predoc_handle_absolute_speed) subcode = SET_DUREE;
  int32_t value = subcode << 16;
  // Only switch rows with one of these first letters take their low half from the signs in the
  // keyword; other bare items keep 0 there.
  if (row.kind == SYC_SWITCH_TXT && std::strchr(kSignedLetters, row.keyword[0]) != nullptr) {
    value = with_low_half(value, predoc_switch_level(row.keyword));
  }
  *item = SycItemMake(static_cast<int16_t>(row.kind), value);
}

// The item of a row with its argument; false: no item.
bool make_argument_item(PredocCommand& command) {
  const PredocCmdDesc& row = *command.row;
  SycItem& item = command.item;
  item = SycItemMake(static_cast<int16_t>(row.kind), 0);
  if (row.kind == SYC_NOP) return true;
  if (row.subcode < 0) {
    // An empty argument leaves the inline item with value 0 made above, so the handler still gets
    // an item of the row's kind.
    if (command.argument_length > 0) {
      item = SycItemWithPayload(static_cast<int16_t>(row.kind), static_cast<int16_t>(command.argument_length),
                                command.argument);
    }
  } else {
    int32_t number;
    if (!predoc_read_decimal(command.argument, &number)) return false;
    // A positive subcode takes the upper half and leaves 16 bits for the number; with subcode 0
    // the number fills the whole value.
    item.value = row.subcode > 0 ? with_low_half(row.subcode << 16, number) : number;
  }
  // The handler runs last, on the finished default item, and may replace it. Its false drops the
  // item, but predoc_read_command still consumes the command's text.
  return row.handler == nullptr || row.handler(command);
}

}  // namespace

// Turns the signs after the first letter into a level from 0 to 4, with a format packed above it
// for "+". For "T+{dmy}" the sign count is 1 and the format 2, so the result is 3 + 16 * 2 = 35.
int predoc_switch_level(const char* keyword) {
  const char* signs = keyword + 1;
  const char* brace = std::strchr(signs, '{');
  const size_t sign_count = brace != nullptr ? static_cast<size_t>(brace - signs) : std::strlen(signs);
  // A keyword without signs, or with other characters before the brace, gets level 1, the same as
  // "-".
  if (sign_count == 0 || std::strspn(signs, "-*+") != sign_count) return 1;
  const auto is = [&](const char* s) { return std::strlen(s) == sign_count && std::strncmp(signs, s, sign_count) == 0; };
  if (is("--")) return 0;
  if (is("-")) return 1;
  if (is("*")) return 2;
  if (is("++")) return 4;
  if (!is("+")) return 1;
  int format = 0;
  if (brace != nullptr) {
    const char* close = std::strchr(brace, '}');
    // A missing closing brace gives length 0, which matches no format name and so leaves the
    // format at 0.
    const size_t length = close != nullptr ? static_cast<size_t>(close - brace - 1) : 0;
    format = keyword[0] == 'N' ? format_code(kNumberFormats, brace + 1, length)
                               : format_code(kDateFormats, brace + 1, length);
  }
  return 3 + 16 * format;
}

// Measures a command without changing the text: 0 means no command starts here,
// PREDOC_COMMAND_OPEN that the text ends before this can be decided, and a length includes the
// backslash. A keyword of 3 characters followed by "{12}" gives 1 + 3 + 4 = 8.
int predoc_command_span(const char* position, int remaining) {
  if (remaining < 1 || position[0] != '\\') return 0;
  if (remaining == 1) return PREDOC_COMMAND_OPEN;
  const char* text = position + 1;
  const int rest = remaining - 1;
  int matched = 0;
  const PredocCmdDesc* row = predoc_find_row(text, rest, &matched);
  if (row == nullptr) return 0;
  const char* after_keyword = text + matched;
  const int after_rest = rest - matched;
  if (after_rest == 0 && row->argument != PREDOC_ARG_NONE) return PREDOC_COMMAND_OPEN;  // its brace may follow
  const bool has_brace = after_rest > 0 && after_keyword[0] == '{';
  if (row->argument == PREDOC_ARG_NONE || (row->argument == PREDOC_ARG_OPTIONAL && !has_brace)) return 1 + matched;
  if (!has_brace) return 0;
  const void* close = std::memchr(after_keyword, '}', static_cast<size_t>(after_rest));
  if (close == nullptr) return PREDOC_COMMAND_OPEN;
  return static_cast<int>(static_cast<const char*>(close) - position) + 1;
}

// Follows the same row and brace rules as predoc_command_span, but consumes the command. Where no
// complete command is found, it returns the position just behind the backslash with a SYC_NULL
// item, so the following characters remain as text.
char* predoc_read_command(SycProcess* /*process*/, PredocCtx* ctx, char* position, SycItem* item, int remaining) {
  *item = SycItemMake(SYC_NULL, 0);
  char* text = position + 1;
  const int rest = remaining - 1;
  int matched = 0;
  const PredocCmdDesc* row = predoc_find_row(text, rest, &matched);
  if (row == nullptr) return text;

  char* after_keyword = text + matched;
  const int after_rest = rest - matched;
  const bool has_brace = after_rest > 0 && after_keyword[0] == '{';
  if (row->argument == PREDOC_ARG_NONE || (row->argument == PREDOC_ARG_OPTIONAL && !has_brace)) {
    make_bare_item(*row, item);
    return after_keyword;
  }
  if (!has_brace) return text;
  char* close = static_cast<char*>(std::memchr(after_keyword, '}', static_cast<size_t>(after_rest)));
  if (close == nullptr) return text;

  *after_keyword = '\0';
  *close = '\0';
  // convert_command reads this flag when the item is dispatched, to choose between the two phone
  // notations. The item must therefore be dispatched before another SYC_EXCEPT command is read.
  if (row->kind == SYC_EXCEPT) ctx->sampa = std::strcmp(row->keyword, "sampa") == 0;
  PredocCommand command{ctx, row, after_keyword + 1, 0, SycItemMake(SYC_NULL, 0)};
  // Counts up to the first zero byte, which is at the latest the one just written over the closing
  // brace.
  command.argument_length = static_cast<int>(std::strlen(command.argument));
  // A refused argument leaves the SYC_NULL item set at the start, while the return value still
  // moves past the closing brace.
  if (make_argument_item(command)) *item = command.item;
  return close + 1;
}
