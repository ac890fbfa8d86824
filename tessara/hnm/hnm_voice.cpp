// The synthesis's voices and their files (see hnm_voice.h).
#include "tessara/hnm/hnm_voice.h"

#include <sys/stat.h>

#include "base/byteio.h"
#include "global/appl/dicoload.h"
#include "global/appl/vox.h"

namespace {

// The segmentation file of a part: .sgm names for POLYPHONE dictionaries,
// .seg names for the others.
std::string segmentation_name(const DicophonDesc& d, int part) {
  const bool poly = d.unit_type == DICOPHON_POLYPHONE;
  // The unit type decides which of the two name sets is tried first; the other serves when the
  // first name is empty. If both are empty, locate_files treats the segmentation as not found.
  const char* names[] = {poly ? d.hnm_seg_names_v94[part] : d.hnm_seg_names[part],
                         poly ? d.hnm_seg_names[part] : d.hnm_seg_names_v94[part]};
  for (const char* n : names)
    if (n[0] != '\0') return n;
  return "";
}

// A table whose header holds: its length fits the file and an item's
// payload, its rate gives the layout its coefficient count says.
bool table_holds(const uint8_t* data, int64_t size) {
  // This must come first: the header fields read below lie before HNM_TAB_BLOCKS_OFFSET.
  if (data == nullptr || size < HNM_TAB_BLOCKS_OFFSET) return false;
  const int64_t length = kvx::get_le32(data);
  const HnmTable table(data, size);
  // The INT16_MAX limit is there because send_table puts the length in an item's 16-bit field. The
  // coefficient count must match the rate: 8000 Hz gives c = 3 and 2 x 3 + 19 = 25.
  return length >= HNM_TAB_BLOCKS_OFFSET && length <= size && length <= INT16_MAX && table.rate() > 0 &&
         table.coefs() == hnm_coefs_for_rate(table.rate()) && table.blocks() > 0;
}

}  // namespace

HnmVoices::HnmVoices(SycTask* task, std::string signal, bool invert)
    : UsVoices(task, HNM_TEXT, HNM_SOURCE), m_signal(std::move(signal)), m_invert(invert) {}

HnmSlotValues HnmVoices::values(int voice) const {
  HnmSlotValues v;
  const UsVoiceSlot* s = slot(voice);
  // A voice without a record keeps the defaults, so Open can call this for every voice number and
  // still get one entry each.
  if (s == nullptr || s->data == nullptr) return v;
  const SycVoice& entry = SycEngineVoices(engine())[voice];
  const DicophonDesc& desc = s->data->desc;
  HnmVoiceNumbers numbers;
  for (int i = 0; i < 3; ++i) numbers.pitch[i] = entry.pitch[i];
  numbers.speed[0] = entry.speed[0];
  numbers.speed[1] = entry.speed[1];
  numbers.energy = entry.energy;
  const HnmDictNumbers dict{{desc.pitch_min, desc.pitch_med, desc.pitch_max}, desc.speed, desc.energy};
  v.scaling = hnm_voice_scaling(numbers, dict);
  // A rate of 0 or less becomes -1, which select_voice replaces with the dictionary's sample rate.
  v.rate = entry.signal_params[0] > 0 ? entry.signal_params[0] : -1;
  v.coding = entry.signal_coding;
  const bool poly = desc.unit_type == DICOPHON_POLYPHONE;
  // POLYPHONE voices use the units' own prosody by default and the others the targets'; the invert
  // option swaps both cases.
  v.natural = poly ? !m_invert : m_invert;
  return v;
}

