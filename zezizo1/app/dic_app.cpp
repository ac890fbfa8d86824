// The matcher's voices: dictionaries, phone lists, access images and rule
// bases located, loaded and released.
#include "zezizo1/app/dic_app.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/byteio.h"
#include "base/paths.h"
#include "global/appl/dicoload.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "zezizo1/app/analyser.h"
#include "zezizo1/app/phone_table.h"

namespace {

constexpr const char* kDefaultDir = "/usr/local/lib/synth/davedir";
constexpr const char* kDefaultDescriptor = "dicophon.dsc";

// "dicts/a.dsc" gives "dicts"; a path with no slash gives an empty string.
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A directory from the resource keys Syc.Synthe.V1.<key>, then
// Syc.Synthe.<key>; empty when neither is set.
std::string resource_dir(SycProcess* engine, const char* key) {
  const char* dir = rsrc_get(engine, nullptr, "Syc", "Synthe", "V1", key, nullptr);
  if (dir == nullptr) dir = rsrc_get(engine, nullptr, "Syc", "Synthe", key, nullptr);
  return dir != nullptr ? dir : "";
}

template <typename T>
T* stad_data(SycProcess* engine, int segment, const SycStad* stad) {
  // Records keep an offset in `handle`, not an address, so the address is looked up at each use. A
  // null record gives null.
  return stad != nullptr ? static_cast<T*>(SycStaticDataAddr(engine, segment, stad->handle)) : nullptr;
}

int where(SycProcess* engine, const char* lead, int line) {
  // `lead` is the format itself and must take a string, then an int: the source name and the line.
  SycMsg(engine, SYC_LVL_ATTENTION, lead, APP_SOURCE_DIC_APP, line);
  return 0;
}

}  // namespace

AppVoiceTable::AppVoiceTable(SycProcess* engine, SycTask* task)
    : m_engine(engine), m_task(task), m_short_name(module_short_name(engine, APPR_TEXT)) {}

AppVoiceTable::~AppVoiceTable() {
  // The body runs before the members are destroyed, so the dictionaries that release() reaches
  // through v->dict still exist here.
  for (int i = 0; i < count(); ++i) release(i, true);
}

AppVoice* AppVoiceTable::voice(int index) {
  return index >= 0 && index < count() ? &m_voices[static_cast<size_t>(index)] : nullptr;
}

// `flags` needs one entry per voice of the engine. The first voice that fails ends the opening;
// what earlier voices loaded stays held until the destructor releases it.
bool AppVoiceTable::open(const int32_t* flags) {
  try {
    const int voices = SycEngineVoiceCount(m_engine);
    m_voices.resize(static_cast<size_t>(voices > 0 ? voices : 0));
  } catch (const std::bad_alloc&) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           m_short_name.c_str());
    return false;
  }
  for (int i = 0; i < count(); ++i) {
    AppVoice& v = m_voices[static_cast<size_t>(i)];
    const SycVoice& desc = SycEngineVoices(m_engine)[i];
    v.language = desc.language;
    // A skipped voice keeps its language but a null dict, which is what makes load() and release()
    // pass over it.
    if (flags[i] == 0) continue;
    const char* name = vox_name(m_engine, i);
    SycMsg(m_engine, SYC_LVL_TRACE, "Module %s, Acces a la voix #%d (%s):\n", m_short_name.c_str(), i + 1, name);
    v.dict = open_dictionary(desc.dict_desc);
    // A rule file of "-" means the one named by the dictionary's descriptor, searched from that
    // descriptor's directory. Otherwise the engine's voice directory comes first, replaced by an
    // empty string when null, because a null at the head of the list in locate_rules would end it
    // at once.
    if (v.dict != nullptr)
      v.rules = std::strcmp(desc.rule_file, "-") != 0
                    ? locate_rules(desc.rule_file, SycEngineVoiceDir(m_engine) != nullptr ? SycEngineVoiceDir(m_engine) : "")
                    : locate_rules(v.dict->rules_name.c_str(), v.dict->directory.c_str());
    if (v.dict == nullptr || v.rules == nullptr) {
      // With its dict cleared, a voice that has a dictionary but no rule file is not taken for a
      // usable one. The dictionary itself stays in m_dicts, where another voice may be using it.
      v.dict = nullptr;
      SycMsg(m_engine, SYC_LVL_INTERVENTION, "Acces impossible a la voix #%d (%s), module %s.\n", i + 1, name,
             m_short_name.c_str());
      return false;
    }
    // This has to be set before load(), which reads it to decide whether to stop after the phone
    // list.
    v.dict->on_demand = flags[i] == 3;
    if (load(i, true) == 0) {
      SycMsg(m_engine, SYC_LVL_INTERVENTION,
             "Chargement du dicophone ou des regles de concatenation impossible pour la voix #%d (%s), module %s.\n",
             i + 1, name, m_short_name.c_str());
      return false;
    }
  }
  return true;
}

