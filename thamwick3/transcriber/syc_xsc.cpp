// The transcriber module's entries: open with the lexicon, the rule file
// and the phoneme tries, the run loop of the item stock, close, interrupts.
#include <string>

#include "base/paths.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "thamwick3/common/lexicon.h"
#include "thamwick3/transcriber/xsc_module.h"

namespace {

constexpr const char* kSource = XscPolicy::kSource;
constexpr const char* kDefaultDir = "/usr/local/lib/synth/english/data";

// A data file: its resource key and default name.
struct DataFile {
  const char* key;
  const char* name;
};

constexpr DataFile kEntries{"Lexicon_cmp", "lexicon_range.all"};
constexpr DataFile kRules{"Rules", "trans_rules"};

// The lexicon's model, block counts and block offsets with their loaders.
struct TableFile {
  DataFile file;
  SycStadLoader loader;
};

constexpr TableFile kTables[3] = {
    {{"Total_cmp", "total.all"}, lexicon_load_total},
    {{"Adresse_cmp", "adr_fin_groupe.all"}, lexicon_load_group_ends},
    {{"Offset_cmp", "offset_fin_grp.all"}, lexicon_load_group_offsets},
};

// The file's name from the resources, or its default.
std::string file_name(SycProcess* engine, const DataFile& file) {
  const char* value = rsrc_get(engine, nullptr, "Syc", "English", "Transcriber", file.key, nullptr);
  return value != nullptr && *value != '\0' ? value : file.name;
}

// The record of a file found in "." or the default directory (both when
// local is set, the default directory alone otherwise).
SycStad* find_file(SycProcess* engine, int segment, const std::string& name, bool local) {
  const std::string fallback = kvx::data_path(kDefaultDir);
  if (!local) return SycGetStad(engine, segment, SYC_STAD_LOAD_FOUND, name.c_str(), fallback.c_str(), nullptr);
  return SycGetStad(engine, segment, SYC_STAD_LOAD_FOUND, name.c_str(), ".", fallback.c_str(), nullptr);
}

bool loaded(const SycStad* stad) { return stad->state == SYC_STAD_LOADED && stad->handle != 0; }

// The texts of the messages of one searched and loaded file.
struct LoadTexts {
  const char* missing;
  const char* failed;
  const char* empty;
};

constexpr LoadTexts kEntriesTexts{"\n%s (%d): cannot find \"%s\" (transcription lexicon)\n",
                                  "%s (%d): cannot load transcription lexicon from \"%s\"\n",
                                  "%s (%d): no transcription lexicon loaded into static data\n"};
constexpr LoadTexts kRulesTexts{"\n%s (%d): cannot find \"%s\" (transcription rules)\n",
                                "%s (%d): cannot load transcription rules from \"%s\"\n",
                                "%s (%d): no transcription rules loaded into static data\n"};

// Searches a file in "." then the default directory: its record, or null
// after the message that says it is missing.
SycStad* search_file(SycProcess* engine, int segment, const DataFile& file, const LoadTexts& texts) {
  const std::string name = file_name(engine, file);
  SycStad* stad = find_file(engine, segment, name, true);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, texts.missing, kSource, __LINE__, name.c_str());
    return nullptr;
  }
  SycMsg(engine, SYC_LVL_TRACE, "%s\n", stad->path);
  return stad;
}

// Loads a file found by search_file into this engine's static data; the
// record, or null after the message that says why.
SycStad* load_found(SycProcess* engine, int segment, SycStad* stad, SycStadLoader loader, const LoadTexts& texts,
                    SycStad** kept) {
  if (SycLoadStad(loader, engine, segment, stad, 0) == 0) {
    SycMsg(engine, SYC_LVL_INTERVENTION, texts.failed, kSource, __LINE__, stad->path);
    return nullptr;
  }
  *kept = stad;
  if (!loaded(stad)) {
    SycMsg(engine, SYC_LVL_INTERVENTION, texts.empty, kSource, __LINE__);
    return nullptr;
  }
  return stad;
}

