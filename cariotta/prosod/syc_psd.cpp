// bpsd: collects the word records of a sentence, runs the voice's prosody
// model on them at a sentence trigger and writes the phonemes, pauses and
// held items in their order.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/bounded.h"
#include "base/paths.h"
#include "cariotta/common/brz_hlp.h"
#include "cariotta/prosod/bpsd.h"
#include "cariotta/prosod/psd_model.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "global/langkit/sentence_interrupt.h"
#include "global/syc/sycdata_built.h"

namespace {

constexpr const char* kSource = "cariotta/prosod/syc_psd";
constexpr const char* kDefaultDir = "/usr/local/lib/synth/cariotta/prosod";
constexpr int kTokenMax = 3;

// A data file of the module: its resource key, default name, label and
// loader.
struct DataFile {
  // The key is null when the resource depends on the voice, as for the parameters; file_name is
  // not to be called with such an entry.
  const char* key;
  const char* fallback;
  const char* label;
  SycStadLoader loader;
  SycStadUnloader unloader;
  // Both texts are used as formats by load_found. This one must take the source, the line and the
  // file name, while none_loaded takes only the source and the line.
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

// Any prosody number other than 4, 5 or 6 selects the hybrid.
const char* model_name(int prosody) {
  switch (prosody) {
    case 4: return PSD_NETWORK;
    case 5: return PSD_RULES;
    case 6: return PSD_CONCAT;
    default: return PSD_HYBRID;
  }
}

// The upper 16 bits of the value are read as a signed number: 0x00030001 gives 3 and 0xFFFF0000
// gives -1.
bool ends_sentence(const SycItem& item) {
  return static_cast<int16_t>((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu) >= SYC_SGM_PHR;
}

// The tokens of a field cut at blanks, each at most three characters.
void push_tokens(ptr_array* out, const std::string& field) {
  size_t at = 0;
  while (at < field.size()) {
    const size_t blank = field.find(' ', at);
    const size_t end = blank == std::string::npos ? field.size() : blank;
    // Repeated blanks produce no empty token, and what exceeds three characters is cut: "a  bcde"
    // gives "a" and "bcd". Each token is a block of its own, handed to the array.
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

// Builds a word from a record that brz_valid has accepted; the caller takes it over. The class and
// stress are not checked here but by psd_check_words when the sentence is run.
bra_word* bpsd_record_word(const uint8_t* record) {
  bra_word* w = bra_word_new(brz_word(record));
  w->klass = static_cast<int8_t>(record[BRZ_CLASS_OFFSET]);
  w->stress = static_cast<int8_t>(record[BRZ_STRESS_OFFSET]);
  push_tokens(&w->phonemes, brz_xsc(record));
  const std::string syllables = brz_phon(record);
  size_t at = 0;
  // The test is <= so that an empty field or one ending in "-" still gets its last turn, where the
  // empty piece is dropped. The break on a missing dash is what ends the loop.
  while (at <= syllables.size()) {
    const size_t dash = syllables.find('-', at);
    const size_t end = dash == std::string::npos ? syllables.size() : dash;
    auto* syllable = static_cast<ptr_array*>(std::malloc(sizeof(ptr_array)));
    ptr_array_init(syllable);
    push_tokens(syllable, syllables.substr(at, end - at));
    // Only pieces with phonemes count as syllables: "a b--c" gives two, with two tokens and one.
    // This matters because the stress is counted over the syllables from the end.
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

// A voice's model, built once per process from the four files and its
// name, read by every channel that speaks with it.
struct SharedModel : SycBuiltExtra {
  // finish_model makes this object and share_model casts the shared extra back to it, so the two
  // must keep to the same type.
  psd_model model;
};

// The root of a voice's shared tables: the blocks of the four files and
// the model's name.
struct ModelRoot {
  // These are handles within the shared build, not addresses. finish_model resolves all four
  // against the same base.
  int32_t phonemes;
  int32_t parameters;
  int32_t patterns;
  int32_t synapses;
  char name[16];
};

// What the shared build reads: the paths of the four files and the model.
struct ModelFiles {
  // A pointer to this travels through the recipe as a plain integer, so the object, and the string
  // behind name, must live until the build is over.
  std::string phonemes;
  std::string patterns;
  std::string synapses;
  std::string parameters;
  const char* name;
};

// A file of the shared build (found before): its block, or 0.
int32_t load_into_build(SycProcess* engine, const std::string& path, SycStadLoader loader) {
  // The path is already complete, so no directory to search is given. As 0 reports failure, a
  // block whose handle is 0 counts as not loaded.
  SycStad* stad = SycGetStad(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, path.c_str(), "", nullptr);
  if (stad == nullptr || SycLoadStad(loader, engine, SYC_STAD_EXEC, stad, 0) == 0 || stad->state != SYC_STAD_LOADED) {
    return 0;
  }
  return stad->handle;
}

// The shared build's loader (user: the ModelFiles).
int build_model(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const auto& files = *reinterpret_cast<const ModelFiles*>(user);
  ModelRoot root{};
  root.phonemes = load_into_build(engine, files.phonemes, bpsd_load_phonemes);
  root.patterns = load_into_build(engine, files.patterns, bpsd_load_f0_patterns);
  root.synapses = load_into_build(engine, files.synapses, bpsd_load_synapses);
  root.parameters = load_into_build(engine, files.parameters, bpsd_load_parameters);
  // One missing block fails the whole build. share_model then returns false and open_voice loads
  // the files for this engine alone.
  if (root.phonemes == 0 || root.patterns == 0 || root.synapses == 0 || root.parameters == 0) return 0;
  kvx::bounded_copy(root.name, sizeof root.name, files.name);
  const int32_t offset = SycStaticDataMalloc(engine, segment, sizeof root);
  void* block = SycStaticDataAddr(engine, segment, offset);
  if (block == nullptr) return 0;
  std::memcpy(block, &root, sizeof root);
  // The record's handle is set to the root, not to one of the four blocks, since only the root
  // leads to all of them.
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// A loaded file's block: the view of its data and its handle.
struct Block {
  SycStadView view;
  int32_t handle;
};

// A voice's model built from the blocks of its four files; false, after
// the message, when a block is not of its shape or the model fails.
bool model_of(SycProcess* engine, psd_model* model, const char* name, const Block& phonemes, const Block& parameters,
              const Block& patterns, const Block& synapses) {
  const char* description = nullptr;
  PsdParameters values;
  const uint8_t* records = nullptr;
  const uint8_t* network = nullptr;
  size_t network_size = 0;
  // The chain stops at the first failure. psd_model_init must stay last because it uses the
  // pointers, the values and the size that the four calls before it fill in.
  if (!bpsd_phonemes_at(phonemes.view, phonemes.handle, &description) ||
      !bpsd_parameters_at(parameters.view, parameters.handle, &values) ||
      !bpsd_f0_patterns_at(patterns.view, patterns.handle, &records) ||
      !bpsd_synapses_at(synapses.view, synapses.handle, &network, &network_size) ||
      !psd_model_init(model, description, name, values, records, network, network_size)) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "\n%s (%d): Error Intialisation model prosodic \n", kSource, __LINE__);
    return false;
  }
  return true;
}

// The model of the built tables.
std::unique_ptr<const SycBuiltExtra> finish_model(SycProcess* engine, const uint8_t* base, int32_t offset) {
  ModelRoot root;
  // The root is copied out instead of being read in place, so its offset needs no particular
  // alignment.
  std::memcpy(&root, base + offset, sizeof root);
  const SycStadView view{base, 0};
  auto shared = std::make_unique<SharedModel>();
  if (!model_of(engine, &shared->model, root.name, {view, root.phonemes}, {view, root.parameters},
                {view, root.patterns}, {view, root.synapses})) {
    return nullptr;
  }
  return shared;
}

// A data file of the channel: its record once found, whether this engine
// loaded it.
struct FileUse {
  std::string name;  // as the resources name it
  SycStad* stad = nullptr;
  // Set only by load_found after a complete load, so the destructor unloads just what this engine
  // loaded; files used only through a shared model keep it false.
  bool loaded = false;
};

// Gathers one sentence at a time. Step turns word records into m_words and keeps other items in
// m_held, while m_positions remembers how the two were mixed. At a trigger finish_sentence runs
// the model of the current voice and emit writes phonemes and held items back in that order, after
// which drop_sentence empties all of it. Items of a voice this module does not drive pass straight
// through.
class BpsdCtx {
 public:
  // The leading :: is needed, since the plain name would refer to the member being declared.
  static constexpr const char* kSource = ::kSource;

  BpsdCtx() = default;
  ~BpsdCtx();
  // A copy would release the same items, words and file loads twice.
  BpsdCtx(const BpsdCtx&) = delete;
  BpsdCtx& operator=(const BpsdCtx&) = delete;

  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);

 private:
  // Reads m_task, so it can be used only after Open has set it.
  SycProcess* engine() const { return m_task->engine; }
  // Finds a data file: null after reporting why.
  SycStad* find_file(const DataFile& file, const std::string& name);
  // Loads a file found into this engine's static data: false after
  // reporting why.
  bool load_found(const DataFile& file, FileUse* use);
  // The voice's model shared by every engine of the process, when this
  // engine may share it.
  bool share_model(int i, const char* name, SycStad* parameters);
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
  // Whether the current voice is one this module handles. When it is false, Step passes ordinary
  // items on without collecting them.
  bool m_driven = false;
  std::array<bool, MAX_SYC_VOX> m_flags{};
  // These pointers own nothing: each leads into m_own_models or into the model held by m_shared at
  // the same index, and is null for a voice that was not opened.
  std::array<const psd_model*, MAX_SYC_VOX> m_models{};  // what each voice runs
  std::array<std::unique_ptr<psd_model>, MAX_SYC_VOX> m_own_models;
  std::array<SycBuiltRef, MAX_SYC_VOX> m_shared;
  std::array<FileUse, MAX_SYC_VOX> m_parameters{};
  FileUse m_phonemes;
  FileUse m_patterns;
  FileUse m_synapses;
  ptr_array m_words{};
  std::vector<psd_phone> m_output;
  std::vector<SycItem> m_held;    // in arrival order
  // A word of two phonemes, a held item and a word of one phoneme give -1, -1, 0, -1.
  std::vector<int> m_positions;   // -1 a phoneme token, else an index into m_held
  size_t m_next_held = 0;         // the first held item not written yet
  // The last pitch of the latest phoneme that had a contour. drop_sentence leaves it alone, so it
  // carries over into the next sentence.
  int m_last_pitch = 120;
};

BpsdCtx::~BpsdCtx() {
  // Without a call to Open there is no engine to give anything back to, and engine() would follow
  // a null pointer.
  if (m_task == nullptr) return;
  drop_sentence();
  // The models go before the files they were built from are unloaded. The three files common to
  // all voices therefore come after the loop.
  for (size_t i = 0; i < MAX_SYC_VOX; ++i) {
    m_models[i] = nullptr;
    m_own_models[i].reset();
    if (m_shared[i] != nullptr) SycStaticDataReleaseBuilt(engine(), m_parameters[i].stad, &m_shared[i]);
    if (m_parameters[i].loaded) SycUnloadStad(engine(), 1, bpsd_unload_parameters, SYC_STAD_EXEC, m_parameters[i].stad);
  }
  if (m_phonemes.loaded) SycUnloadStad(engine(), 1, bpsd_unload_phonemes, SYC_STAD_EXEC, m_phonemes.stad);
  if (m_patterns.loaded) SycUnloadStad(engine(), 1, bpsd_unload_f0_patterns, SYC_STAD_EXEC, m_patterns.stad);
  if (m_synapses.loaded) SycUnloadStad(engine(), 1, bpsd_unload_synapses, SYC_STAD_EXEC, m_synapses.stad);
}

std::string BpsdCtx::file_name(const char* key, const char* fallback) const {
  // A resource that is set but empty counts as unset and gives the fallback name.
  const char* value = rsrc_get(engine(), nullptr, "Syc", "Cariotta", "Prosod", key, nullptr);
  return value != nullptr && value[0] != '\0' ? value : fallback;
}

// This only locates the file. Loading is separate because share_model needs just the path, and the
// engine may never have to load the file itself.
SycStad* BpsdCtx::find_file(const DataFile& file, const std::string& name) {
  const std::string fallback_dir = kvx::data_path(kDefaultDir);
  SycStad* stad = SycGetStad(engine(), SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name.c_str(), ".", fallback_dir.c_str(), nullptr);
  if (stad == nullptr) {
    SycMsg(engine(), SYC_LVL_INTERVENTION, "\n%s (%d): cannot find \"%s\" (%s)\n", kSource, __LINE__, name.c_str(),
           file.label);
    return nullptr;
  }
  SycMsg(engine(), SYC_LVL_TRACE, "%s\n", stad->path);
  return stad;
}

bool BpsdCtx::load_found(const DataFile& file, FileUse* use) {
  // The common files serve several voices, so a later voice finds them loaded and must not load
  // them again.
  if (use->loaded) return true;
  SycStad* stad = use->stad;
  if (SycLoadStad(file.loader, engine(), SYC_STAD_EXEC, stad, 0) == 0) {
    SycMsg(engine(), SYC_LVL_INTERVENTION, file.cannot_load, kSource, __LINE__, use->name.c_str());
    return false;
  }
  // The loader can report success and still leave no block. That load is undone here, because
  // loaded stays false and the destructor would skip it.
  if (stad->state != SYC_STAD_LOADED || stad->handle == 0) {
    SycMsg(engine(), SYC_LVL_INTERVENTION, file.none_loaded, kSource, __LINE__);
    SycUnloadStad(engine(), 1, file.unloader, SYC_STAD_EXEC, stad);
    return false;
  }
  use->loaded = true;
  return true;
}

bool BpsdCtx::share_model(int i, const char* name, SycStad* parameters) {
  ModelFiles files{m_phonemes.stad->path, m_patterns.stad->path, m_synapses.stad->path, parameters->path, name};
  // The model's name comes first, so that two voices with the same files but different models give
  // different inputs. The parameters file is not added, as its record is passed to the call
  // itself.
  std::string inputs = name;
  for (const std::string* path : {&files.phonemes, &files.patterns, &files.synapses}) {
    if (!SycBuiltAddFileInput(path->c_str(), &inputs)) return false;
  }
  SycBuildRecipe recipe;
  recipe.loader = build_model;
  // The recipe points at a local object, so the build must be finished when
  // SycStaticDataShareBuilt returns.
  recipe.user = reinterpret_cast<intptr_t>(&files);
  recipe.inputs = inputs;
  recipe.finish = finish_model;
  SycBuiltRef& shared = m_shared[static_cast<size_t>(i)];
  // A failed build is left to the engine's own load, which says why.
  if (SycStaticDataShareBuilt(engine(), SYC_STAD_EXEC, parameters, recipe, &shared) != SycBuiltResult::kShared) {
    return false;
  }
  // The pointer is good as long as m_shared at this index holds its reference, which is until the
  // destructor releases it.
  m_models[static_cast<size_t>(i)] = &static_cast<const SharedModel*>(shared->extra())->model;
  return true;
}

bool BpsdCtx::Open(SycTask* task, int32_t* voices, int /*argc*/, char** /*argv*/) {
  m_task = task;
  // hold finishes the sentence when this count is reached, so the list does not outgrow the
  // reserved room.
  m_held.reserve(BPSD_HELD_ITEMS);
  const char* module = module_short_name(engine(), BPSD_DESCRIPTOR);
  auto header = [&](const char* label) {
    SycMsg(engine(), SYC_LVL_TRACE, "Module %s, Acces et chargements globaux :\n", module);
    SycMsg(engine(), SYC_LVL_TRACE, "%s", label);
  };
  header("\tphoneme description:\t");
  m_phonemes.name = file_name(kPhonemes.key, kPhonemes.fallback);
  m_phonemes.stad = find_file(kPhonemes, m_phonemes.name);
  if (m_phonemes.stad == nullptr) return false;
  header("\tF0 patterns:\t\t");
  m_patterns.name = file_name(kPatterns.key, kPatterns.fallback);
  m_patterns.stad = find_file(kPatterns, m_patterns.name);
  if (m_patterns.stad == nullptr) return false;
  header("\tNN sinapses:\t\t");
  m_synapses.name = file_name(kSynapses.key, kSynapses.fallback);
  m_synapses.stad = find_file(kSynapses, m_synapses.name);
  if (m_synapses.stad == nullptr) return false;

  // The per-voice arrays have MAX_SYC_VOX entries, so voices beyond that are not opened.
  const int count = std::min(SycEngineVoiceCount(engine()), MAX_SYC_VOX);
  const SycVoice* table = SycEngineVoices(engine());
  int32_t start = -1;
  std::string parameter_name;
  for (int i = 0; i < count && voices != nullptr && table != nullptr; ++i) {
    // A use of 1 names the starting voice, the last one winning, even if it is not Brazilian. Only
    // Brazilian voices with a use from 1 to 3 are opened, and one that fails to open fails the
    // module.
    const int32_t use = voices[i];
    if (use == 1) start = i;
    m_flags[static_cast<size_t>(i)] = use >= 1 && use <= 3 && table[i].language == SYC_LNG_BRAZILIAN;
    if (m_flags[static_cast<size_t>(i)] && !open_voice(i, &parameter_name)) return false;
  }
  // Comes after the loop because select_voice reads the flags set there.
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
  // The name belongs to Open and lasts from voice to voice. For a sex other than 0 or 1 it keeps
  // what the voice before left, and while it is empty the default file is used.
  if (voice.sex == 1 || voice.sex == 0) {
    const char* value = rsrc_get(engine(), nullptr, "Syc", "Cariotta", "Prosod", "Parameters",
                                 voice.sex == 1 ? "Male" : "Female", nullptr);
    *parameter_name = value != nullptr ? value : "";
  }
  const std::string file = parameter_name->empty() ? kParameters.fallback : *parameter_name;
  FileUse& parameter_file = m_parameters[static_cast<size_t>(i)];
  parameter_file.name = file;
  parameter_file.stad = find_file(kParameters, file);
  if (parameter_file.stad == nullptr) return false;
  // The shared model is tried first. Only when that fails are the four files loaded into this
  // engine and a private model built.
  if (share_model(i, name, parameter_file.stad)) return true;
  // This engine's own copy: the files loaded into its static data.
  if (!load_found(kPhonemes, &m_phonemes) || !load_found(kPatterns, &m_patterns) ||
      !load_found(kSynapses, &m_synapses) || !load_found(kParameters, &parameter_file)) {
    return false;
  }
  // To be used only after load_found has succeeded, which is when the handle is known not to be 0.
  auto block = [this](const FileUse& use) {
    return Block{SycStaticDataView(engine(), SYC_STAD_EXEC, use.stad), use.stad->handle};
  };
  auto model = std::make_unique<psd_model>();
  if (!model_of(engine(), model.get(), name, block(m_phonemes), block(parameter_file), block(m_patterns),
                block(m_synapses))) {
    return false;
  }
  // The address must be taken before the move on the next line, which leaves model empty.
  m_models[static_cast<size_t>(i)] = model.get();
  m_own_models[static_cast<size_t>(i)] = std::move(model);
  return true;
}

// Any index is accepted; one out of range just turns m_driven off. The collected sentence is not
// touched, so the caller must finish or drop it.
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
      // The sentence goes out before the end item, which would otherwise overtake its phonemes.
      finish_sentence();
      SycPutFin(task, SycItemValue(item));
      return;
    case SYC_VOX:
    case SYC_FLUSH:
    case SYC_NIP:
      break;
    case SYC_SGM:
      // A segment mark below the phrase level does not end the sentence and is treated like any
      // other item.
      if (ends_sentence(item)) break;
      [[fallthrough]];
    default:
      // An item with a payload must be kept before it is stored or passed on. If that fails, it is
      // released and goes no further.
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
  // This must come before select_voice, since finish_sentence picks the model by m_voice: the
  // words already collected belong to the old voice.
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
  // The record is checked before any of its fields is read.
  if (!brz_valid(record, SycItemSize(item))) {
    SycMsg(engine(), SYC_LVL_ATTENTION, "%s: malformed SYC_BRZ_HLP record of %d bytes dropped\n", kSource,
           SycItemSize(item));
  } else if (brz_xsc(record)[0] != '\0' || brz_phon(record)[0] != '\0' || brz_stress(record) != 0 ||
             brz_class(record) != 0) {
    bra_word* w = bpsd_record_word(record);
    const int tokens = static_cast<int>(ptr_array_count(&w->phonemes));
    // When the tokens do not fit, the sentence collected so far is finished early and this word
    // opens the next one. It must happen before the word is added, or the word would go out with
    // the old sentence.
    if (static_cast<int>(m_positions.size()) + tokens > BPSD_POSITIONS) finish_sentence();
    // The second test covers a word that has more tokens than the whole table can take, even when
    // empty.
    for (int k = 0; k < tokens && static_cast<int>(m_positions.size()) < BPSD_POSITIONS; ++k) m_positions.push_back(-1);
    ptr_array_push(&m_words, w);
  }
  // The item is released on every path, so the word built from the record must not keep pointers
  // into it.
  SycRelease(m_task, &item);
}

void BpsdCtx::hold(SycItem item) {
  if (held_count() >= BPSD_HELD_ITEMS || static_cast<int>(m_positions.size()) >= BPSD_POSITIONS) finish_sentence();
  // The index is taken before the item is added, so it is exactly the place the item gets. A flush
  // just before has already set the count back to 0.
  m_positions.push_back(held_count());
  m_held.push_back(item);
}

void BpsdCtx::finish_sentence() {
  // A voice out of range or not opened has no model. Then, as with no words, the run is skipped
  // and emit still sends the held items.
  const psd_model* model = m_voice >= 0 && m_voice < MAX_SYC_VOX ? m_models[static_cast<size_t>(m_voice)] : nullptr;
  if (ptr_array_count(&m_words) > 0 && model != nullptr && psd_model_run(model, &m_words, &m_output) != 0) {
    SycMsgWhere(m_task, kSource, __LINE__);
    SycMsg(engine(), SYC_LVL_PERTE, "ERREUR  psdprocess\n");
    // Clearing the output leaves emit with no phonemes, so only the held items go out, in their
    // order.
    m_output.clear();
  }
  emit();
}

void BpsdCtx::put_held_at(int* p) {
  const int positions = static_cast<int>(m_positions.size());
  // Passes on every held item up to the next phoneme token and moves p past them. The items are
  // taken by m_next_held, which fits because positions and items were added together in arrival
  // order.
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
    // BPSD_LONG_PAUSE must not be below 255, or the silence of ms - 255 would become negative.
    if (ms < BPSD_LONG_PAUSE) {
      put_pause(ms);
      // The first long pause of a sentence puts the silence first and the pause last, and leaves p
      // where it is. Later long pauses use the opposite order and, like short ones, take up a
      // position. If 600 counts as long, both orders share it as 345 of silence and 255 of pause.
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
  // The payload is built with the pitch of the phoneme before, so m_last_pitch may change only
  // afterwards. A phoneme without a contour leaves it as it was.
  const int n = bpsd_pho_payload(phone, m_last_pitch, payload);
  if (!phone.contour.f0.empty()) m_last_pitch = phone.contour.f0.back();
  SycItem item = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(n), payload);
  SycPut(m_task, &item);
  ++*p;
}

void BpsdCtx::emit() {
  int p = 0;
  bool first_long = true;
  // Held items go out just before the phoneme they preceded on arrival. With positions -1, -1, 0,
  // -1 and an opening long pause, p stays 0 over the pause, reaches 2 after two phonemes, and held
  // item 0 is put before the third.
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
  // Only items not yet written are released, as the earlier ones were already handed on by SycPut.
  // The index goes back to 0 together with the list, or the next sentence would skip its first
  // items.
  for (size_t i = m_next_held; i < m_held.size(); ++i) SycRelease(m_task, &m_held[i]);
  m_held.clear();
  m_next_held = 0;
  m_positions.clear();
  m_output.clear();
  bra_phrase_free(&m_words);
}

int BpsdCtx::Intr(SycTask* task, int code, void* argument) {
  int32_t voice = -1;
  // A code that is not accepted returns 0 and leaves the collected sentence as it is.
  if (!sentence_interrupt_code(task, kSource, code, argument, &voice)) return 0;
  if (voice >= 0) select_voice(voice);
  // The sentence is thrown away, not written: its held items are released and its words freed. The
  // result then tells whether the voice now selected is driven here.
  drop_sentence();
  return m_driven ? 1 : 0;
}

}  // namespace

SycModuleDesc bpsd_module_desc() { return syc::ModuleRow<BpsdCtx>(BPSD_DESCRIPTOR); }