AppDictionary* AppVoiceTable::open_dictionary(const char* name) {
  if (std::strcmp(name, "-") == 0) name = kDefaultDescriptor;
  // Both strings must outlive the SycGetStadList call, since `dirs` holds only their c_str()
  // pointers. The voice directory comes last, so when it is null it just ends the list one place
  // early.
  const std::string key = resource_dir(m_engine, "DescDir");
  const std::string fallback = kvx::data_path(kDefaultDir);
  const char* dirs[] = {key.c_str(), fallback.c_str(), SycEngineVoiceDir(m_engine), nullptr};
  SycStad* stad = SycGetStadList(m_engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, name, dirs);
  if (stad == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de localiser le descripteur de dicophone %s,", name);
    SycMsg(m_engine, SYC_LVL_INTERVENTION, " module %s.\n", m_short_name.c_str());
    return nullptr;
  }
  SycMsg(m_engine, SYC_LVL_TRACE, "\tdescript. de dicophone\t%s\n", stad->path);
  // The descriptor goes into the SYC_STAD_INIT data, unlike the phones, lists, tables and rules,
  // which use SYC_STAD_EXEC.
  if (SycLoadStad(dicophon_load_descriptor, m_engine, SYC_STAD_INIT, stad, 0) == 0) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de lire le descripteur de dicophone %s, ", stad->path);
    return nullptr;
  }
  // The located path is compared, not the name asked for, so two names that lead to the same file
  // share one AppDictionary.
  for (const auto& d : m_dicts)
    if (d->path == stad->path) return d.get();

  const DicophonDesc* desc = stad_data<DicophonDesc>(m_engine, SYC_STAD_INIT, stad);
  std::unique_ptr<AppDictionary> d(new (std::nothrow) AppDictionary);
  if (!d || desc == nullptr) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Allocation memoire impossible pour le descripteur de dicophone %s, ", stad->path);
    return nullptr;
  }
  // The descriptor's names are copied into strings the dictionary owns, so later loads do not have
  // to go back to the descriptor's static data.
  d->path = stad->path;
  d->directory = directory_of(d->path);
  d->rules_name = desc->name_a;
  d->crypto_name = desc->crypto_name;
  d->access_name = desc->name_b;
  d->coding = desc->coding;
  d->unit_type = desc->unit_type;
  d->compressed = desc->compressed;
  d->part_count = desc->part_count;

  // The suffix is added to the full path and replaces nothing: "a.dsc" looks for "a.dsc.pho".
  const std::string phones = d->path + ".pho";
  const char* here[] = {d->directory.c_str(), nullptr};
  d->phones = SycGetStadList(m_engine, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, phones.c_str(), here);
  if (d->phones == nullptr) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser les phonemes de %s, ", d->path.c_str());
    return nullptr;
  }
  SycMsg(m_engine, SYC_LVL_TRACE, "\tliste de phonemes\t%s\n", d->phones->path);
  // For any other unit type the crypto list is not searched for and d->crypto stays null, so code
  // that uses it must test the unit type first.
  if (d->unit_type == DICOPHON_CRYPTO && !locate_file(d.get(), d->crypto_name, SYC_STAD_LOAD_FOUND, &d->crypto,
                                                      "\tliste crypto-polyph.\t%s\n")) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser la liste de crypto-polyphones %s, descripteur %s, ",
           d->crypto_name.c_str(), d->path.c_str());
    return nullptr;
  }
  if (!locate_file(d.get(), d->access_name, SYC_STAD_LOAD_FOUND, &d->access, "\ttable d'acces\t\t%s\n")) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser la table d'acces %s, descripteur %s, ",
           d->access_name.c_str(), d->path.c_str());
    return nullptr;
  }
  // Only a complete dictionary gets into the table; each failure above destroys `d`, and a later
  // voice with the same descriptor starts afresh. The table holds pointers, so the address
  // returned stays valid when m_dicts grows.
  m_dicts.push_back(std::move(d));
  return m_dicts.back().get();
}

