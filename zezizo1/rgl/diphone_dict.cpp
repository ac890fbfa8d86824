// The unit dictionaries of the diphone back end (see diphone_dict.h).
#include "zezizo1/rgl/diphone_dict.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>

#include "global/appl/dicoload.h"
#include "global/appl/vox.h"

namespace {

// An empty first name counts as absent, so a descriptor without a current segmentation name falls
// back to its v94 one.
const char* name_or(const char* first, const char* second) { return first[0] != '\0' ? first : second; }

bool diphone_coding(int32_t coding) {
  return coding == DICOPHON_LINEAR || coding == DICOPHON_ALAW || coding == DICOPHON_MULAW ||
         coding == DICOPHON_FRAMES;
}

}  // namespace

// The leading digit decides: "12abc" gives 12, while "-3", "" and null give the default of 6.
int diphone_split_option(const char* value) {
  if (value == nullptr || !std::isdigit(static_cast<unsigned char>(value[0]))) return kDiphoneSplitDefault;
  // The minimum is taken as a long, before the narrowing to int, so a huge number ends at 1000
  // instead of wrapping; strtol itself saturates on overflow.
  return static_cast<int>(std::min<long>(std::strtol(value, nullptr, 10), kDiphoneSplitMax));
}

DiphoneDictionaries::DiphoneDictionaries(SycProcess* engine, SycTask* task, std::string module, const char* source,
                                         DiphoneFiles files)
    : m_engine(engine), m_task(task), m_module(std::move(module)), m_source(source), m_files(std::move(files)) {}

void DiphoneDictionaries::where(int line) const { SycMsgWhere(m_task, m_source, line); }

// The numbers are filled before the list is searched, so a voice that shares an existing record
// still gets them. A new record joins the list only once its files and extras are located; on an
// earlier return the unique_ptr frees it, and a later call starts afresh.
DiphoneDicophone* DiphoneDictionaries::Access(const char* name, RglDictNumbers* numbers) {
  SycStad* stad = dicophon_open_descriptor(m_engine, name, m_module.c_str());
  const DicophonDesc* desc = dicophon_descriptor(m_engine, stad);
  if (desc == nullptr) return nullptr;
  *numbers = RglDictNumbers{desc->pitch_min, desc->pitch_med, desc->pitch_max, desc->speed};
  for (const auto& d : m_list)
    if (d->path == stad->path) return d.get();

  std::unique_ptr<DiphoneDicophone> d(new (std::nothrow) DiphoneDicophone);
  if (d == nullptr) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Allocation memoire impossible pour le descripteur de dicophone %s, ", stad->path);
    return nullptr;
  }
  d->path = stad->path;
  d->directory = dicophon_directory(d->path);
  d->rate = desc->sample_rate;
  // Integer division truncates: at 11025 Hz, 10 ms is 110 samples and 100 ms is 1102.
  d->samples_10ms = desc->sample_rate * 10 / 1000;
  d->samples_100ms = desc->sample_rate * 100 / 1000;
  d->coding = desc->coding;
  d->compressed = desc->compressed != 0;
  d->parts = desc->part_count;
  // The part count must be checked before the loop below, which indexes arrays of
  // DICOPHON_MAX_PARTS entries. The floor on the rate keeps samples_10ms at 10 or more.
  if (!diphone_coding(d->coding) || d->rate < 1000 || d->parts < 1 || d->parts > DICOPHON_MAX_PARTS) {
    where(__LINE__);
    SycMsg(m_engine, SYC_LVL_PERTE, "Codage du dico non reconnu\n");
    return nullptr;
  }
  for (int p = 0; p < d->parts; ++p) {
    if (m_files.segmentation) {
      const char* seg_name = name_or(desc->seg_names[p], desc->seg_names_v94[p]);
      d->segmentation[p] = dicophon_locate_file(m_engine, d->directory, seg_name);
      if (d->segmentation[p] == nullptr) {
        SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser la segmentation[%d] %s, descripteur %s, ", p,
               seg_name, d->path.c_str());
        return nullptr;
      }
      SycMsg(m_engine, SYC_LVL_TRACE, "\tsegmentation[%d]\t\t%s\n", p, d->segmentation[p]->path);
    }
    // The predicate must be set by the module, since calling an empty std::function throws. A part
    // it declines keeps a null signal, which Load and release skip.
    if (!m_files.signal(p)) continue;
    const char* signal_name = m_files.signal_name.empty() ? desc->signal_names[p] : m_files.signal_name.c_str();
    d->signal[p] = dicophon_locate_file(m_engine, d->directory, signal_name);
    if (d->signal[p] == nullptr) {
      SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser le signal de parole[%d] %s, descripteur %s, ", p,
             signal_name, d->path.c_str());
      return nullptr;
    }
    SycMsg(m_engine, SYC_LVL_TRACE, "\tsignal de parole[%d]\t%s\n", p, d->signal[p]->path);
  }
  if (!LocateExtra(d.get(), *desc)) return nullptr;
  // The list holds pointers, so a record keeps its address when the vector grows; DiphoneVoices
  // stores these raw pointers per voice.
  m_list.push_back(std::move(d));
  return m_list.back().get();
}