// The rule file's tables and their index: the ones every engine of the
// process shares when this engine may (built here when no engine has them
// yet), else loaded into its own static data and bound there.
bool load_rules(SycProcess* engine, XscPolicy& policy) {
  SycStad* stad = search_file(engine, XSC_RULES_SEGMENT, kRules, kRulesTexts);
  if (stad == nullptr) return false;
  SycBuiltRef shared;
  SycBuildRecipe recipe;
  recipe.loader = exsc_load_rules;
  recipe.finish = exsc_index_shared_rules;
  switch (SycStaticDataShareBuilt(engine, XSC_RULES_SEGMENT, stad, recipe, &shared)) {
    case SycBuiltResult::kShared: return exsc_bind_shared_rules(engine, &policy.rules, shared) != 0;
    case SycBuiltResult::kFailed:
      SycMsg(engine, SYC_LVL_INTERVENTION, kRulesTexts.failed, kSource, __LINE__, stad->path);
      return false;
    case SycBuiltResult::kOwn: break;
  }
  SycStad* rules = load_found(engine, XSC_RULES_SEGMENT, stad, exsc_load_rules, kRulesTexts, &policy.rulesFile);
  return rules != nullptr && exsc_bind_rules(engine, &policy.rules, rules->handle) != 0;
}

// The model, block counts and block offsets, from the default directory.
bool load_tables(SycProcess* engine, XscPolicy& policy) {
  for (int i = 0; i < 3; ++i) {
    const std::string name = file_name(engine, kTables[i].file);
    SycStad* stad = find_file(engine, LEXICON_SEGMENT, name, false);
    if (stad == nullptr) {
      SycMsg(engine, SYC_LVL_INTERVENTION, "\n%s (%d): cannot get \"%s\" for Main Lexicon.\n", kSource, __LINE__,
             name.c_str());
      return false;
    }
    SycMsg(engine, SYC_LVL_TRACE, "\t%s\n", stad->path);
    const bool ok = SycLoadStad(kTables[i].loader, engine, LEXICON_SEGMENT, stad, 0) != 0;
    if (ok) policy.lexiconFiles[i + 1] = stad;
    if (!ok || !loaded(stad)) {
      SycMsg(engine, SYC_LVL_PERTE, "TRANSCRIBER: Erreur SycLoadStad pour le fichier %s\n", stad->path);
      return false;
    }
  }
  return true;
}

// The lexicon entries, the rule file (bound), the lexicon tables and the
// tries; false after the message of the first that failed.
bool load_data(SycProcess* engine, XscStock& stock) {
  XscPolicy& policy = stock.policy;
  SycMsg(engine, SYC_LVL_TRACE, "\ttranscription lexicon:\t");
  SycStad* entries = search_file(engine, LEXICON_SEGMENT, kEntries, kEntriesTexts);
  if (entries == nullptr ||
      load_found(engine, LEXICON_SEGMENT, entries, lexicon_load_range, kEntriesTexts, &policy.lexiconFiles[0]) ==
          nullptr) {
    return false;
  }
  SycMsg(engine, SYC_LVL_TRACE, "\ttranscription rules:\t");
  policy.rules.country = stock.head.currentDialect;
  if (!load_rules(engine, policy)) return false;
  if (!load_tables(engine, policy)) return false;
  return xsc_rule_context_tries(&policy.rules) == 1;
}

void unload_files(SycProcess* engine, XscPolicy& policy) {
  for (SycStad*& stad : policy.lexiconFiles) {
    if (stad != nullptr) SycUnloadStad(engine, 1, lexicon_unload, LEXICON_SEGMENT, stad);
    stad = nullptr;
  }
  if (policy.rulesFile != nullptr) SycUnloadStad(engine, 1, exsc_unload_rules, XSC_RULES_SEGMENT, policy.rulesFile);
  policy.rulesFile = nullptr;
}

int exsc_init_gbl(int32_t*, int, char**, SycProcess*) { return 1; }
int exsc_close_gbl() { return 1; }

int exsc_close(SycTask* task) {
  if (auto* stock = static_cast<XscStock*>(SycData(task))) {
    unload_files(task->engine, stock->policy);
    xsc_rule_context_close(&stock->policy.rules);
  }
  XscStock::close(task);
  return 1;
}

int exsc_open(SycTask* task, int32_t* voiceUse, int argc, char** argv, SycProcess* engine) {
  XscStock* stock = XscStock::open(task, voiceUse, argc, argv);
  if (stock == nullptr) return 0;
  SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces and global loads :\n", module_short_name(engine, EXSC_DESCRIPTOR));
  if (!load_data(engine, *stock)) {
    exsc_close(task);
    return 0;
  }
  return 1;
}

int exsc_exec(SycTask* task) { return XscStock::exec(task); }
int exsc_intr(SycTask* task, int code, void* argument) { return XscStock::intr(task, code, argument); }

}  // namespace

SycModuleDesc exsc_module_desc() {
  return syc_module_row(EXSC_DESCRIPTOR, exsc_init_gbl, exsc_open, exsc_exec, exsc_close, exsc_close_gbl, exsc_intr);
}