bool AppVoiceTable::locate_file(AppDictionary* d, const std::string& name, int access, SycStad** stad,
                                const char* located) {
  // The search is limited to the descriptor's own directory. An empty name counts as not found,
  // without a search.
  const char* here[] = {d->directory.c_str(), nullptr};
  *stad = name.empty() ? nullptr : SycGetStadList(m_engine, SYC_STAD_EXEC, access, name.c_str(), here);
  if (*stad != nullptr) SycMsg(m_engine, SYC_LVL_TRACE, located, (*stad)->path);
  return *stad != nullptr;
}

SycStad* AppVoiceTable::locate_rules(const char* name, const char* directory) {
  const std::string key = resource_dir(m_engine, "RglDir");
  const std::string fallback = kvx::data_path(kDefaultDir);
  // The caller's directory is tried before the RglDir resource and the default one, so a rule file
  // beside its dictionary or voice wins over a general one.
  const char* dirs[] = {directory, key.c_str(), fallback.c_str(), nullptr};
  SycStad* stad = SycGetStadList(m_engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name, dirs);
  if (stad != nullptr)
    SycMsg(m_engine, SYC_LVL_TRACE, "\tregles de concat.\t%s\n", stad->path);
  else
    SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser les regles  de concatenation %s, ", name);
  return stad;
}

int AppVoiceTable::load(int index, bool opening) {
  AppVoice* v = voice(index);
  if (v == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Voix %d non declaree ? (fichier %s ligne %d)\n", index + 1,
           APP_SOURCE_SYC_APP, __LINE__);
    return 0;
  }
  if (v->dict == nullptr) return 0;
  AppDictionary& d = *v->dict;
  // The phone list is loaded only at opening; a later call for an on-demand voice relies on it
  // being there already.
  if (opening) {
    if (SycLoadStad(dicophon_load_phones, m_engine, SYC_STAD_EXEC, d.phones, reinterpret_cast<intptr_t>(&d)) == 0) {
      SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de lire les phonemes de %s, ", d.path.c_str());
      return 0;
    }
    // Set before the silence check, so that a voice refused for lack of a silence phone still
    // gives its phone list back in release().
    v->phones_loaded = true;
    const DicophonPhones* phones = stad_data<DicophonPhones>(m_engine, SYC_STAD_EXEC, d.phones);
    if (phones == nullptr || phone_silence(phones) < 0) {
      SycMsg(m_engine, SYC_LVL_PERTE, "Pas de phoneme de silence (classe 9) dans %s, ", d.path.c_str());
      return 0;
    }
    if (d.on_demand) return 1;
  }
  // A repeated call must not take a second hold on the data, because release_data() gives back
  // only one.
  if (v->data_loaded) return 1;
  return load_data(*v) ? 1 : 0;
}

