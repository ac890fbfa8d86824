// The selection's voices and their files.
#include "tessara/selection/sel_voice.h"


#include "global/appl/dicoload.h"
#include "global/appl/vox.h"
#include "tessara/selection/dic_sel.h"

namespace {

// The .sgm of a part: the descriptor's part field of its coding and form.
std::string segmentation_name(const DicophonDesc& d, int part) {
  // The v94 field wins when both are filled: for an HNM voice and part 1, hnm_seg_names_v94[1] is
  // tried first, then hnm_seg_names[1].
  const bool hnm = d.coding == DICOPHON_HNM;
  const char* names[] = {hnm ? d.hnm_seg_names_v94[part] : d.seg_names_v94[part],
                         hnm ? d.hnm_seg_names[part] : d.seg_names[part]};
  for (const char* n : names)
    if (n[0] != '\0') return n;
  // No name at all for this part; locate_files turns that into a failure without any lookup.
  return "";
}

}  // namespace

SelVoices::SelVoices(SycTask* task) : UsVoices(task, SEL_TEXT, SEL_SOURCE_SYC_SEL) {}

// A voice index out of range gets the defaults of SelParams, not an error.
SelParams SelVoices::params(int voice) const {
  SelParams p;
  if (voice < 0 || voice >= count()) return p;
  const int32_t* given = SycEngineVoices(engine())[voice].signal_params;
  // The fields stand in the order of signal_params[1] to [4]; entry 0 is not read here. A value of
  // -1 leaves the default: {0, -1, 50, -1, 200} gives a percentage of 50 and a maximum of 200,
  // while the threshold stays 0 and the minimum 1.
  int16_t* fields[] = {&p.threshold, &p.percentage, &p.minimum, &p.maximum};
  for (int k = 0; k < 4; ++k)
    if (given[k + 1] != -1) *fields[k] = static_cast<int16_t>(given[k + 1]);
  return p;
}