bool HnmVoices::locate_files(UsVoiceData& d) {
  const DicophonDesc& desc = d.desc;
  const int type = d.unit_type();
  if (type != DICOPHON_DIPHONE && type != DICOPHON_CRYPTO && type != DICOPHON_POLYPHONE) {
    SycMsg(engine(), SYC_LVL_PERTE, "Type d'unites inconnu.\n");
    return false;
  }
  for (int p = 0; p < d.parts(); ++p) {
    const std::string seg = segmentation_name(desc, p);
    const char* here[] = {d.directory.c_str(), "", nullptr};
    SycStad* stad = seg.empty() ? nullptr : SycGetStadList(engine(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, seg.c_str(), here);
    if (stad == nullptr) {
      SycMsg(engine(), SYC_LVL_PERTE, "Impossible de localiser la segmentation [%d] %s, descripteur %s, ", p,
             seg.c_str(), d.path.c_str());
      return false;
    }
    SycMsg(engine(), SYC_LVL_TRACE, "\tsegmentation[%d]\t\t%s\n", p, stad->path);
    d.segmentation.push_back(stad);
    // A signal file given by option replaces the descriptor's name for every part, and is then
    // looked up with SYC_STAD_LOAD_NAMED.
    const std::string name = m_signal.empty() ? desc.hnm_signal_names[p] : m_signal;
    SycStad* signal = name.empty() ? nullptr
                                   : SycGetStadList(engine(), SYC_STAD_EXEC,
                                                    m_signal.empty() ? SYC_STAD_LOAD_FOUND : SYC_STAD_LOAD_NAMED,
                                                    name.c_str(), here);
    if (signal == nullptr) {
      SycMsg(engine(), SYC_LVL_PERTE, "Impossible de localiser le signal de parole code HNM[%d] %s, descripteur %s, ",
             p, name.c_str(), d.path.c_str());
      return false;
    }
    SycMsg(engine(), SYC_LVL_TRACE, "\tsignal de parole code HNM[%d]\t%s\n", p, signal->path);
    // Segmentation and signal are appended in step, one each per part. load_files, unload_files
    // and files index the signal by the segmentation's size, so a successful return must leave
    // both the same length.
    d.signal.push_back(signal);
  }
  d.table = locate(d, desc.hnm_table_name, SYC_STAD_LOAD_FOUND, "\tdequantification HNM\t\t%s\n",
                   "Impossible de localiser la dequantification HNM %s, descripteur %s, ");
  return d.table != nullptr;
}

bool HnmVoices::load_files(int voice, UsVoiceSlot& s) {
  const UsVoiceData& d = *s.data;
  const SycStadLoader seg_loader = d.unit_type() == DICOPHON_POLYPHONE ? dicophon_load_sgm : dicophon_load_seg12;
  struct Step {
    SycStad* stad;
    SycStadLoader loader;
    const char* failure;
  };
  // All loads go in one ordered list, with the table last, so that a failure at step k can be
  // undone by walking back over the steps before it.
  std::vector<Step> steps;
  for (size_t p = 0; p < d.segmentation.size(); ++p) {
    steps.push_back({d.segmentation[p], seg_loader, "Chargement de la segmentation pour la voix %d impossible (%s).\n"});
    steps.push_back({d.signal[p], dicophon_load_hnm,
                     "Chargement du signal de parole code HNM pour la voix %d impossible (%s).\n"});
  }
  steps.push_back({d.table, dicophon_load_tab,
                   "Chargement de la table de dequantification HNM pour la voix %d impossible (%s).\n"});
  for (size_t k = 0; k < steps.size(); ++k) {
    bool ok = SycLoadStad(steps[k].loader, engine(), SYC_STAD_EXEC, steps[k].stad, 0) != 0;
    if (ok && steps[k].stad == d.table) {
      int64_t size = 0;
      const uint8_t* bytes = dicophon_data(engine(), SYC_STAD_EXEC, d.table, &size);
      if (!table_holds(bytes, size)) {
        // A table that loaded but does not hold is unloaded here, since the rollback below starts
        // at the step before this one.
        SycUnloadStad(engine(), 1, nullptr, SYC_STAD_EXEC, d.table);
        ok = false;
      }
    }
    if (ok) continue;
    SycMsg(engine(), SYC_LVL_PERTE, steps[k].failure, voice + 1, steps[k].stad->path);
    // Counts down without letting the unsigned index pass zero: a failure at step 2 unloads steps
    // 1 and 0, a failure at step 0 unloads nothing.
    for (size_t j = k; j-- > 0;) SycUnloadStad(engine(), 1, nullptr, SYC_STAD_EXEC, steps[j].stad);
    return false;
  }
  return true;
}

void HnmVoices::unload_files(UsVoiceSlot& s, bool release) {
  const UsVoiceData& d = *s.data;
  for (size_t p = 0; p < d.segmentation.size(); ++p) {
    // The release flag becomes the count given to SycUnloadStad; the rollback in load_files passes
    // 1.
    SycUnloadStad(engine(), release ? 1 : 0, nullptr, SYC_STAD_EXEC, d.segmentation[p]);
    SycUnloadStad(engine(), release ? 1 : 0, nullptr, SYC_STAD_EXEC, d.signal[p]);
  }
  SycUnloadStad(engine(), release ? 1 : 0, nullptr, SYC_STAD_EXEC, d.table);
}

HnmFile HnmVoices::file_of(const SycStad* stad) const {
  HnmFile f;
  // Bytes already in memory are preferred; the stream is used when there are none.
  f.data = dicophon_data(engine(), SYC_STAD_EXEC, stad, &f.size);
  if (f.data != nullptr) return f;
  // With neither bytes nor a stream the size stays 0, so the range check in HnmFile::read refuses
  // any non-empty read.
  f.size = 0;
  if (stad != nullptr && stad->state == SYC_STAD_TEXT_OPEN) {
    f.stream = SycStadStream(engine(), stad);
    struct stat st;
    // The size comes from the open stream itself. If fstat fails it stays 0, and the file reads as
    // empty instead of unbounded.
    if (f.stream != nullptr && fstat(fileno(f.stream), &st) == 0) f.size = static_cast<int64_t>(st.st_size);
  }
  return f;
}

bool HnmVoices::files(int voice, HnmVoiceFiles* out) const {
  const UsVoiceSlot* s = slot(voice);
  if (s == nullptr || s->data == nullptr) return false;
  const UsVoiceData& d = *s->data;
  // Built in a local and moved out at the end, so *out is untouched when the function fails.
  HnmVoiceFiles f;
  f.unit_type = d.unit_type();
  for (size_t p = 0; p < d.segmentation.size(); ++p) {
    f.segmentation.push_back(file_of(d.segmentation[p]));
    f.signal.push_back(file_of(d.signal[p]));
  }
  int64_t size = 0;
  const uint8_t* table = dicophon_data(engine(), SYC_STAD_EXEC, d.table, &size);
  // Segmentation and signal may be read from streams, but the table must be in memory because
  // HnmTable reads straight from its bytes.
  if (table == nullptr) return false;
  // This is a view and not a copy: the result can be used only while the voice's table stays
  // loaded.
  f.table = HnmTable(table, size);
  f.voice = voice + 1;
  f.voice_name = vox_name(engine(), voice);
  *out = std::move(f);
  return true;
}