// Loads in the order crypto list, access image, rule base, then builds the views over them.
// release() ignores a voice whose data_loaded is false, so each failure here has to undo the steps
// before it.
bool AppVoiceTable::load_data(AppVoice& v) {
  AppDictionary& d = *v.dict;
  const bool crypto = d.unit_type == DICOPHON_CRYPTO;
  // The crypto list must come first: appr_load_access reads it while building the image. The user
  // value passed is the record size, the long one for a compressed dictionary.
  if (crypto && SycLoadStad(dicophon_load_cry, m_engine, SYC_STAD_EXEC, d.crypto,
                            d.compressed != 0 ? DICOPHON_CRY_RECORD_LONG : DICOPHON_CRY_RECORD) == 0) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Impossible de lire la liste de crypto-polyphones %s.\n", d.crypto->path);
    return false;
  }
  if (!load_access(v)) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Construction de la table d'acces impossible (axm: %s).\n", d.access->path);
    if (crypto) SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d.crypto);
    return false;
  }
  if (!load_rules(v)) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Chargement des regles impossible (%s).\n", v.rules->path);
    // Here the access image is held as well, so both it and the crypto list are given back.
    if (crypto) SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d.crypto);
    release_access(v);
    return false;
  }
  const DicophonPhones* phones = stad_data<DicophonPhones>(m_engine, SYC_STAD_EXEC, d.phones);
  // The segment and the rule base must come from the same storage: the shared block when
  // rule_tables is set, otherwise the engine's own static data.
  const uint8_t* rule_segment =
      v.rule_tables != nullptr ? v.rule_tables->base() : SycStaticDataBase(m_engine, SYC_STAD_EXEC);
  const auto* rule_base = v.rule_tables != nullptr
                              ? reinterpret_cast<const RuleBase*>(v.rule_tables->base() + v.rule_tables->root())
                              : stad_data<RuleBase>(m_engine, SYC_STAD_EXEC, v.rules);
  v.env.reset(new (std::nothrow) RuleEnv(m_engine, m_task, RuleSegment(rule_segment), rule_base, phones));
  if (!v.env) {
    // At this point the three tables are all held, so the full release applies even though
    // data_loaded is still false.
    release_data(v);
    return false;
  }
  // The chunk view only borrows the RuleEnv that v.env owns; the two have to be replaced or
  // cleared together.
  v.chunk.rules = v.env.get();
  const uint8_t* image = v.access_tables != nullptr ? v.access_tables->base() + v.access_tables->root()
                                                    : stad_data<uint8_t>(m_engine, SYC_STAD_EXEC, d.access);
  v.chunk.image = AccessImage(image, phones->count, d.compressed != 0, d.coding);
  // Set last, because chunk_voice() and rule_base() take it as proof that env and chunk are filled
  // in.
  v.data_loaded = true;
  return true;
}

// The tables loader builds from stad for the inputs (its user value, and
// what tells builds apart), shared by the engines of the process.
template <typename Inputs>
SycBuiltResult AppVoiceTable::share_built(SycStad* stad, SycStadLoader loader, const Inputs& inputs,
                                          SycBuiltRef* ref) {
  SycBuildRecipe recipe;
  recipe.loader = loader;
  // The loader gets the address of the caller's object, which therefore has to live until this
  // call returns.
  recipe.user = reinterpret_cast<intptr_t>(&inputs);
  // Builds are told apart by the raw bytes of the inputs. An input type must hold plain values,
  // since a pointer member would compare addresses, and stray padding would make equal inputs look
  // different.
  recipe.inputs = std::string_view(reinterpret_cast<const char*>(&inputs), sizeof inputs);
  return SycStaticDataShareBuilt(m_engine, SYC_STAD_EXEC, stad, recipe, ref);
}

