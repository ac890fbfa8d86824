// Embedded commands of the client text: a backslash, a keyword and, for most
// keywords, an argument in braces (\pause{500}, \vox{name}); switch words
// (\N+{dec}, \U++) followed by a blank. Each command becomes one item that
// predoc hands to its dispatcher at the command's place in the text.
#pragma once

#include <cstdint>

#include "front/predoc/predoc.h"

// One command being read: the row that matched, its argument (NUL-
// terminated in the buffer, may be edited in place) and the item it makes.
struct PredocCmdDesc;
struct PredocCommand {
  PredocCtx* ctx;
  const PredocCmdDesc* row;
  char* argument;  // null for a command without argument
  int argument_length;
  SycItem item;
};

// Finishes the item of a command; false: the command makes no item.
using PredocHandler = bool (*)(PredocCommand& command);

// Argument rules of a row.
enum : int32_t { PREDOC_ARG_NONE = 0, PREDOC_ARG_REQUIRED = 1, PREDOC_ARG_OPTIONAL = -1 };

// One row of the command table.
struct PredocCmdDesc {
  const char* keyword;  // without the backslash
  int32_t kind;         // item kind the command makes
  int32_t subcode;      // -1 none; else the value's high half (SYC_PROMPT: 0)
  PredocHandler handler;
  int32_t argument;     // PREDOC_ARG_...
};

// The command table: 111 rows, the last a sentinel.
inline constexpr int PREDOC_CMD_ROWS = 111;
const PredocCmdDesc* predoc_command_table();

// The row a command text starts with (text: after the backslash; rest: the
// characters there), or null. *matched: the keyword characters matched.
const PredocCmdDesc* predoc_find_row(const char* text, int rest, int* matched);

// Reads the command at position (a backslash; remaining: characters from
// there to the end of the stretch). Returns the position after the command
// with item filled (kind 0: the command makes no item), or position + 1 with
// item's kind 0 when there is no command there.
char* predoc_read_command(SycProcess* process, PredocCtx* ctx, char* position, SycItem* item, int remaining);

// The characters of the command at position (a backslash; remaining:
// characters from there to the end of the buffer) that predoc_read_command
// would read as one command, without touching them; 0 when it would read
// none there; PREDOC_COMMAND_OPEN when the text ends inside what would be a
// command (its keyword or its argument goes on in text still to come).
inline constexpr int PREDOC_COMMAND_OPEN = -1;
int predoc_command_span(const char* position, int remaining);

// Reading level of a switch keyword ("N+{dec}" -> 67).
int predoc_switch_level(const char* keyword);

// Handlers of the rows (predoc_handlers.cpp).
bool predoc_handle_coding_name(PredocCommand& command);
bool predoc_handle_negate(PredocCommand& command);
bool predoc_handle_relative_speed(PredocCommand& command);
bool predoc_handle_absolute_speed(PredocCommand& command);
bool predoc_handle_duration(PredocCommand& command);
bool predoc_handle_voice_name(PredocCommand& command);
bool predoc_handle_file_name(PredocCommand& command);
bool predoc_handle_accent_word(PredocCommand& command);
bool predoc_handle_number(PredocCommand& command);
bool predoc_handle_raw_item(PredocCommand& command);

// The coding code a \alpha word names, or -1.
int predoc_coding_by_name(const char* word);
// The voice a voice name names (first word, at most 30 characters) when the
// channel may switch to it; else -1, reported at level 2 with what (the
// command or item the name came in): an empty name, an unknown one and a
// voice the channel does not serve all leave the current voice as it is.
int predoc_voice_by_name(PredocCtx* ctx, const char* text, const char* what);
// True when a \raw item may have this kind: never a kind any row of the
// command table makes, nor the voice by name, the synthesisers' unit and
// signal kinds, nor the items that make the dispatcher flush the buffer
// being scanned.
bool predoc_raw_kind_allowed(int kind);

// Conversions of the dispatcher for the items of the richer commands; text:
// the command's argument (predoc_proso.cpp, predoc_phone.cpp,
// predoc_select.cpp).
void predoc_put_proso(PredocCtx* ctx, char* text, int length);
void predoc_put_phone(PredocCtx* ctx, const char* text, int length);
void predoc_put_sampa(PredocCtx* ctx, const char* text, int length);
void predoc_put_selection(PredocCtx* ctx, int kind, const char* text, int length);
