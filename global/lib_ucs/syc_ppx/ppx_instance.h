// The constants and rules of one pre-processing module, and the hooks its
// language supplies.
//
// The nine language pre-processors (spps, ippi, pppp, rppr, gppg, etkz,
// bppb, fppf, pnld) are one runtime, the rule pre-processing template of
// this folder, opened with a constant PpxInstance that holds everything in
// which they differ: sizes, limits, codings, item kinds and the rules that
// belong to single languages. A module's registry row pairs its instance
// with its language's PpxHooks (ppx_module.h):
//
//     ppx_module_row<ppx_spps, spps_hooks>()
//
// A language brings its scanner through PpxHooks: while a module's hooks
// are ppx_no_hooks (no scanner yet), the module opens, checks its options,
// and passes every item through unchanged.
#pragma once

#include <cstdint>

struct PpxContext;

// Which re-sent held-back items a separator record ("_SEPR_") follows.
enum class PpxSeparators {
  kNone,
  kAll,
  kAllButNop,     // not after SYC_NOP
  kAllButPhoNop,  // not after SYC_PHO nor SYC_NOP
};

// What a language supplies to the runtime. Null members are absent.
struct PpxHooks {
  // The scanner driver (xxx_run_lexer): runs the language's scanner over
  // the word buffer, writing output cells through the token senders
  // (hlp_senders.h); built on ppx_drive_scanner (yyppxdef). Returns 0.
  // Null: the language has no scanner yet (pass-through module).
  int (*run_lexer)(PpxContext* context);
  // Folds the accented letters of length bytes of buffer to ASCII in place,
  // for the text coding given (the English fold_accents_ascii, run on each
  // word read when the instance folds accents and -d is set).
  void (*fold_accents)(char* buffer, int length, int coding);
  // Whether a word followed by one blank is one of the readings that keep
  // their lower-case first letter in a "_WEB_" expansion (the French letter
  // names, symbol names and web-address part readings).
  bool (*keeps_web_case)(const char* word_and_blank);
};

// The hooks of a language that has none yet.
inline constexpr PpxHooks ppx_no_hooks = {nullptr, nullptr, nullptr};

// One module's constants and rules.
struct PpxInstance {
  const char* descriptor;  // the registry row's text; its first word names the module
  int32_t language;        // language code of the voices the module handles
  int16_t helper_kind;     // item kind of its helper records

  // Sizes.
  int32_t word_capacity;     // bytes of the word buffer (two NULs included)
  int32_t pending_capacity;  // held-back items
  int32_t cell_capacity;     // cell lists (input and output cells)
  int32_t cell_limit;        // the token senders stop when this many cells are in use
  int32_t max_word;          // M (MAXCHAR_WORD_LANGUE): words are cut to M - 1 characters
  int32_t max_phrase;        // P (MAXCHAR_PHRASE_LANGUE): texts are cut to P - 1 characters

  // When ppx_read runs the hooks: more than pending_trigger held items, or
  // three times the cell count above cell_trigger.
  int32_t pending_trigger;
  int32_t cell_trigger;

  // Codings of -a d[os] and -a i[so], and the default.
  int32_t coding_dos;
  int32_t coding_iso;
  int32_t coding_default;

  int32_t read_error_status;  // SYC_FIN status of a failed read

  PpxSeparators separators_in_flush;  // after items the flush hook re-sends
  PpxSeparators separators_in_read;   // after items ppx_read writes at once
  bool double_send;                   // each record goes first as SYC_YYY_HLP (84)

  // Comments besides "_GARBAGE_" whose records are not sent (null-ended
  // list; null for none).
  const char* const* silent_comments;

  // Rules of single languages.
  bool holds_exceptions;    // French: an exception after a phrase end waits for a scan; YORK
  bool trims_word_stops;    // French: trailing commas and full stops of words, abbreviations kept
  bool capitalises_web;     // French: "_WEB_" words get a capital first letter
  bool no_eos_phrase_mark;  // French: no phrase mark follows a sentence end
  bool lowers_capitals;     // German: capitalised words lower-cased, "+" comment in mid-sentence
  bool folds_accents;       // English: -d folds the accents of each word read
  bool stops_after_except;  // Brazilian: a "." word after a re-sent exception without category
  bool closes_sentence;     // Brazilian: the word hook ends the text with "." when no mark ends it
  // Brazilian: in the item loop, a held segment mark runs the hooks when
  // more items than this are held or more cells than this are used.
  int32_t mark_pending_trigger;
  int32_t mark_cell_trigger;
};

// The nine instances.
extern const PpxInstance ppx_spps;
extern const PpxInstance ppx_ippi;
extern const PpxInstance ppx_pppp;
extern const PpxInstance ppx_rppr;
extern const PpxInstance ppx_gppg;
extern const PpxInstance ppx_etkz;
extern const PpxInstance ppx_bppb;
extern const PpxInstance ppx_fppf;
extern const PpxInstance ppx_pnld;

// Largest sizes over all instances (the context's arrays).
inline constexpr int PPX_MAX_WORDS = 4096;
inline constexpr int PPX_MAX_PENDING = 256;
inline constexpr int PPX_MAX_CELLS = 1024;
inline constexpr int PPX_MAX_PHRASE = 2000;