// Finds the files and records them in d without loading them; load_files reads the same fields
// through file_uses. The first file that cannot be found ends the search with false, so the
// lookups behind it are not made.
bool SelVoices::locate_files(UsVoiceData& d) {
  const DicophonDesc& desc = d.desc;
  if (d.unit_type() == DICOPHON_POLYPHONE) {
    d.access = locate(d, desc.name_c, SYC_STAD_LOAD_FOUND, "\tstructure d'acces\t%s\n",
                      "Impossible de localiser la structure d'acces %s, descripteur %s, ");
  } else {
    d.access = locate(d, desc.name_b, SYC_STAD_LOAD_FOUND, "\ttable d'acces\t\t%s\n",
                      "Impossible de localiser la table d'acces %s, descripteur %s, ");
  }
  if (d.access == nullptr) return false;
  if (d.unit_type() == DICOPHON_CRYPTO) {
    d.crypto = locate(d, desc.crypto_name, SYC_STAD_LOAD_FOUND, "\tliste de crypto-polyphones\t%s\n",
                      "Impossible de localiser la liste de crypto-polyphones %s, descripteur %s, ");
    if (d.crypto == nullptr) return false;
  }
  if (d.unit_type() != DICOPHON_POLYPHONE) return true;
  d.cost_left = locate(d, desc.name_d, SYC_STAD_LOAD_FOUND, "\tcouts de concat. a gauche\t%s\n",
                       "Impossible de localiser les couts de concat. a gauche %s, descripteur %s, ");
  if (d.cost_left == nullptr) return false;
  // The name of the right costs is derived from the path found for the left ones, with .right
  // added, so this step has to stay behind the left lookup and its null test.
  d.cost_right = locate(d, std::string(d.cost_left->path) + ".right", SYC_STAD_LOAD_NAMED,
                        "\tcouts de concat. a droite\t%s\n",
                        "Impossible de localiser les couts de concat. a droite %s, descripteur %s, ");
  if (d.cost_right == nullptr) return false;
  for (int p = 0; p < d.parts(); ++p) {
    const std::string name = segmentation_name(desc, p);
    // The directory list ends with a null pointer; its first entry points into d.directory, which
    // stays unchanged during the call.
    const char* here[] = {d.directory.c_str(), "", nullptr};
    SycStad* stad = name.empty() ? nullptr : SycGetStadList(engine(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name.c_str(), here);
    if (stad == nullptr) {
      SycMsg(engine(), SYC_LVL_PERTE, "Impossible de localiser la segmentation [%d] %s, descripteur %s, ", p,
             name.c_str(), d.path.c_str());
      return false;
    }
    SycMsg(engine(), SYC_LVL_TRACE, "\tsegmentation[%d]\t\t%s\n", p, stad->path);
    // Pushed in part order, so index p of the vector is audio part p. view() keeps the same
    // numbering for the search.
    d.segmentation.push_back(stad);
  }
  return true;
}

// The selection's own files of a record, in the order they load, with
// their unloaders.
struct FileUse {
  SycStad* stad;
  SycStadUnloader unloader;
};

// The order is a dependency order. The crypto list comes before the access data because load_files
// passes its address to the access loader in source.crypto, and the left costs come before the
// right ones because the right loader receives the left file as its argument. Unloading walks this
// list too, so a file added here also needs its branch in load_files.
std::vector<FileUse> file_uses(const UsVoiceData& d) {
  std::vector<FileUse> uses;
  if (d.unit_type() == DICOPHON_CRYPTO) uses.push_back({d.crypto, nullptr});
  uses.push_back({d.access, d.unit_type() == DICOPHON_POLYPHONE ? dic_sel_unload_acc : dic_sel_unload_access});
  if (d.unit_type() != DICOPHON_POLYPHONE) return uses;
  uses.push_back({d.cost_left, dic_sel_unload_cost_left});
  uses.push_back({d.cost_right, dic_sel_unload_cost_right});
  for (SycStad* part : d.segmentation) uses.push_back({part, nullptr});
  return uses;
}

// Loads all the files of the voice or none: the first failure is reported and what was loaded
// before it is unloaded again.
bool SelVoices::load_files(int voice, UsVoiceSlot& s) {
  const UsVoiceData& d = *s.data;
  const std::vector<FileUse> uses = file_uses(d);
  size_t taken = 0;
  const char* failure = nullptr;
  const auto* table = static_cast<const DicophonPhones*>(SycStaticDataAddr(engine(), SYC_STAD_EXEC, d.phones->handle));
  // Passed by address to the access loader as its argument, so it must be complete before that
  // turn of the loop; for a crypto voice the turn before it fills in source.crypto.
  SelAccessSource source;
  source.unit_type = d.unit_type();
  source.phones = table != nullptr ? table->count : 0;
  source.engine = engine();
  source.segment = SYC_STAD_EXEC;
  for (; taken < uses.size() && failure == nullptr; ++taken) {
    SycStad* stad = uses[taken].stad;
    int ok = 0;
    if (stad == d.crypto) {
      ok = SycLoadStad(dicophon_load_cry, engine(), SYC_STAD_EXEC, stad, DICOPHON_CRY_RECORD);
      failure = "Chargement de la liste de crypto-polyphones pour la voix %d impossible (%s).\n";
      if (ok) source.crypto = static_cast<const uint8_t*>(SycStaticDataAddr(engine(), SYC_STAD_EXEC, stad->handle));
    } else if (stad == d.access) {
      ok = SycLoadStad(d.unit_type() == DICOPHON_POLYPHONE ? dic_sel_load_acc : dic_sel_load_access, engine(),
                       SYC_STAD_EXEC, stad, reinterpret_cast<intptr_t>(&source));
      failure = "Construction de la structure d'acces pour la voix %d impossible (%s).\n";
    } else if (stad == d.cost_left) {
      ok = SycLoadStad(dic_sel_load_cost_left, engine(), SYC_STAD_EXEC, stad, 0);
      failure = "Chargement des couts de concat. a gauche pour la voix %d impossible (%s).\n";
    } else if (stad == d.cost_right) {
      ok = SycLoadStad(dic_sel_load_cost_right, engine(), SYC_STAD_EXEC, stad, reinterpret_cast<intptr_t>(d.cost_left));
      failure = "Chargement des couts de concat. a droite pour la voix %d impossible (%s).\n";
    } else {
      ok = load_segmentation(stad);
      failure = "Chargement de la segmentation pour la voix %d impossible (%s).\n";
    }
    // The message is chosen before the outcome is tested. Success clears it, which lets the loop
    // go on, and the continue still runs ++taken; a failure breaks out without the increment, so
    // taken is the number of files loaded.
    if (ok != 0) {
      failure = nullptr;
      continue;
    }
    SycMsg(engine(), SYC_LVL_PERTE, failure, voice + 1, stad->path);
    break;
  }
  if (failure == nullptr) return true;
  // Undone in reverse order. When the right costs of a polyphone voice fail, taken is 2, and the
  // left costs and then the access structure are unloaded.
  for (size_t k = taken; k-- > 0;) SycUnloadStad(engine(), 1, uses[k].unloader, SYC_STAD_EXEC, uses[k].stad);
  return false;
}

// Loads one part's segmentation; the search reads descriptions only from a
// block copied whole into static data, so a file left open for reading on
// demand is refused. The loader keeps its size for the checks of the readers.
int SelVoices::load_segmentation(SycStad* stad) {
  if (SycLoadStad(dicophon_load_sgm, engine(), SYC_STAD_EXEC, stad, 0) == 0) return 0;
  if (stad->state != SYC_STAD_LOADED) {
    // load_files has not counted this file in taken, so its rollback would pass it over; it is
    // unloaded here before the failure is returned.
    SycUnloadStad(engine(), 1, nullptr, SYC_STAD_EXEC, stad);
    return 0;
  }
  return 1;
}

void SelVoices::unload_files(UsVoiceSlot& s, bool release) {
  for (const FileUse& use : file_uses(*s.data))
    SycUnloadStad(engine(), release ? 1 : 0, use.unloader, SYC_STAD_EXEC, use.stad);
}

// Works on a local view and writes *out and *rules after the last test, so a false return leaves
// both untouched. The view holds a bare pointer to the environment in *rules, which the caller
// must keep alive as long as the view.
bool SelVoices::view(int voice, SelVoiceView* out, std::unique_ptr<RuleEnv>* rules) {
  const UsVoiceSlot* s = slot(voice);
  const DicophonPhones* table = phones(voice);
  const RuleBase* base = UsVoices::rules(voice);
  if (s == nullptr || s->data == nullptr || table == nullptr || base == nullptr) return false;
  const UsVoiceData& d = *s->data;
  SelVoiceView v;
  v.unit_type = d.unit_type();
  v.phones = table;
  const SelBlock access = sel_block(engine(), SYC_STAD_EXEC, d.access);
  v.access = AccessBlock(access.data, access.size, table->count);
  v.costs.phones = table;
  v.costs.params = sel_cost_defaults();
  if (d.unit_type() == DICOPHON_POLYPHONE) {
    const SelBlock left = sel_block(engine(), SYC_STAD_EXEC, d.cost_left);
    const SelBlock right = sel_block(engine(), SYC_STAD_EXEC, d.cost_right);
    v.costs.cost_left = SgmData{left.data, left.size};
    v.costs.cost_right = SgmData{right.data, right.size};
    for (const SycStad* part : d.segmentation) {
      int64_t size = 0;
      const uint8_t* data = dicophon_data(engine(), SYC_STAD_EXEC, part, &size);
      // A part without data still gets an empty entry; leaving it out would shift the numbers of
      // the parts behind it.
      v.costs.segmentation.push_back(data != nullptr ? SgmData{data, static_cast<size_t>(size)} : SgmData{});
    }
  }
  if (!v.access.valid()) return false;
  v.params = params(voice);
  rules->reset(new RuleEnv(engine(), task(), RuleSegment(SycStaticDataBase(engine(), SYC_STAD_EXEC)), base, table));
  v.rules = rules->get();
  *out = std::move(v);
  return true;
}