// Undoes the loads of parts 0 to parts - 1, which lets Load roll back just the parts it had
// completed.
void DiphoneDictionaries::release(DiphoneDicophone* d, int parts) {
  for (int p = 0; p < parts; ++p) {
    if (d->segmentation[p] != nullptr) SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d->segmentation[p]);
    if (d->signal[p] != nullptr) SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d->signal[p]);
  }
}

// Each call loads the part files again, so each successful Load needs its own Unload. The count
// moves only at the end, and a failure leaves it as it was.
bool DiphoneDictionaries::Load(DiphoneDicophone* d, int voice) {
  const char* name = vox_name(m_engine, voice);
  // Plain segmentation is loaded as whole records, compressed as bytes.
  const intptr_t whole_records = d->compressed ? 0 : 1;
  for (int p = 0; p < d->parts; ++p) {
    if (d->segmentation[p] != nullptr &&
        SycLoadStad(dicophon_load_seg, m_engine, SYC_STAD_EXEC, d->segmentation[p], whole_records) == 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "Chargement de la segmentation pour la voix %d impossible (%s).\n",
             voice + 1, name);
      // Part p has nothing loaded yet, so only the parts before it are undone: a failure at part 2
      // releases 0 and 1.
      release(d, p);
      return false;
    }
    if (d->signal[p] != nullptr && SycLoadStad(dicophon_load_ana, m_engine, SYC_STAD_EXEC, d->signal[p], 0) == 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "Chargement du signal de parole pour la voix %d impossible (%s).\n",
             voice + 1, name);
      // The segmentation of part p is already loaded here, but release(d, p) stops before p, so it
      // is released separately.
      if (d->segmentation[p] != nullptr) SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d->segmentation[p]);
      release(d, p);
      return false;
    }
  }
  // The extras are taken on the first load only, matching ReleaseExtra when the count returns to
  // 0.
  if (d->loads == 0 && !LoadExtra(d, voice)) {
    release(d, d->parts);
    return false;
  }
  ++d->loads;
  return true;
}

void DiphoneDictionaries::Unload(DiphoneDicophone* d) {
  // An Unload without a matching Load does nothing, so the count cannot go negative.
  if (d->loads <= 0) return;
  --d->loads;
  if (d->loads == 0) ReleaseExtra(d);
  release(d, d->parts);
}

void DiphoneDictionaries::UnloadAll() {
  // Unload lowers the count at each turn, which ends the loop. The records stay in the list, so
  // pointers held by the voices remain valid.
  for (const auto& d : m_list)
    while (d->loads > 0) Unload(d.get());
}
