// bpsd: collects the word records of a sentence, runs the voice's prosody
// model on them at a sentence trigger and writes the phonemes, pauses and
// held items in their order.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "arnello/etichettatore/sentence_buffer.h"
#include "base/paths.h"
#include "cariotta/common/brz_hlp.h"
#include "cariotta/prosod/bpsd.h"
#include "cariotta/prosod/psd_model.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"

namespace {

constexpr const char* kSource = "cariotta/prosod/syc_psd";
constexpr const char* kDefaultDir = "/usr/local/lib/synth/cariotta/prosod";
constexpr int kTokenMax = 3;

// A data file of the module: its resource key, default name, label and
// loader.
struct DataFile {
  const char* key;
  const char* fallback;
  const char* label;
  SycStadLoader loader;
  SycStadUnloader unloader;
  const char* cannot_load;
  const char* none_loaded;
};

constexpr DataFile kPhonemes = {"PhonemeDsc", "fonemas", "phoneme description", bpsd_load_phonemes,
                                bpsd_unload_phonemes, "%s (%d): cannot load  phoneme description from \"%s\"\n",
                                "%s (%d): no phoneme description loaded into static data\n"};
constexpr DataFile kPatterns = {"F0Patterns", "f0", "F0 patterns", bpsd_load_f0_patterns, bpsd_unload_f0_patterns,
                                "%s (%d): cannot load F0 patterns from \"%s\"\n",
                                "%s (%d): no F0 patterns loaded into static data\n"};
constexpr DataFile kSynapses = {"NNSinapses", "sinapses", "NN sinapses", bpsd_load_synapses, bpsd_unload_synapses,
                                "%s (%d): cannot load NN Sinapses from \"%s\"\n",
                                "%s (%d): no NN Sinapses loaded into static data\n"};
constexpr DataFile kParameters = {nullptr, "prospedr", "prosodic parameters", bpsd_load_parameters,
                                  bpsd_unload_parameters, "%s (%d): cannot prosodic parameters from \"%s\"\n",
                                  "%s (%d): no prosodic parameters loaded into static data\n"};

const char* model_name(int prosody) {
  switch (prosody) {
    case 4: return PSD_NETWORK;
    case 5: return PSD_RULES;
    case 6: return PSD_CONCAT;
    default: return PSD_HYBRID;
  }
}

bool ends_sentence(const SycItem& item) {
  return static_cast<int16_t>((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu) >= SYC_SGM_PHR;
}

// The tokens of a field cut at blanks, each at most three characters.
void push_tokens(ptr_array* out, const std::string& field) {
  size_t at = 0;
  while (at < field.size()) {
    const size_t blank = field.find(' ', at);
    const size_t end = blank == std::string::npos ? field.size() : blank;
    if (end > at) {
      const size_t n = std::min(end - at, static_cast<size_t>(kTokenMax));
      auto* token = static_cast<char*>(std::malloc(n + 1));
      std::memcpy(token, field.data() + at, n);
      token[n] = '\0';
      ptr_array_push(out, token);
    }
    at = end + 1;
  }
}

}  // namespace

bra_word* bpsd_record_word(const uint8_t* record) {
  bra_word* w = bra_word_new(brz_word(record));
  w->klass = static_cast<int8_t>(record[BRZ_CLASS_OFFSET]);
  w->stress = static_cast<int8_t>(record[BRZ_STRESS_OFFSET]);
  push_tokens(&w->phonemes, brz_xsc(record));
  const std::string syllables = brz_phon(record);
  size_t at = 0;
  while (at <= syllables.size()) {
    const size_t dash = syllables.find('-', at);
    const size_t end = dash == std::string::npos ? syllables.size() : dash;
    auto* syllable = static_cast<ptr_array*>(std::malloc(sizeof(ptr_array)));
    ptr_array_init(syllable);
    push_tokens(syllable, syllables.substr(at, end - at));
    if (ptr_array_count(syllable) > 0) {
      ptr_array_push(&w->syllables, syllable);
    } else {
      std::free(syllable);
    }
    if (dash == std::string::npos) break;
    at = dash + 1;
  }
  return w;
}

namespace {

class BpsdCtx {
 public:
  static constexpr const char* kSource = ::kSource;

  BpsdCtx() = default;
  ~BpsdCtx();
  BpsdCtx(const BpsdCtx&) = delete;
  BpsdCtx& operator=(const BpsdCtx&) = delete;

  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);

