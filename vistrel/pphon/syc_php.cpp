// The Polish transcriber's entries: open with the two dictionaries, the run
// loop of the item stock, close, interrupts.
#include <string>

#include "base/paths.h"
#include "global/appl/resource.h"
#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "vistrel/pphon/pphp.h"

namespace {

constexpr const char* kDefaultDir = "/usr/local/lib/synth/vistrel/pphon";

// One dictionary: its resource key, default name and the message when it
// cannot be found.
struct DictFile {
  const char* key;
  const char* name;
  const char* missing;
};
constexpr DictFile kDict = {
    "Lexicon", "php_dict.dat",
    "Module %s, loadfile : impossible de trouver l'userdic %s (lexique d'exceptions phon\xE9tiques du phon\xE9tiseur ) \n"};
constexpr DictFile kDips = {
    "Lexicps", "php_dips.dat",
    "Module %s, loadfile : impossible de trouver l'userdic %s (lexique des `parts of speech' ) \n"};

// A key that is absent or set to an empty string falls back to the default file name.
std::string file_name(SycProcess* engine, const DictFile& file) {
  const char* value = rsrc_get(engine, nullptr, "Syc", "Vistrel", "Transcriber", file.key, nullptr);
  return value != nullptr && *value != '\0' ? value : file.name;
}

// Null when the file is not found; pphp_open tests for that before it uses the path.
SycStad* find_file(SycProcess* engine, const std::string& name) {
  const std::string fallback = kvx::data_path(kDefaultDir);
  return SycGetStad(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name.c_str(), ".", fallback.c_str(), nullptr);
}

// Succeeds only when the call, the resulting state and the data address all agree. split reads
// that address without a test of its own, so it must not run on a file for which this returned
// false.
bool load(SycProcess* engine, SycStad* stad) {
  return SycLoadStad(pphp_load_dict, engine, SYC_STAD_EXEC, stad, 0) != 0 && stad->state == SYC_STAD_LOADED &&
         SycStaticDataAddr(engine, SYC_STAD_EXEC, stad->handle) != nullptr;
}

// Takes the slot by reference and clears it, so a slot that is still null, or was already
// unloaded, is passed over.
void unload(SycProcess* engine, SycStad*& stad) {
  if (stad != nullptr) SycUnloadStad(engine, 1, pphp_unload_dict, SYC_STAD_EXEC, stad);
  stad = nullptr;
}

// The table is zeroed before the split so that short lines stay NUL-padded to the row width and
// unused rows stay empty, as the PhpRows readers expect.
template <int kRows, int kWidth>
void split(SycProcess* engine, SycStad* stad, PhpDictRows<kRows, kWidth>* dict) {
  std::memset(dict->text, 0, sizeof dict->text);
  const auto* text = static_cast<const char*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, stad->handle));
  dict->count = pphp_split_lines(engine, text, &dict->text[0][0], dict->lengths, kRows, kWidth, stad->path);
}

// The dictionaries go first because their handles live in the stock's policy, which can no longer
// be relied on after PhpStock::close. A task without a stock skips the unloading.
int pphp_close(SycTask* task) {
  if (auto* stock = static_cast<PhpStock*>(SycData(task))) {
    unload(task->engine, stock->policy.dict_file);
    unload(task->engine, stock->policy.dips_file);
  }
  PhpStock::close(task);
  return 1;
}

// Both files are located before the stock is opened, so a missing dictionary can return 0 with
// nothing to undo. Once the stock exists, a failing load has to leave through pphp_close.
int pphp_open(SycTask* task, int32_t* voiceUse, int argc, char** argv, SycProcess* engine) {
  SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces et chargements globaux :\n", "pphp");
  SycMsg(engine, SYC_LVL_TRACE, "\tlexicon:\t");
  const std::string dict_name = file_name(engine, kDict);
  const std::string dips_name = file_name(engine, kDips);
  SycStad* dict = find_file(engine, dict_name);
  if (dict == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, kDict.missing, PPHP_DESCRIPTOR, dict_name.c_str());
    return 0;
  }
  SycStad* dips = find_file(engine, dips_name);
  if (dips == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, kDips.missing, PPHP_DESCRIPTOR, dips_name.c_str());
    return 0;
  }
  SycMsg(engine, SYC_LVL_TRACE, "\t%s\n", dict->path);
  SycMsg(engine, SYC_LVL_TRACE, "\t%s\n", dips->path);
  PhpStock* stock = PhpStock::open(task, voiceUse, argc, argv);
  if (stock == nullptr) return 0;
  PhpPolicy& policy = stock->policy;
  for (auto [stad, name, slot] : {std::tuple{dict, &dict_name, &policy.dict_file},
                                  std::tuple{dips, &dips_name, &policy.dips_file}}) {
    // A slot is filled only after its load succeeded. If the second dictionary fails, pphp_close
    // therefore unloads the first one and skips the slot that is still null.
    if (!load(engine, stad)) {
      SycMsg(engine, SYC_LVL_PERTE, "PHONETISEUR : Erreur SycLoadStad pour le fichier %s\n", name->c_str());
      pphp_close(task);
      return 0;
    }
    *slot = stad;
  }
  // Needs both slots set by the loop above; PhpPolicy::transcribe later takes its exception and
  // chink rows from these tables.
  split(engine, policy.dict_file, &policy.exceptions);
  split(engine, policy.dips_file, &policy.chinks);
  std::memset(policy.letters, ' ', sizeof policy.letters);
  std::memset(policy.codes, ' ', sizeof policy.codes);
  std::memset(policy.work, ' ', sizeof policy.work);
  // Fills the tables that every transcription reads: letter for php_transcribe, phoneme for the
  // syllables and the test for an empty result, voicing for the rules across words.
  pol_letter_classes(policy.classes.letter, policy.classes.phoneme, policy.classes.voicing);
  return 1;
}

int pphp_exec(SycTask* task) { return PhpStock::exec(task); }
int pphp_intr(SycTask* task, int code, void* argument) { return PhpStock::intr(task, code, argument); }
int pphp_close_gbl() { return 1; }

}  // namespace

SycModuleDesc pphp_module_desc() {
  return syc_module_row(PPHP_DESCRIPTOR, ppx_init_gbl, pphp_open, pphp_exec, pphp_close, pphp_close_gbl, pphp_intr);
}
