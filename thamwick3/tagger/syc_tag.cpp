// The tagger module's entries: open with the four lexicon files, the run
// loop of the item stock, close, interrupts.
#include <string>

#include "base/paths.h"
#include "global/appl/resource.h"
#include "thamwick3/common/lexicon.h"
#include "thamwick3/tagger/tag_module.h"

namespace {

// Builds the module row of the tagger, whose open call creates the task's TagStock and then loads
// four lexicon files into the stock's policy. Each file is looked up by resource key or default
// name, loaded, and kept in policy.files for close to unload. The policy's lexicon is filled from
// those records only once all four are in. The run and interrupt entries pass straight to
// TagStock.
constexpr const char* kSource = TagPolicy::kSource;
constexpr const char* kDefaultDir = "/usr/local/lib/synth/english/data";

// One of the four lexicon files: its resource key, default name, loader and
// the message when it cannot be found.
struct LexiconFile {
  const char* key;
  const char* name;
  SycStadLoader loader;
  const char* missing;
};

// The order matters: row 0 goes to load_entries, rows 1 to 3 to load_tables, and row i fills
// policy.files[i], which etag_open hands to the lexicon by position. Row 0 has no message because
// load_entries prints its own.
constexpr LexiconFile kFiles[4] = {
    {"Lexicon_cmp", "lexicon_range.all", lexicon_load_range, nullptr},
    {"Total_cmp", "total.all", lexicon_load_total,
     "Module %s, loadfile : Impossible to find the file of the statistics of the compression of the lexicon %s\n"},
    {"Adresse_cmp", "adr_fin_groupe.all", lexicon_load_group_ends,
     "Module %s, loadfile : Impossible to find the file of the addresses of the lexicon compressed %s\n"},
    {"Offset_cmp", "offset_fin_grp.all", lexicon_load_group_offsets,
     "Module %s, loadfile : Impossible to find the file of the offset of the lexicon compressed %s\n"},
};

// The file's name from the resources, or its default; then the record
// found in "." or the default directory.
SycStad* find_file(SycProcess* engine, const LexiconFile& file, std::string* name) {
  // An empty resource value counts as unset. The name is stored before the search so that callers
  // can print it when nothing is found.
  const char* value = rsrc_get(engine, nullptr, "Syc", "English", "Tagger", file.key, nullptr);
  *name = value != nullptr && *value != '\0' ? value : file.name;
  const std::string fallback = kvx::data_path(kDefaultDir);
  return SycGetStad(engine, LEXICON_SEGMENT, SYC_STAD_LOAD_FOUND, name->c_str(), ".", fallback.c_str(), nullptr);
}

bool loaded(const SycStad* stad) { return stad->state == SYC_STAD_LOADED && stad->handle != 0; }

// The entries file, with its own messages.
bool load_entries(SycProcess* engine, TagPolicy& policy) {
  std::string name;
  SycStad* stad = find_file(engine, kFiles[0], &name);
  if (stad == nullptr) {
    // The leading line break ends the trace line that etag_open left open.
    SycMsg(engine, SYC_LVL_INTERVENTION, "\n%s (%d): cannot find \"%s\" (tagger lexicon)\n", kSource, __LINE__,
           name.c_str());
    return false;
  }
  SycMsg(engine, SYC_LVL_TRACE, "%s\n", stad->path);
  if (SycLoadStad(kFiles[0].loader, engine, LEXICON_SEGMENT, stad, 0) == 0) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "%s (%d): cannot load tagger lexicon from \"%s\"\n", kSource, __LINE__,
           stad->path);
    return false;
  }
  // Recorded before the check below, so that a load that reports success but leaves no data is
  // still unloaded by etag_close.
  policy.files[0] = stad;
  if (!loaded(stad)) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "%s (%d): no tagger lexicon loaded into static data\n", kSource, __LINE__);
    return false;
  }
  return true;
}

// The model, block counts and block offsets.
bool load_tables(SycProcess* engine, TagPolicy& policy) {
  for (int i = 1; i < 4; ++i) {
    std::string name;
    SycStad* stad = find_file(engine, kFiles[i], &name);
    if (stad == nullptr) {
      SycMsg(engine, SYC_LVL_INTERVENTION, kFiles[i].missing, ETAG_DESCRIPTOR, name.c_str());
      return false;
    }
    SycMsg(engine, SYC_LVL_TRACE, "\t%s\n", stad->path);
    const bool ok = SycLoadStad(kFiles[i].loader, engine, LEXICON_SEGMENT, stad, 0) != 0;
    // A record whose load failed stays out of policy.files, so unload_files never sees it.
    if (ok) policy.files[i] = stad;
    if (!ok || !loaded(stad)) {
      SycMsg(engine, SYC_LVL_PERTE, "TAGGER: Erreur SycLoadStad for the file %s\n", stad->path);
      return false;
    }
  }
  return true;
}

void unload_files(SycProcess* engine, TagPolicy& policy) {
  // Taken by reference so that the slot itself is cleared; a second call then finds nothing to
  // unload.
  for (SycStad*& stad : policy.files) {
    if (stad != nullptr) SycUnloadStad(engine, 1, lexicon_unload, LEXICON_SEGMENT, stad);
    stad = nullptr;
  }
}

int etag_init_gbl(int32_t*, int, char**, SycProcess*) { return 1; }
int etag_close_gbl() { return 1; }

int etag_close(SycTask* task) {
  // The files go first, since their records are reached through the stock that TagStock::close is
  // then given.
  if (auto* stock = static_cast<TagStock*>(SycData(task))) unload_files(task->engine, stock->policy);
  TagStock::close(task);
  return 1;
}

int etag_open(SycTask* task, int32_t* voiceUse, int argc, char** argv, SycProcess* engine) {
  TagStock* stock = TagStock::open(task, voiceUse, argc, argv);
  if (stock == nullptr) return 0;
  SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces and local loads :\n", ETAG_NAME);
  // Without a line break, so that the path traced by load_entries completes the line.
  SycMsg(engine, SYC_LVL_TRACE, "\ttagger lexicon:\t\t");
  TagPolicy& policy = stock->policy;
  // The tables are not tried when the entries fail. Either failure closes the task, which unloads
  // whatever files were already recorded.
  if (!load_entries(engine, policy) || !load_tables(engine, policy)) {
    etag_close(task);
    return 0;
  }
  policy.lexicon = {engine, policy.files[0], policy.files[1], policy.files[2], policy.files[3], {}};
  return 1;
}

int etag_exec(SycTask* task) { return TagStock::exec(task); }
int etag_intr(SycTask* task, int code, void* argument) { return TagStock::intr(task, code, argument); }

}  // namespace

SycModuleDesc etag_module_desc() {
  return syc_module_row(ETAG_DESCRIPTOR, etag_init_gbl, etag_open, etag_exec, etag_close, etag_close_gbl, etag_intr);
}
