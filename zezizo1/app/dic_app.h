// The matcher's voices and their data: unit-dictionary descriptors (shared
// by the voices that name the same one), phone lists, crypto-polyphone
// lists, access images and rule bases, all static data loaded once per
// engine instance and shared through their user counts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "global/appl/dicophon.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycdata_built.h"
#include "global/syc/sycmodule.h"
#include "zezizo1/app/buffer.h"

// The module's descriptor text.
inline constexpr const char* APPR_TEXT = "appr\t1.0.5 26/11/96 (apparieur zezizo1)";
inline constexpr const char* APP_SOURCE_SYC_APP = "zezizo1/app/syc_app";

// One unit-dictionary descriptor used by the channel's voices.
struct AppDictionary {
  std::string path;        // the descriptor
  std::string directory;   // its directory
  std::string rules_name;  // the rule file it names (name_a)
  std::string crypto_name;
  std::string access_name;  // name_b
  SycStad* descriptor = nullptr;
  bool on_demand = false;
  SycStad* phones = nullptr;
  SycStad* crypto = nullptr;
  SycStad* access = nullptr;
  int32_t coding = 0;
  int32_t unit_type = 0;
  int32_t compressed = 0;
  int32_t part_count = 0;
  int32_t parts[DICOPHON_MAX_PARTS] = {};
};

// One voice of the voice table as the channel uses it.
struct AppVoice {
  int32_t language = 0;
  AppDictionary* dict = nullptr;  // none for a voice the channel may not use
  SycStad* rules = nullptr;
  bool phones_loaded = false;  // its phone list is held
  bool data_loaded = false;    // its crypto list, access image and rule base are held
  // Its access image when the engines of the process share it (else the
  // dictionary's access record holds the engine's own).
  SycBuiltRef access_tables;
  // Its rule base when the engines of the process share it (else the rule
  // record holds the engine's own).
  SycBuiltRef rule_tables;
  // The motors' and unit choice's view of the loaded data.
  std::unique_ptr<RuleEnv> env;
  ChunkVoice chunk;
};

class AppVoiceTable {
 public:
  AppVoiceTable(SycProcess* engine, SycTask* task);
  ~AppVoiceTable();
  AppVoiceTable(const AppVoiceTable&) = delete;
  AppVoiceTable& operator=(const AppVoiceTable&) = delete;

  // Opens the dictionary and locates the rule file of every voice whose
  // flag is nonzero, and loads what each needs at open. False after a
  // message.
  bool open(const int32_t* flags);
  // Loads a voice's data (at open: its phone list, and everything unless it
  // is loaded on demand; later: an on-demand voice's crypto list, access
  // image and rule base). 1, or 0 after a message.
  int load(int voice, bool opening);
  // Releases a voice's data (at close all of it; otherwise what an
  // on-demand voice loaded).
  void release(int voice, bool closing);

  int count() const { return static_cast<int>(m_voices.size()); }
  AppVoice* voice(int index);
  // The chunk view of a loaded voice, null when its data are not there.
  const ChunkVoice* chunk_voice(int index);
  // The rule base of a voice, null when not loaded.
  const RuleBase* rule_base(int index);

 private:
  AppDictionary* open_dictionary(const char* name);
  SycStad* locate_rules(const char* name, const char* directory);
  bool locate_file(AppDictionary* d, const std::string& name, int access, SycStad** stad, const char* located);
  bool load_data(AppVoice& v);
  bool load_access(AppVoice& v);
  bool load_rules(AppVoice& v);
  template <typename Inputs>
  SycBuiltResult share_built(SycStad* stad, SycStadLoader loader, const Inputs& inputs, SycBuiltRef* ref);
  void release_access(AppVoice& v);
  void release_data(AppVoice& v);

  SycProcess* m_engine;
  SycTask* m_task;
  std::string m_short_name;
  std::vector<AppVoice> m_voices;
  std::vector<std::unique_ptr<AppDictionary>> m_dicts;
};

// Static-data loaders (user: the AppVoice whose data they build).
// The rule base of a rule file.
int appr_load_rules(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// The access image of an .axm file (and the voice's crypto-polyphones).
int appr_load_access(SycProcess* engine, int segment, SycStad* stad, intptr_t user);

// What an access image is built from besides its .axm file (a voice
// without crypto-polyphones): the same inputs give the same image.
struct AppAccessInputs {
  int32_t phones;      // N, the dictionary phones
  int32_t extended;    // 1: the descriptor's compression flag is set
  int32_t unit_type;
  int32_t part_count;
};
AppAccessInputs appr_access_inputs(const AppDictionary& d, const DicophonPhones& phones);

// What a rule base is built from besides its rule file: the same inputs give
// the same base.
struct AppRuleInputs {
  DicophonPhones phones;  // the dictionary's
  int32_t language;       // the voice's
};
// The rule base of a rule file for the inputs (user: the AppRuleInputs),
// built once for the engines that share it.
int appr_build_rules(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// The access image of an .axm file for the inputs (user: the
// AppAccessInputs), built once for the engines that share it.
int appr_build_access(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
