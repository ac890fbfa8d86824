// The nine pre-processing instances.
#include "global/lib_ucs/syc_ppx/ppx_instance.h"

#include "global/syc/sycitems.h"

namespace {

// Builds, at compile time, the constant tables that tell the shared pre-processing runtime how one
// language differs from another. A language function starts from standard(), which sets the common
// sizes, codings and separator rules, and then overwrites only the fields where it departs from
// them. The resulting objects have static storage, so a context can keep a pointer to one while
// its task runs. The silent lists end in nullptr because the record sender walks them up to that
// mark.
constexpr const char* kItalianSilent[] = {"maybe", "no", nullptr};
constexpr const char* kGermanSilent[] = {"_1ST_WORD_", nullptr};

// The sizes and defaults most instances share; each instance changes what
// is its own.
constexpr PpxInstance standard(const char* descriptor, int32_t language, int16_t kind, int32_t max_word,
                               int32_t read_error_status) {
  // Value-initialised so that no field is left indeterminate: the language flags and
  // silent_comments are not set here, yet the runtime tests them for every instance.
  PpxInstance i{};
  i.descriptor = descriptor;
  i.language = language;
  i.helper_kind = kind;
  i.word_capacity = 2048;
  i.pending_capacity = 100;
  i.cell_capacity = 750;
  i.cell_limit = 748;
  i.max_word = max_word;
  i.max_phrase = 1024;
  // The reader starts a stretch when pending_count exceeds pending_trigger, so at 99 held items of
  // 100. It compares cell_trigger with three times the cell count: 3 * 249 = 747 does not pass
  // 749, 3 * 250 = 750 does.
  i.pending_trigger = 98;
  i.cell_trigger = 749;
  i.coding_dos = 0;
  i.coding_iso = 8;
  i.coding_default = 8;
  i.read_error_status = read_error_status;
  i.separators_in_flush = PpxSeparators::kNone;
  i.separators_in_read = PpxSeparators::kNone;
  return i;
}

constexpr PpxInstance spanish() {
  PpxInstance i = standard("spps   1.0    05/27/99 (pre-processing - spanish)", 5, SYC_SPA_HLP, 64, 2064);
  i.separators_in_flush = PpxSeparators::kAll;
  i.separators_in_read = PpxSeparators::kAll;
  return i;
}

constexpr PpxInstance italian() {
  PpxInstance i = standard("ippi   1.0    10/22/99 (pre-processing - ITALIAN)", 3, SYC_ITA_HLP, 40, 2160);
  i.silent_comments = kItalianSilent;
  return i;
}

constexpr PpxInstance polish() {
  PpxInstance i = standard("pppp   1.0    11/27/99 (pre-processing - POLISH)", 11, SYC_POL_HLP, 50, 2192);
  i.coding_dos = 26;
  i.coding_iso = 9;
  i.coding_default = 9;
  return i;
}

constexpr PpxInstance russian() {
  PpxInstance i = standard("rppr   1.0    11/27/99 (pre-processing - RUSSIAN)", 9, SYC_RUS_HLP, 100, 2128);
  i.coding_dos = 25;
  i.coding_iso = 27;
  i.coding_default = 27;
  i.separators_in_flush = PpxSeparators::kAll;
  i.separators_in_read = PpxSeparators::kAll;
  i.double_send = true;
  return i;
}

constexpr PpxInstance german() {
  PpxInstance i = standard("gppg\t1.5.1\t23/06/99 (preprocessing - allemand)", 2, SYC_GER_HLP, 256, 2080);
  i.separators_in_flush = PpxSeparators::kAllButNop;
  i.separators_in_read = PpxSeparators::kAll;
  i.silent_comments = kGermanSilent;
  i.lowers_capitals = true;
  return i;
}

constexpr PpxInstance english() {
  PpxInstance i = standard("etkz   1.0     02/02/99 pre-processing - english us)", 4, SYC_LNGST, 35, 2048);
  // Has an effect only when the task was opened with -d and the hooks supply fold_accents.
  i.folds_accents = true;
  return i;
}

constexpr PpxInstance brazilian() {
  PpxInstance i = standard("bppb   1.0     03/02/99 (pre-processing - brazilian)", 10, SYC_BRA_HLP, 50, 1984);
  i.word_capacity = 4096;
  i.pending_capacity = 256;
  i.cell_capacity = 1024;
  i.cell_limit = 1022;
  i.max_phrase = 2000;
  i.pending_trigger = 254;
  // The triggers must grow with the capacities: 3 * 341 = 1023 does not pass, so a stretch starts
  // at 342 cells, and at 255 held items of 256.
  i.cell_trigger = 1023;
  i.double_send = true;
  i.stops_after_except = true;
  i.closes_sentence = true;
  i.mark_pending_trigger = 254;
  i.mark_cell_trigger = 340;
  return i;
}

constexpr PpxInstance french() {
  PpxInstance i = standard("fppf   1.0    05/27/99 (pre-processing - french)", 1, SYC_FRA_HLP, 25, 2096);
  i.separators_in_flush = PpxSeparators::kAllButPhoNop;
  i.separators_in_read = PpxSeparators::kAllButPhoNop;
  // Makes the reader park a user exception that follows a word marked by ppx_ends_phrase, and
  // start a stretch for it without waiting for the triggers.
  i.holds_exceptions = true;
  i.trims_word_stops = true;
  i.capitalises_web = true;
  i.no_eos_phrase_mark = true;
  return i;
}

constexpr PpxInstance dutch() {
  PpxInstance i = standard("pnld   1.0    11/27/99 (pre-processing - DUTCH)", 13, SYC_NLD_HLP, 128, 2304);
  i.max_phrase = 500;
  i.double_send = true;
  return i;
}

}  // namespace

constinit const PpxInstance ppx_spps = spanish();
constinit const PpxInstance ppx_ippi = italian();
constinit const PpxInstance ppx_pppp = polish();
constinit const PpxInstance ppx_rppr = russian();
constinit const PpxInstance ppx_gppg = german();
constinit const PpxInstance ppx_etkz = english();
constinit const PpxInstance ppx_bppb = brazilian();
constinit const PpxInstance ppx_fppf = french();
constinit const PpxInstance ppx_pnld = dutch();
