// Reader of the channel description file.
#include "global/appl/task.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/paths.h"
#include "global/appl/appl.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "global/syc/sycengine.h"

namespace {

// Parses the channel description file into a SycChannelDesc held in static data, then fits the
// engine's module table to it. Control runs from SycChannelDescRead, which builds the module
// versions and picks the file, through SycChannelDescLoad to read_description, which hands the
// lines of a section to the reader of their keyword. A Reader carries the state of one load, above
// all the set being described, so the meaning of a line depends on the set line before it. Once
// the section is read, the load adjusts periods, then line names, then the voice weights per
// module.
constexpr const char* kSource = "global/appl/task";
constexpr const char* kDefaultFile = "canaux.dsc";
constexpr const char* kSetNames[SYC_SET_COUNT] = {"IN", "SYN", "OUT"};
constexpr const char* kSetTraceNames[SYC_SET_COUNT] = {"IN_SET", "SYN_SET", "OUT_SET"};
constexpr const char* kLineBlanks = " \t\r\n";
// These characters all separate names in an mdl line, so a module whose name contains one of them
// could not be matched.
constexpr const char* kModuleSeparators = " \t\r\n:,.*;";

// Cuts the next word off *p (separators from seps); null when none is left.
char* next_word(char** p, const char* seps) {
  // The text is cut in place: from "IN 100" the blank becomes a terminator, "IN" is returned and
  // *p moves to "100". Words point into the caller's line buffer and last only until the next line
  // is read into it.
  char* s = *p + std::strspn(*p, seps);
  // *p is left on the terminator, so further calls on an exhausted line return null again.
  if (*s == '\0') {
    *p = s;
    return nullptr;
  }
  char* end = s + std::strcspn(s, seps);
  // After the last word, end already stands on the terminator and must stay there; one step more
  // would put *p outside the text.
  if (*end != '\0') *end++ = '\0';
  *p = end;
  return s;
}

bool starts_with(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// State of one load.
struct Reader {
  SycProcess* engine;
  const char* path;
  SycChannelDesc* desc;
  int32_t standard_name;  // offset of "" in the execution statics: the standard stream
  int set;                // the set the lines describe
  int next_slot;          // next free declaration slot
};

SycChannelRecord& channel(Reader& r) { return r.desc->channels[r.set]; }

// Puts the description in the state each section starts from, so a set that the section leaves out
// still has one channel, running the single task "null".
void set_defaults(Reader& r) {
  SycChannelDesc& d = *r.desc;
  std::memset(&d, 0, sizeof d);
  d.slots = SYC_DESC_SLOTS;
  // The loops over declared stop at the first -1. Left at zero, the free slots would pass for
  // modules with hash 0.
  for (int32_t& h : d.declared) h = -1;
  const int32_t periods[SYC_SET_COUNT] = {SYC_PERIOD_STANDARD, SYC_PERIOD_PASS, SYC_PERIOD_PASS};
  const int32_t methods[SYC_SET_COUNT] = {SYC_ITF_FD, SYC_ITF_BUFT, SYC_ITF_FD};
  for (int s = 0; s < SYC_SET_COUNT; ++s) {
    d.sets[s].channel_count = 1;
    d.sets[s].period = periods[s];
    SycChannelRecord& c = d.channels[s];
    c.task_count = 1;
    c.tasks[0] = static_cast<int32_t>(syc_module_hash("null"));
    c.method = methods[s];
    // SYN takes no external line, so its offset stays 0, while IN and OUT start on the standard
    // stream.
    c.line_name = s == SYC_SET_SYN ? 0 : r.standard_name;
    // Without a vox line, voice 0 is the main one and the others are secondary.
    for (int v = 0; v < MAX_SYC_VOX; ++v) c.voices[v] = v == 0 ? SYC_VOX_MAIN : SYC_VOX_SECONDARY;
  }
  // Lines that come before any set line therefore describe SYN.
  r.set = SYC_SET_SYN;
  r.next_slot = 0;
}

// Only mdl and prm lines mark a set as defined. A section made of nothing but set, i/o and vox
// lines does not count when the reader looks for the first section that defines a set.
bool any_set_defined(const SycChannelDesc& d) {
  for (const SycSetDesc& s : d.sets) {
    if (s.defined) return true;
  }
  return false;
}

const char* module_name(SycProcess* engine, int32_t hash) {
  for (int i = 0; i < engine->module_count && engine->versions != nullptr; ++i) {
    if (static_cast<int32_t>(engine->versions[i].hash) == hash) return engine->versions[i].name;
  }
  return "?";
}

bool known_module(SycProcess* engine, const char* code) {
  for (int i = 0; i < engine->module_count && engine->versions != nullptr; ++i) {
    if (std::strcmp(engine->versions[i].name, code) == 0) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// One keyword each.

bool read_set(Reader& r, int set, char* rest) {
  // The set changes even if no schedule follows; the period it already has is then kept, so a
  // first bare "OUT" stays at SYC_PERIOD_PASS.
  r.set = set;
  const char* word = next_word(&rest, kLineBlanks);
  if (word == nullptr) return true;
  int32_t& period = r.desc->sets[set].period;
  if (std::strcmp(word, "standard") == 0 || std::strcmp(word, "polled") == 0) {
    period = SYC_PERIOD_STANDARD;
  } else if (std::strcmp(word, "pass") == 0) {
    period = SYC_PERIOD_PASS;
  } else if (std::strcmp(word, "extern") == 0 || std::strcmp(word, "null") == 0 || std::strcmp(word, "no") == 0) {
    period = SYC_PERIOD_EXTERN;
  } else {
    // atoi gives 0 for a word that is no number, so with the limits the message states, a misspelt
    // schedule is refused here along with 49 or 1001, while 50 and 1000 pass.
    const int ms = std::atoi(word);
    if (ms < SYC_PERIOD_MIN || ms > SYC_PERIOD_MAX) {
      SycMsg(r.engine, SYC_LVL_FATALE, "Periodicite d'appel ( %d) incorrecte dans %s, ensemble %s. ( entre 50 et 1000 ms.)\n",
             ms, r.path, kSetNames[set]);
      return false;
    }
    period = ms;
  }
  return true;
}

// Writes the channel's tasks from index 0, which drops the default "null" task, but appends the
// declarations of all sets one after another. Three modules in IN and then two in OUT give task
// counts of 3 and 2 and fill slots 0 to 4. A module named in two sets takes two slots.
bool read_modules(Reader& r, char* rest) {
  SycChannelRecord& c = channel(r);
  int count = 0;
  while (const char* code = next_word(&rest, kModuleSeparators)) {
    if (!known_module(r.engine, code)) {
      SycMsg(r.engine, SYC_LVL_FATALE, "Tache inconnue dans %s, ensemble %s, canal #%d: %s\n", r.path, kSetNames[r.set],
             0, code);
      return false;
    }
    // A channel holds 32 tasks, and all sets together 64 declarations.
    const bool channel_full = count >= SYC_MAX_CHANNEL_TASKS;
    // Both limits are tested before either array is written. If both are reached at once, the
    // message gives the channel's limit.
    if (channel_full || r.next_slot >= SYC_DESC_SLOTS) {
      SycMsg(r.engine, SYC_LVL_FATALE, "Trop de taches declarees dans %s, ensemble %s, canal #%d. (max %d)\n", r.path,
             kSetNames[r.set], 0, channel_full ? SYC_MAX_CHANNEL_TASKS : SYC_DESC_SLOTS);
      return false;
    }
    const auto hash = static_cast<int32_t>(syc_module_hash(code));
    c.tasks[count++] = hash;
    r.desc->declared[r.next_slot++] = hash;
  }
  // The count is stored only when all names have been accepted. An mdl line without names leaves
  // the channel with no task, yet the set counts as defined.
  c.task_count = count;
  r.desc->sets[r.set].defined = 1;
  return true;
}

bool is_standard_stream(const char* name) {
  return std::strcmp(name, "-") == 0 || std::strcmp(name, "stdin") == 0 || std::strcmp(name, "stdout") == 0;
}

bool read_line(Reader& r, char* rest) {
  if (r.set == SYC_SET_SYN) {
    SycMsg(r.engine, SYC_LVL_FATALE, "Ligne de communication externe dans l'ensemble SYN dans %s, canal #%d.)\n",
           r.path, 0);
    return false;
  }
  SycChannelRecord& c = channel(r);
  static constexpr struct {
    const char* kind;
    int32_t method;
  } kKinds[] = {{"syc", SYC_ITF_FD}, {"syc_nblk", SYC_ITF_NBLK}, {"plain", SYC_ITF_EXT}, {"null", SYC_ITF_NULL}};
  const char* word = next_word(&rest, kLineBlanks);
  // The kind word is optional. "i/o plain a.txt" gives SYC_ITF_EXT and the name "a.txt"; "i/o
  // a.txt" matches no kind, so SYC_ITF_FD stays and the same word serves as the name. A lone
  // "null" sets SYC_ITF_NULL and takes the standard stream's name.
  c.method = SYC_ITF_FD;
  for (const auto& k : kKinds) {
    if (word != nullptr && std::strcmp(word, k.kind) == 0) {
      c.method = k.method;
      word = next_word(&rest, kLineBlanks);
      break;
    }
  }
  if (word == nullptr) {
    c.line_name = r.standard_name;
    return true;
  }
  // The name is stored at its own length, however long.
  const int32_t name = SycStaticDataStrdup(r.engine, SYC_STAD_EXEC, word);
  if (name == 0) {
    SycMsg(r.engine, SYC_LVL_FATALE,
           "Allocation memoire statique impossible pour les lignes externes dans %s, ensemble %s, canal #%d.)\n",
           r.path, kSetNames[r.set], 0);
    return false;
  }
  // A name of 127 characters passes silently and one of 128 brings the warning; the load goes on
  // in both cases.
  if (std::strlen(word) > SYC_DESC_LONG_LINE_NAME) {
    SycMsg(r.engine, SYC_LVL_INTERVENTION, "Nom de ligne externe tres long dans %s, ensemble %s, canal #%d.):\n",
           r.path, kSetNames[r.set], 0);
    SycMsg(r.engine, SYC_LVL_INTERVENTION, "\t%s\n", word);
    SycMsg(r.engine, SYC_LVL_INTERVENTION, "\tDanger uniquement pour fonction interactive\n");
  }
  c.line_name = name;
  return true;
}

// Gives weight to the voice when it has none yet.
void weigh_voice(int32_t* voices, int index, int32_t weight) {
  // The first weight given to a voice wins: "vox a +" leaves a at 1 and gives 2 to the other
  // voices. An index outside the table is ignored.
  if (index >= 0 && index < MAX_SYC_VOX && voices[index] == SYC_VOX_UNUSED) voices[index] = weight;
}

// The weight is passed by reference because it changes from word to word: the first voice takes
// SYC_VOX_MAIN, and the weight then drops to SYC_VOX_OTHER for those after it. The line "vox a
// b;c" gives a, b and c the weights 1, 2 and 3.
void read_voice_word(Reader& r, const char* word, int32_t& weight) {
  int32_t* voices = channel(r).voices;
  if (std::strcmp(word, "+") == 0 || std::strcmp(word, "all") == 0 || starts_with(word, "tou")) {
    // A word for all voices singles out no main one, so a pending SYC_VOX_MAIN is handed out as
    // SYC_VOX_OTHER.
    const int32_t w = weight == SYC_VOX_MAIN ? SYC_VOX_OTHER : weight;
    for (int v = 0; v < r.engine->voice_count && v < MAX_SYC_VOX; ++v) weigh_voice(voices, v, w);
    if (weight == SYC_VOX_MAIN) weight = SYC_VOX_OTHER;
    return;
  }
  int index = vox_index(r.engine, word);
  if (index < 0) {
    SycMsg(r.engine, SYC_LVL_ATTENTION, "Unknown voice in %s : %s\n", r.path, word);
    // An unknown name is passed over unless it stands in the main place. There the voice that
    // vox_index gives for a null name is taken instead.
    if (weight != SYC_VOX_MAIN) return;
    index = vox_index(r.engine, nullptr);
  }
  weigh_voice(voices, index, weight);
  if (weight == SYC_VOX_MAIN) weight = SYC_VOX_OTHER;
}

void read_voices(Reader& r, char* rest) {
  int32_t* voices = channel(r).voices;
  // The default weights must go first, because weigh_voice fills only unused entries and would
  // leave them all as they are.
  for (int v = 0; v < MAX_SYC_VOX; ++v) voices[v] = SYC_VOX_UNUSED;
  int32_t weight = SYC_VOX_MAIN;
  while (char* word = next_word(&rest, " \t\r\n,")) {
    // ";" makes the voices after it secondary, also when it touches them.
    for (char* piece = word;;) {
      // The word "a;b" is handled as "a", then "b" with the secondary weight. A ";" standing alone
      // gives two empty pieces, which are skipped, but it still changes the weight.
      char* semicolon = std::strchr(piece, ';');
      if (semicolon != nullptr) *semicolon = '\0';
      if (*piece != '\0') read_voice_word(r, piece, weight);
      if (semicolon == nullptr) break;
      weight = SYC_VOX_SECONDARY;
      piece = semicolon + 1;
    }
  }
  // The weight is still SYC_VOX_MAIN only if the line had neither a voice word nor a ";", as with
  // a bare "vox".
  if (weight == SYC_VOX_MAIN) {
    const int index = vox_index(r.engine, nullptr);
    if (index >= 0 && index < MAX_SYC_VOX) voices[index] = SYC_VOX_MAIN;
  }
}

bool read_options(Reader& r, char* rest) {
  // Only the leading blanks go. The rest of the line is kept as one string, inner blanks included,
  // and is not cut into words.
  rest += std::strspn(rest, kLineBlanks);
  // Options go to the initialisation statics and line names to the execution statics.
  // SycChannelDescOptions and SycChannelDescLineName look each up in its own segment, so a change
  // of segment has to be made on both sides.
  const int32_t options = SycStaticDataStrdup(r.engine, SYC_STAD_INIT, rest);
  if (options == 0) {
    SycMsg(r.engine, SYC_LVL_FATALE,
           "Allocation memoire statique impossible pour les parametres dans %s, ensemble %s, canal #%d.)\n", r.path,
           kSetNames[r.set], 0);
    return false;
  }
  channel(r).options = options;
  r.desc->sets[r.set].defined = 1;
  return true;
}

enum class LineResult { kOk, kError, kNextSection };

LineResult read_keyword_line(Reader& r, char* line) {
  char* rest = line;
  const char* keyword = next_word(&rest, kLineBlanks);
  if (keyword == nullptr) return LineResult::kOk;
  bool ok = true;
  // The word after "PROCES" is not looked at here; only find_section compares it.
  if (std::strcmp(keyword, "PROCES") == 0) return LineResult::kNextSection;
  if (std::strcmp(keyword, "IN") == 0) {
    ok = read_set(r, SYC_SET_IN, rest);
  } else if (std::strcmp(keyword, "SYN") == 0) {
    ok = read_set(r, SYC_SET_SYN, rest);
  } else if (std::strcmp(keyword, "OUT") == 0) {
    ok = read_set(r, SYC_SET_OUT, rest);
  } else if (std::strcmp(keyword, "mdl") == 0) {
    ok = read_modules(r, rest);
  } else if (std::strcmp(keyword, "i/o") == 0) {
    ok = read_line(r, rest);
  } else if (std::strcmp(keyword, "vox") == 0) {
    read_voices(r, rest);
  } else if (std::strcmp(keyword, "prm") == 0) {
    ok = read_options(r, rest);
  } else if (std::strcmp(keyword, "GROUP") == 0) {
  } else if (std::strcmp(keyword, "canal") == 0 || std::strcmp(keyword, "channel") == 0) {
    SycMsg(r.engine, SYC_LVL_FATALE, "lignes \"canal\" interdites pour SYC_1, dans %s\n", r.path);
    ok = false;
  } else if (std::strcmp(keyword, "CONNECT") == 0) {
    SycMsg(r.engine, SYC_LVL_FATALE, "lignes \"CONNECT\" interdites pour SYC_1, dans %s\n", r.path);
    ok = false;
  } else {
    SycMsg(r.engine, SYC_LVL_FATALE, "Cle de ligne (%s) inconnue dans %s\n", keyword, r.path);
    ok = false;
  }
  return ok ? LineResult::kOk : LineResult::kError;
}

// Reads lines up to the next "PROCES" line (more = true) or the end of the
// file. False on a refused line.
bool read_section(Reader& r, FILE* file, bool* more) {
  char buffer[SYC_DESC_LINE_SIZE];
  *more = false;
  while (char* line = fgetuns(r.engine, buffer, sizeof buffer, file)) {
    switch (read_keyword_line(r, line)) {
      case LineResult::kOk: break;
      case LineResult::kError: return false;
      case LineResult::kNextSection: *more = true; return true;
    }
  }
  return true;
}

// Skips lines up to "PROCES name".
bool find_section(Reader& r, FILE* file, const char* name) {
  char buffer[SYC_DESC_LINE_SIZE];
  while (char* line = fgetuns(r.engine, buffer, sizeof buffer, file)) {
    char* rest = line;
    const char* keyword = next_word(&rest, kLineBlanks);
    const char* word = next_word(&rest, kLineBlanks);
    // On a match the "PROCES" line has been consumed and the file stands at the first line of the
    // section, where read_section has to start. The whole name must match, case included.
    if (keyword != nullptr && std::strcmp(keyword, "PROCES") == 0 && word != nullptr && std::strcmp(word, name) == 0) {
      return true;
    }
  }
  return false;
}

bool read_description(Reader& r, FILE* file, const char* process_name) {
  bool more = false;
  set_defaults(r);
  if (process_name != nullptr && process_name[0] != '\0') {
    if (!find_section(r, file, process_name)) {
      SycMsg(r.engine, SYC_LVL_FATALE, " Undeclared process %s in %s.\n", process_name, r.path);
      return false;
    }
    // A named section is final even when it defines no set, so it does not matter here whether
    // another one follows.
    return read_section(r, file, &more);
  }
  // Without a name the first section that defines a set is the one.
  for (;;) {
    if (!read_section(r, file, &more)) return false;
    // Lines before the first "PROCES" are tried as a section too. If the file ends without a
    // defined set, the last section read stands and the read still succeeds.
    if (any_set_defined(*r.desc) || !more) return true;
    // Without this reset, the periods, lines and weights of the section just passed over would
    // leak into the next one.
    set_defaults(r);
  }
}

// Also true for a set without an mdl line, since set_defaults puts the hash of "null" in its first
// task.
bool starts_with_null(const SycChannelRecord& c) {
  return c.task_count > 0 && c.tasks[0] == static_cast<int32_t>(syc_module_hash("null"));
}

void apply_section_defaults(SycChannelDesc& d) {
  SycSetDesc& in = d.sets[SYC_SET_IN];
  SycSetDesc& syn = d.sets[SYC_SET_SYN];
  const bool in_null = starts_with_null(d.channels[SYC_SET_IN]);
  // A section that says nothing about IN has a null IN with SYC_PERIOD_STANDARD: SYN moves from
  // SYC_PERIOD_PASS to SYC_PERIOD_STANDARD and IN becomes SYC_PERIOD_EXTERN. With a real IN module
  // at 100 ms, SYN moves likewise and IN keeps its 100. A SYN period other than SYC_PERIOD_PASS is
  // left alone.
  if ((in_null || in.period > 0) && syn.period == SYC_PERIOD_PASS) syn.period = SYC_PERIOD_STANDARD;
  if (in_null && in.period == SYC_PERIOD_STANDARD) in.period = SYC_PERIOD_EXTERN;
}

void trace_voices(Reader& r, const SycChannelRecord& c) {
  bool secondary = false;
  // One pass per weight lists the voices in the order of a vox line: weights 1, 2 and 3 for a, b
  // and c come out as "a b ; c". The ";" is written once, before the first secondary voice.
  for (int32_t weight : {SYC_VOX_MAIN, SYC_VOX_OTHER, SYC_VOX_SECONDARY}) {
    for (int v = 0; v < r.engine->voice_count && v < MAX_SYC_VOX; ++v) {
      if (c.voices[v] != weight) continue;
      if (weight == SYC_VOX_SECONDARY && !secondary) {
        SycMsg(r.engine, SYC_LVL_TRACE, "; ");
        secondary = true;
      }
      SycMsg(r.engine, SYC_LVL_TRACE, "%s ", vox_name(r.engine, v));
    }
  }
}

void trace_description(Reader& r) {
  for (int s = 0; s < SYC_SET_COUNT; ++s) {
    const SycSetDesc& set = r.desc->sets[s];
    std::string scheduling;
    switch (set.period) {
      case SYC_PERIOD_STANDARD: scheduling = "standard syc scheduling"; break;
      case SYC_PERIOD_EXTERN: scheduling = "external scheduling"; break;
      case SYC_PERIOD_PASS: scheduling = "passed by standard syc scheduling"; break;
      // read_set stores milliseconds in the same field as the special schedules, so a value that
      // is none of those is printed as a time.
      default: scheduling = std::to_string(set.period) + " ms periodic scheduling"; break;
    }
    SycMsg(r.engine, SYC_LVL_TRACE, "%s\t%s\t\t\t// %d canaux\n", kSetTraceNames[s], scheduling.c_str(), set.channel_count);
    const SycChannelRecord& c = r.desc->channels[s];
    SycMsg(r.engine, SYC_LVL_TRACE, "\tcanal\t// #%d\n", 0);
    SycMsg(r.engine, SYC_LVL_TRACE, "\t\tmdl\t");
    // The record holds hashes only; names come back through engine->versions, with "?" for a hash
    // that is not found there.
    for (int t = 0; t < c.task_count; ++t) SycMsg(r.engine, SYC_LVL_TRACE, "%s ", module_name(r.engine, c.tasks[t]));
    SycMsg(r.engine, SYC_LVL_TRACE, "\t// taches\n");
    if (const char* line = SycChannelDescLineName(r.engine, &c)) {
      SycMsg(r.engine, SYC_LVL_TRACE, "\t\ti/o\t%s\t// lignes externes\n", line);
    }
    SycMsg(r.engine, SYC_LVL_TRACE, "\t\tvox\t");
    trace_voices(r, c);
    SycMsg(r.engine, SYC_LVL_TRACE, "\t// voix traitees\n");
    if (const char* options = SycChannelDescOptions(r.engine, &c)) {
      SycMsg(r.engine, SYC_LVL_TRACE, "\t\tprm\t%s\t// parametres des taches\n", options);
    }
  }
}

// "-", "stdin" and "stdout" name the standard stream.
void normalise_line_names(Reader& r) {
  for (int s = 0; s < SYC_SET_COUNT; ++s) {
    SycChannelRecord& c = r.desc->channels[s];
    // SYN keeps its offset 0, which stands for no line at all, instead of being given the standard
    // stream.
    if (s == SYC_SET_SYN) continue;
    const char* name = SycChannelDescLineName(r.engine, &c);
    if (name == nullptr || is_standard_stream(name)) c.line_name = r.standard_name;
  }
}

// Every declaration takes, per voice, the smallest weight of the channels
// that run its module.
void fill_declarations(SycChannelDesc& d) {
  for (int slot = 0; slot < SYC_DESC_SLOTS && d.declared[slot] != -1; ++slot) {
    for (int v = 0; v < MAX_SYC_VOX; ++v) {
      int32_t smallest = SYC_VOX_UNUSED;
      for (const SycChannelRecord& c : d.channels) {
        bool runs = false;
        for (int t = 0; t < c.task_count && !runs; ++t) runs = c.tasks[t] == d.declared[slot];
        const int32_t w = c.voices[v];
        // Weights 3 in IN and 1 in OUT give 1. SYC_VOX_UNUSED is 0 and would beat every real
        // weight, so it is kept out on both sides of the comparison: 0 and 2 give 2.
        if (runs && w != SYC_VOX_UNUSED && (smallest == SYC_VOX_UNUSED || w < smallest)) smallest = w;
      }
      d.declarations[slot][v] = smallest;
    }
  }
}

// Declared modules get the plain-line callbacks they lack; the others are
// neither initialised nor closed.
void complete_module_table(SycProcess* engine, SycChannelDesc* desc) {
  // Entry i of versions and entry i of modules belong to the same module; that is how a name hash
  // leads to the callbacks.
  for (int i = 0; i < engine->module_count && engine->versions != nullptr; ++i) {
    SycModuleDesc& m = engine->modules[i];
    if (SycChannelDescDeclaration(desc, engine->versions[i].hash) == nullptr) {
      m.init_gbl = nullptr;
      m.close_gbl = nullptr;
      continue;
    }
    if (m.line_in_open == nullptr) m.line_in_open = fopen_nos_in;
    if (m.line_in_close == nullptr) m.line_in_close = fclose_nos_in;
    if (m.line_read_item == nullptr) m.line_read_item = plain_line_read_item;
    if (m.line_read_data == nullptr) m.line_read_data = plain_line_read_data;
    if (m.line_out_open == nullptr) m.line_out_open = fopen_nos_out;
    if (m.line_out_close == nullptr) m.line_out_close = fclose_nos_out;
    if (m.line_write_item == nullptr) m.line_write_item = plain_line_write_item;
  }
}

}  // namespace

int SycChannelDescLoad(SycProcess* engine, int segment, SycStad* stad, intptr_t process_name) {
  FILE* file = std::fopen(stad->path, "re");
  if (file == nullptr) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible to open channel definition file %s\n", stad->path);
    return 0;
  }
  SycMsg(engine, SYC_LVL_TRACE, "Channel definition in\t%s\n", stad->path);
  const int32_t offset = SycStaticDataCalloc(engine, segment, 1, sizeof(SycChannelDesc));
  if (offset == 0) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible static memory allocation  for proc in %s, line %d\n", kSource, __LINE__);
    std::fclose(file);
    return 0;
  }
  // The zeroed bytes serve as the empty string that names the standard stream. They are allocated
  // before the read because set_defaults already stores their offset.
  const int32_t standard_name = SycStaticDataCalloc(engine, SYC_STAD_EXEC, 1, 8);
  if (standard_name == 0) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible static memory allocation  for stdname in %s, line %d\n", kSource,
           __LINE__);
    std::fclose(file);
    return 0;
  }
  Reader r{engine, stad->path, static_cast<SycChannelDesc*>(SycStaticDataAddr(engine, segment, offset)),
           standard_name, SYC_SET_SYN, 0};
  const bool ok = read_description(r, file, reinterpret_cast<const char*>(process_name));
  std::fclose(file);
  if (!ok) return 0;
  // The trace comes after the periods are settled, so it shows the ones in force, but before the
  // line names are normalised, so it shows "stdin" or "-" as the file has them. The declarations
  // need the finished task lists and voice weights of all three channels.
  apply_section_defaults(*r.desc);
  trace_description(r);
  normalise_line_names(r);
  fill_declarations(*r.desc);
  // Handle and state are set only once everything has succeeded. SycChannelDescRead turns the
  // offset back into the address of the description.
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