// The access image of a voice without crypto-polyphones is the one every
// engine of the process shares when the engine may share it; otherwise (and
// for crypto-polyphones, read from the engine's own static data) the
// engine builds its own.
bool AppVoiceTable::load_access(AppVoice& v) {
  AppDictionary& d = *v.dict;
  const auto* phones = stad_data<DicophonPhones>(m_engine, SYC_STAD_EXEC, d.phones);
  if (d.unit_type != DICOPHON_CRYPTO && phones != nullptr) {
    const AppAccessInputs inputs = appr_access_inputs(d, *phones);
    const SycBuiltResult shared = share_built(d.access, appr_build_access, inputs, &v.access_tables);
    // Three outcomes: kOwn falls through to the engine's own build, kShared is success, and
    // anything else is a failure that is not retried as an own build.
    if (shared != SycBuiltResult::kOwn) return shared == SycBuiltResult::kShared;
  }
  return SycLoadStad(appr_load_access, m_engine, SYC_STAD_EXEC, d.access, reinterpret_cast<intptr_t>(&v)) != 0;
}

// The rule base of a voice is the one every engine of the process shares
// when the engine may share it (the same rule file, dictionary phones and
// language); otherwise the engine compiles its own.
bool AppVoiceTable::load_rules(AppVoice& v) {
  const auto* phones = stad_data<DicophonPhones>(m_engine, SYC_STAD_EXEC, v.dict->phones);
  if (phones != nullptr) {
    const AppRuleInputs inputs{*phones, v.language};
    const SycBuiltResult shared = share_built(v.rules, appr_build_rules, inputs, &v.rule_tables);
    // As in load_access, only kOwn leads to the engine's own compilation. Missing phones also end
    // up there, and compile_rules then refuses them.
    if (shared != SycBuiltResult::kOwn) return shared == SycBuiltResult::kShared;
  }
  return SycLoadStad(appr_load_rules, m_engine, SYC_STAD_EXEC, v.rules, reinterpret_cast<intptr_t>(&v)) != 0;
}

void AppVoiceTable::release_access(AppVoice& v) {
  // access_tables tells which way the image was obtained, and it must be given back the same way:
  // a shared build through its reference, the engine's own through the dictionary's record.
  if (v.access_tables != nullptr) {
    SycStaticDataReleaseBuilt(m_engine, v.dict->access, &v.access_tables);
  } else {
    SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, v.dict->access);
  }
}

// Expects the crypto list (for that unit type), access image and rule base all to be held.
// load_data() also calls it when the RuleEnv cannot be allocated, so v.env may be null.
void AppVoiceTable::release_data(AppVoice& v) {
  AppDictionary& d = *v.dict;
  if (d.unit_type == DICOPHON_CRYPTO) SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d.crypto);
  release_access(v);
  if (v.rule_tables != nullptr) {
    SycStaticDataReleaseBuilt(m_engine, v.rules, &v.rule_tables);
  } else {
    SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, v.rules);
  }
  // The env and chunk views refer to the data just given back, so they are emptied with it. A
  // pointer obtained earlier from rule_base() must not be used after this.
  v.env.reset();
  v.chunk = ChunkVoice{};
  v.data_loaded = false;
}

void AppVoiceTable::release(int index, bool closing) {
  AppVoice* v = voice(index);
  if (v == nullptr) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Voix %d non declaree ? (fichier %s ligne %d)\n", index + 1,
           APP_SOURCE_SYC_APP, __LINE__);
    return;
  }
  if (v->dict == nullptr) return;
  // The phone list goes only at closing, since an on-demand voice needs it again for its next
  // load. Clearing the flag keeps a second call from giving it back twice.
  if (closing && v->phones_loaded) {
    SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, v->dict->phones);
    v->phones_loaded = false;
  }
  // Outside closing, a voice that was fully loaded at opening keeps its data; only an on-demand
  // one lets go.
  if (v->data_loaded && (closing || v->dict->on_demand)) release_data(*v);
}

const ChunkVoice* AppVoiceTable::chunk_voice(int index) {
  AppVoice* v = voice(index);
  // The address lies inside m_voices, which is sized once in open(), so it stays the same across
  // releases and reloads while its contents change.
  return v != nullptr && v->data_loaded ? &v->chunk : nullptr;
}