 private:
  SycProcess* engine() const { return m_task->engine; }
  // Finds and loads a data file: null after reporting why.
  SycStad* load_file(const DataFile& file, const std::string& name);
  std::string file_name(const char* key, const char* fallback) const;
  bool open_voice(int i, std::string* parameter_name);
  void select_voice(int32_t index);
  // The sentence: its models run and its phonemes written with the held
  // items. A failed run is reported and the held items go on in order.
  void finish_sentence();
  void emit();
  void put_phoneme(const psd_phone& phone, int* p, bool* first_long);
  void put_held_at(int* p);
  void put_pause(int ms);
  void put_silence(int ms);
  void drop_sentence();
  void collect(SycItem item);
  void collect_word(SycItem item);
  void hold(SycItem item);
  int held_count() const { return static_cast<int>(m_held.size()); }

  SycTask* m_task = nullptr;
  int32_t m_voice = -1;
  bool m_driven = false;
  std::array<bool, MAX_SYC_VOX> m_flags{};
  std::array<std::unique_ptr<psd_model>, MAX_SYC_VOX> m_models;
  std::array<SycStad*, MAX_SYC_VOX> m_parameters{};
  SycStad* m_phonemes = nullptr;
  SycStad* m_patterns = nullptr;
  SycStad* m_synapses = nullptr;
  ptr_array m_words{};
  std::vector<psd_phone> m_output;
  std::vector<SycItem> m_held;    // in arrival order
  std::vector<int> m_positions;   // -1 a phoneme token, else an index into m_held
  size_t m_next_held = 0;         // the first held item not written yet
  int m_last_pitch = 120;
};

BpsdCtx::~BpsdCtx() {
  if (m_task == nullptr) return;
  drop_sentence();
  for (int i = 0; i < MAX_SYC_VOX; ++i) {
    m_models[static_cast<size_t>(i)].reset();
    if (m_parameters[static_cast<size_t>(i)] != nullptr)
      SycUnloadStad(engine(), 1, bpsd_unload_parameters, SYC_STAD_EXEC, m_parameters[static_cast<size_t>(i)]);
  }
  if (m_phonemes != nullptr) SycUnloadStad(engine(), 1, bpsd_unload_phonemes, SYC_STAD_EXEC, m_phonemes);
  if (m_patterns != nullptr) SycUnloadStad(engine(), 1, bpsd_unload_f0_patterns, SYC_STAD_EXEC, m_patterns);
  if (m_synapses != nullptr) SycUnloadStad(engine(), 1, bpsd_unload_synapses, SYC_STAD_EXEC, m_synapses);
}

std::string BpsdCtx::file_name(const char* key, const char* fallback) const {
  const char* value = rsrc_get(engine(), nullptr, "Syc", "Cariotta", "Prosod", key, nullptr);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

SycStad* BpsdCtx::load_file(const DataFile& file, const std::string& name) {
  const std::string fallback_dir = kvx::data_path(kDefaultDir);
  SycStad* stad = SycGetStad(engine(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name.c_str(), ".", fallback_dir.c_str(), nullptr);
  if (stad == nullptr) {
    SycMsg(engine(), SYC_LVL_INTERVENTION, "\n%s (%d): cannot find \"%s\" (%s)\n", kSource, __LINE__, name.c_str(),
           file.label);
    return nullptr;
  }
  SycMsg(engine(), SYC_LVL_TRACE, "%s\n", stad->path);
  if (SycLoadStad(file.loader, engine(), SYC_STAD_EXEC, stad, 0) == 0) {
    SycMsg(engine(), SYC_LVL_INTERVENTION, file.cannot_load, kSource, __LINE__, name.c_str());
    return nullptr;
  }
  if (stad->state != SYC_STAD_LOADED || stad->handle == 0) {
    SycMsg(engine(), SYC_LVL_INTERVENTION, file.none_loaded, kSource, __LINE__);
    SycUnloadStad(engine(), 1, file.unloader, SYC_STAD_EXEC, stad);
    return nullptr;
  }
  return stad;
}

bool BpsdCtx::Open(SycTask* task, int32_t* voices, int /*argc*/, char** /*argv*/) {
  m_task = task;
  m_held.reserve(BPSD_HELD_ITEMS);
  const char* module = module_short_name(engine(), BPSD_DESCRIPTOR);
  auto header = [&](const char* label) {
    SycMsg(engine(), SYC_LVL_TRACE, "Module %s, Acces et chargements globaux :\n", module);
    SycMsg(engine(), SYC_LVL_TRACE, "%s", label);
  };
  header("\tphoneme description:\t");
  m_phonemes = load_file(kPhonemes, file_name(kPhonemes.key, kPhonemes.fallback));
  if (m_phonemes == nullptr) return false;
  header("\tF0 patterns:\t\t");
  m_patterns = load_file(kPatterns, file_name(kPatterns.key, kPatterns.fallback));
  if (m_patterns == nullptr) return false;
  header("\tNN sinapses:\t\t");
  m_synapses = load_file(kSynapses, file_name(kSynapses.key, kSynapses.fallback));
  if (m_synapses == nullptr) return false;

  const int count = std::min(SycEngineVoiceCount(engine()), MAX_SYC_VOX);
  const SycVoice* table = SycEngineVoices(engine());
  int32_t start = -1;
  std::string parameter_name;
  for (int i = 0; i < count && voices != nullptr && table != nullptr; ++i) {
    const int32_t use = voices[i];
    if (use == 1) start = i;
    m_flags[static_cast<size_t>(i)] = use >= 1 && use <= 3 && table[i].language == SYC_LNG_BRAZILIAN;
    if (m_flags[static_cast<size_t>(i)] && !open_voice(i, &parameter_name)) return false;
  }
  select_voice(start >= 0 ? start : vox_index(engine(), nullptr));
  return true;
}

bool BpsdCtx::open_voice(int i, std::string* parameter_name) {
  const SycVoice& voice = SycEngineVoices(engine())[i];
  const char* name = model_name(voice.prosody);
  SycMsg(engine(), SYC_LVL_TRACE, "%s", "\tprosodic model :\t");
  SycMsg(engine(), SYC_LVL_TRACE, "%s\n", name);
  SycMsg(engine(), SYC_LVL_TRACE, "Module %s, Acces et chargements globaux :\n",
         module_short_name(engine(), BPSD_DESCRIPTOR));
  SycMsg(engine(), SYC_LVL_TRACE, "%s", "\tprosodic parameters:\t");
  if (voice.sex == 1 || voice.sex == 0) {
    const char* value = rsrc_get(engine(), nullptr, "Syc", "Cariotta", "Prosod", "Parameters",
                                 voice.sex == 1 ? "Male" : "Female", nullptr);
    *parameter_name = value != nullptr ? value : "";
  }
  const std::string file = parameter_name->empty() ? kParameters.fallback : *parameter_name;
  SycStad* stad = load_file(kParameters, file);
  if (stad == nullptr) return false;
  m_parameters[static_cast<size_t>(i)] = stad;
  const char* description = nullptr;
  PsdParameters parameters;
  const uint8_t* patterns = nullptr;
  const uint8_t* synapses = nullptr;
  size_t synapse_size = 0;
  auto model = std::make_unique<psd_model>();
  if (!bpsd_phonemes_view(engine(), m_phonemes, &description) ||
      !bpsd_parameters_view(engine(), stad, &parameters) || !bpsd_f0_patterns_view(engine(), m_patterns, &patterns) ||
      !bpsd_synapses_view(engine(), m_synapses, &synapses, &synapse_size) ||
      !psd_model_init(model.get(), description, name, parameters, patterns, synapses, synapse_size)) {
    SycMsg(engine(), SYC_LVL_INTERVENTION, "\n%s (%d): Error Intialisation model prosodic \n", kSource, __LINE__);
    return false;
  }
  m_models[static_cast<size_t>(i)] = std::move(model);
  return true;
}

void BpsdCtx::select_voice(int32_t index) {
  m_voice = index;
  const int count = std::min(SycEngineVoiceCount(engine()), MAX_SYC_VOX);
  m_driven = index >= 0 && index < count && m_flags[static_cast<size_t>(index)];
}

void BpsdCtx::Step(SycTask* task) {
  SycItem item = SycGet(task);
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_FIN:
      finish_sentence();
      SycPutFin(task, SycItemValue(item));
      return;
    case SYC_VOX:
    case SYC_FLUSH:
    case SYC_NIP:
      break;
    case SYC_SGM:
      if (ends_sentence(item)) break;
      [[fallthrough]];
    default:
      if (item.length != 0 && SycKeep(task, &item) < 0) {
        SycRelease(task, &item);
        return;
      }
      if (m_driven) {
        collect(item);
      } else {
        SycPut(task, &item);
      }
      return;
  }
  finish_sentence();
  if (item.kind == SYC_VOX) select_voice(SycItemValue(item));
  if (item.length != 0 && SycKeep(task, &item) < 0) {
    SycRelease(task, &item);
  } else {
    SycPut(task, &item);
  }
  SykFlushed(task);
}

void BpsdCtx::collect(SycItem item) {
  if (item.kind == SYC_BRZ_HLP) {
    collect_word(item);
  } else {
    hold(item);
  }
}

void BpsdCtx::collect_word(SycItem item) {
  const uint8_t* record = SycItemPayload(item);
  if (!brz_valid(record, SycItemSize(item))) {
    SycMsg(engine(), SYC_LVL_ATTENTION, "%s: malformed SYC_BRZ_HLP record of %d bytes dropped\n", kSource,
           SycItemSize(item));
  } else if (brz_xsc(record)[0] != '\0' || brz_phon(record)[0] != '\0' || brz_stress(record) != 0 ||
             brz_class(record) != 0) {
    bra_word* w = bpsd_record_word(record);
    const int tokens = static_cast<int>(ptr_array_count(&w->phonemes));
    if (static_cast<int>(m_positions.size()) + tokens > BPSD_POSITIONS) finish_sentence();
    for (int k = 0; k < tokens && static_cast<int>(m_positions.size()) < BPSD_POSITIONS; ++k) m_positions.push_back(-1);
    ptr_array_push(&m_words, w);
  }
  SycRelease(m_task, &item);
}

void BpsdCtx::hold(SycItem item) {
  if (held_count() >= BPSD_HELD_ITEMS || static_cast<int>(m_positions.size()) >= BPSD_POSITIONS) finish_sentence();
  m_positions.push_back(held_count());
  m_held.push_back(item);
}

void BpsdCtx::finish_sentence() {
  const psd_model* model = m_voice >= 0 && m_voice < MAX_SYC_VOX ? m_models[static_cast<size_t>(m_voice)].get() : nullptr;
  if (ptr_array_count(&m_words) > 0 && model != nullptr &&
      psd_model_run(m_models[static_cast<size_t>(m_voice)].get(), &m_words, &m_output) != 0) {
    SycMsgWhere(m_task, kSource, __LINE__);
    SycMsg(engine(), SYC_LVL_PERTE, "ERREUR  psdprocess\n");
    m_output.clear();
  }
  emit();
}

void BpsdCtx::put_held_at(int* p) {
  const int positions = static_cast<int>(m_positions.size());
  while (*p < positions && *p < BPSD_POSITIONS && m_positions[static_cast<size_t>(*p)] >= 0 &&
         m_next_held < m_held.size()) {
    SycPut(m_task, &m_held[m_next_held++]);
    ++*p;
  }
}

void BpsdCtx::put_pause(int ms) {
  uint8_t payload[BPSD_PHO_BYTES];
  const int n = bpsd_pause_payload(ms, payload);
  SycItem item = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(n), payload);
  SycPut(m_task, &item);
}

void BpsdCtx::put_silence(int ms) {
  SycItem item = SycItemMake(SYC_SIL, ms);
  SycPut(m_task, &item);
}

void BpsdCtx::put_phoneme(const psd_phone& phone, int* p, bool* first_long) {
  if (phone.name == PSD_PAUSE) {
    const int ms = phone_duration(phone);
    if (ms < BPSD_LONG_PAUSE) {
      put_pause(ms);
      ++*p;
    } else if (*first_long) {
      put_silence(ms - 255);
      put_pause(255);
      *first_long = false;
    } else {
      put_pause(255);
      put_silence(ms - 255);
      ++*p;
    }
    return;
  }
  uint8_t payload[BPSD_PHO_BYTES];
  const int n = bpsd_pho_payload(phone, m_last_pitch, payload);
  if (!phone.contour.f0.empty()) m_last_pitch = phone.contour.f0.back();
  SycItem item = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(n), payload);
  SycPut(m_task, &item);
  ++*p;
}

void BpsdCtx::emit() {
  int p = 0;
  bool first_long = true;
  for (const psd_phone& phone : m_output) {
    put_held_at(&p);
    put_phoneme(phone, &p, &first_long);
  }
  put_held_at(&p);
  // Held items that the walk did not reach (the sentence gave fewer
  // phonemes than tokens) go on after it, in order.
  while (m_next_held < m_held.size()) SycPut(m_task, &m_held[m_next_held++]);
  drop_sentence();
}

void BpsdCtx::drop_sentence() {
  for (size_t i = m_next_held; i < m_held.size(); ++i) SycRelease(m_task, &m_held[i]);
  m_held.clear();
  m_next_held = 0;
  m_positions.clear();
  m_output.clear();
  bra_phrase_free(&m_words);
}

int BpsdCtx::Intr(SycTask* task, int code, void* argument) {
  int32_t voice = -1;
  if (!sentence_interrupt_code(task, kSource, code, argument, &voice)) return 0;
  if (voice >= 0) select_voice(voice);
  drop_sentence();
  return m_driven ? 1 : 0;
}

}  // namespace

SycModuleDesc bpsd_module_desc() { return syc::ModuleRow<BpsdCtx>(BPSD_DESCRIPTOR); }