SycChannelDesc* SycChannelDescRead(SycProcess* engine, const char* process_name, const char* file_name) {
  if (engine == nullptr) return nullptr;
  // This has to precede the load: read_modules accepts only names found in engine->versions, and
  // the trace and the module table rely on it too.
  if (!SycModuleVersionsBuild(engine)) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible static memory allocation  for proc in %s, line %d\n", kSource, __LINE__);
    return nullptr;
  }
  const char* name = file_name;
  if (name == nullptr || name[0] == '\0') name = rsrc_get(engine, nullptr, "Syc", "CanauxDsc", nullptr);
  if (name == nullptr || name[0] == '\0') name = kDefaultFile;
  const std::string data_dir = kvx::data_root();
  SycStad* stad = SycGetStad(engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, name, "", data_dir.c_str(), nullptr);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible to find channel definition file %s\n", name);
    return nullptr;
  }
  if (SycLoadStad(SycChannelDescLoad, engine, SYC_STAD_INIT, stad, reinterpret_cast<intptr_t>(process_name)) == 0) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible to read channel definition file %s\n", name);
    return nullptr;
  }
  auto* desc = static_cast<SycChannelDesc*>(SycStaticDataAddr(engine, SYC_STAD_INIT, stad->handle));
  if (desc == nullptr) return nullptr;
  complete_module_table(engine, desc);
  return desc;
}

// Returns the row inside the description, not a copy, with one weight per voice index. Slots that
// repeat a module hold equal weights, so the first match is enough.
int32_t* SycChannelDescDeclaration(SycChannelDesc* desc, uint32_t hash) {
  for (int slot = 0; slot < SYC_DESC_SLOTS && desc->declared[slot] != -1; ++slot) {
    if (static_cast<uint32_t>(desc->declared[slot]) == hash) return desc->declarations[slot];
  }
  return nullptr;
}

const char* SycChannelDescLineName(SycProcess* engine, const SycChannelRecord* channel) {
  return static_cast<const char*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, channel->line_name));
}

const char* SycChannelDescOptions(SycProcess* engine, const SycChannelRecord* channel) {
  return static_cast<const char*>(SycStaticDataAddr(engine, SYC_STAD_INIT, channel->options));
}
