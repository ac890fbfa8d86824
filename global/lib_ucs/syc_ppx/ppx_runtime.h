// Internals of the pre-processing runtime shared by the files of this
// folder.
#pragma once

#include "global/lib_ucs/syc_ppx/ppx_context.h"

// Origins of the runtime's messages.
inline constexpr const char* kPpxReadSource = "global/lib_ucs/syc_ppx/ppx_read";
inline constexpr const char* kPpxSendSource = "global/lib_ucs/syc_ppx/send_hlp";
inline constexpr const char* kPpxIntrSource = "global/lib_ucs/syc_ppx/ppx_intr";
inline constexpr const char* kPpxInitSource = "global/lib_ucs/syc_ppx/init_gbl";
inline constexpr const char* kPpxScanSource = "global/lib_ucs/yyppxdef/yyppxdef";

// Alignment: clears the entry after the last; one unit of n cells (a new
// entry when align_new is set, else added to the last).
void ppx_align_clear_next(PpxContext* context);
void ppx_align_unit(PpxContext* context, int n);

// last_expansion = text without its trailing blanks (cut to P + 3).
void ppx_set_last_expansion(PpxContext* context, const char* text);

// Whether an item's payload was taken from the input (SycKeep) already.
inline bool ppx_payload_taken(const SycItem& item) { return item.length < 0 && item.value != 0; }

// Makes a voice current (0, 0 and 127 for an index outside the table).
void ppx_set_voice(PpxContext* context, int index);

// Stores one item that the item loop does not handle itself.
void ppx_read(SycTask* task, PpxContext* context, SycItem* item);

// Emits one output cell: a helper record of the instance's kind, a
// SYC_SIL pause, or a piece of a text item.
void ppx_send_hlp(SycTask* task, cell* c);

// Whether a separator record follows a re-sent item of that kind, and the
// record itself.
bool ppx_separator_after(PpxSeparators rule, int kind);
void ppx_put_separator(SycTask* task, PpxContext* context);

// Releases the owned payloads of the items held behind placeholders and of
// a parked French exception; nothing is held afterwards.
void ppx_release_held(SycTask* task, PpxContext* context);

// Language rules of the record sender and of the item reader.
bool ppx_lower_capital(char* word);                  // German
void ppx_trim_word_stops(char* word);                // French
int ppx_ends_phrase(const char* word);               // French: the hold_next_except value of a word
// French: the abbreviations that keep their full stop, sorted by bytes.
const char* const* ppx_french_abbreviations(int* count);