const RuleBase* AppVoiceTable::rule_base(int index) {
  AppVoice* v = voice(index);
  return v != nullptr && v->data_loaded ? v->env->base : nullptr;
}

// ---------------------------------------------------------------------------
// Loaders.

namespace {

// Compiles the record's rule file for the dictionary phones and language
// into the segment.
int compile_rules(SycProcess* engine, int segment, SycStad* stad, const DicophonPhones* phones, int32_t language) {
  // Null phones skip the opening and take the same error path as a file that cannot be opened.
  FILE* file = phones != nullptr ? std::fopen(stad->path, "r") : nullptr;
  if (file == nullptr) {
    where(engine, "erreur dans le fichier %s ligne %d\n", __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "ouverture du fichier de regles %s impossible\n", stad->path);
    return 0;
  }
  // The base is known by its offset in the segment; rule_base_init and rule_compile receive that
  // offset and not a pointer.
  const int32_t base = SycStaticDataCalloc(engine, segment, 1, sizeof(RuleBase));
  auto* rules = static_cast<RuleBase*>(SycStaticDataAddr(engine, segment, base));
  if (rules == nullptr) {
    std::fclose(file);
    where(engine, " erreur dans le fichier %s ligne %d\n", __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, " allocation de memoire pour les regles de l'apparieur impossible\n");
    return 0;
  }
  rule_base_init(engine, segment, base, phones);
  const int compiled = rule_compile(engine, segment, file, phones, base);
  std::fclose(file);
  // Zero is success here, the reverse of the loaders' own results, where 1 is success and 0
  // failure.
  if (compiled != 0) {
    SycMsg(engine, SYC_LVL_INTERVENTION, " le fichier de regles contient des erreurs (%s).\n", APPR_TEXT);
    return 0;
  }
  // The address is looked up again from the offset instead of trusting the pointer taken before
  // the compilation, which works on the same segment.
  rules = static_cast<RuleBase*>(SycStaticDataAddr(engine, segment, base));
  rules->language = static_cast<int16_t>(language);
  rules->phone_code = 0;
  // The record is filled in only once everything has succeeded, so a failed compilation never
  // leaves it marked as loaded.
  stad->handle = base;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

}  // namespace

int appr_load_rules(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const auto* v = reinterpret_cast<const AppVoice*>(user);
  // The phones are read from the engine's SYC_STAD_EXEC data whatever segment the rules are
  // compiled into, so the voice's phone list must be loaded beforehand.
  return compile_rules(engine, segment, stad, stad_data<DicophonPhones>(engine, SYC_STAD_EXEC, v->dict->phones),
                       v->language);
}

int appr_build_rules(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const auto* inputs = reinterpret_cast<const AppRuleInputs*>(user);
  // The inputs carry their own copy of the phones, so the build depends on no voice or dictionary
  // of a particular engine.
  return compile_rules(engine, segment, stad, &inputs->phones, inputs->language);
}

namespace {

// Builds the access image of the record's .axm file for the source (its
// phones, flags and crypto-polyphones set) into the segment.
int load_access(SycProcess* engine, int segment, SycStad* stad, AccessSource source) {
  FILE* file = std::fopen(stad->path, "rb");
  if (file == nullptr) {
    where(engine, "erreur dans le fichier %s ligne %d\n", __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "ouverture du fichier .axm %s impossible", stad->path);
    return 0;
  }
  // Only a file of the expected size is read; the builder refuses others.
  const long expected = static_cast<long>(source.phones) * source.phones *
                        (source.extended ? AXM_ENTRY_EXTENDED : AXM_ENTRY_COMPACT);
  // The table has one entry for each ordered pair of phones: 40 phones need 1600 entries, each of
  // the compact or extended size.
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::rewind(file);
  std::vector<uint8_t> axm;
  std::vector<uint8_t> image;
  int built = 0;
  try {
    // The real size is passed on even when the file is not read, with a failed ftell counted as 0,
    // so the builder can see the mismatch for itself.
    source.axm_size = static_cast<size_t>(size < 0 ? 0 : size);
    if (size == expected) {
      axm.resize(source.axm_size);
      // `source` borrows the buffer, so `axm` must stay alive and keep its size until access_build
      // returns.
      source.axm = axm.data();
      if (std::fread(axm.data(), 1, axm.size(), file) != axm.size()) {
        std::fclose(file);
        where(engine, "erreur dans le fichier %s ligne %d\n", __LINE__);
        SycMsg(engine, SYC_LVL_ATTENTION, "lecture du fichier .axm %s impossible\n", stad->path);
        return 0;
      }
    }
    // The image is built in a local vector and copied into the segment afterwards, so a failed
    // build takes no room there. If memory runs out, `built` is still 0 and the code after the
    // handler closes the file and returns failure.
    built = access_build(engine, source, stad->path, &image);
  } catch (const std::bad_alloc&) {
    where(engine, "erreur dans le fichier %s ligne %d\n", __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "allocation de memoire pour matrice d'acces impossible\n");
  }
  std::fclose(file);
  if (built == 0) return 0;
  // The block is exactly the size of the finished image; its offset becomes the record's handle
  // only after the copy.
  const int32_t offset = SycStaticDataMalloc(engine, segment, image.size());
  void* block = SycStaticDataAddr(engine, segment, offset);
  if (block == nullptr) {
    where(engine, "erreur dans le fichier %s ligne %d\n", __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "allocation de memoire pour arbre d'acces impossible\n");
    return 0;
  }
  std::memcpy(block, image.data(), image.size());
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

}  // namespace

AppAccessInputs appr_access_inputs(const AppDictionary& d, const DicophonPhones& phones) {
  // Every field starts at zero because share_built compares these inputs byte by byte.
  AppAccessInputs inputs{};
  inputs.phones = phones.count;
  // Reduced to 0 or 1 so that dictionaries with different nonzero compression values still count
  // as the same input.
  inputs.extended = d.compressed != 0 ? 1 : 0;
  inputs.unit_type = d.unit_type;
  inputs.part_count = d.part_count;
  return inputs;
}

int appr_load_access(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const auto* v = reinterpret_cast<const AppVoice*>(user);
  const AppDictionary& d = *v->dict;
  const auto* phones = stad_data<DicophonPhones>(engine, SYC_STAD_EXEC, d.phones);
  if (phones == nullptr) {
    where(engine, "erreur dans le fichier %s ligne %d\n", __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "ouverture du fichier .axm %s impossible", stad->path);
    return 0;
  }
  // Going through the same function as the shared build keeps both ways of making an image fed
  // with the same values.
  const AppAccessInputs inputs = appr_access_inputs(d, *phones);
  AccessSource source;
  source.phones = inputs.phones;
  source.extended = inputs.extended != 0;
  source.unit_type = inputs.unit_type;
  source.part_count = inputs.part_count;
  if (d.unit_type == DICOPHON_CRYPTO) {
    const uint8_t* index = stad_data<uint8_t>(engine, SYC_STAD_EXEC, d.crypto);
    if (index != nullptr) {
      // The loaded crypto data starts with two little-endian 32-bit values: the offset of the
      // records in the static data, then their count.
      source.cry = static_cast<const uint8_t*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, kvx::get_le32s(index)));
      // The count is read only when the records have an address, so a null list always goes with a
      // count of 0.
      source.cry_count = source.cry != nullptr ? kvx::get_le32s(index + 4) : 0;
    }
  }
  return load_access(engine, segment, stad, source);
}

int appr_build_access(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const auto* inputs = reinterpret_cast<const AppAccessInputs*>(user);
  // No crypto list is set here: AppVoiceTable::load_access sends only voices of other unit types
  // this way, as that list lives in one engine's own static data.
  AccessSource source;
  source.phones = inputs->phones;
  source.extended = inputs->extended != 0;
  source.unit_type = inputs->unit_type;
  source.part_count = inputs->part_count;
  return load_access(engine, segment, stad, source);
}
