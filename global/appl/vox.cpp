// The voice table: reading voix.dsc into static data, and finding voices.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "base/paths.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "global/syc/sycdata_share.h"
#include "global/syc/sycengine.h"

namespace {

// Loads the voice table from its description file and picks voices for channels. vox_load finds
// the file, then either maps a table shared by the engines of the process or has vox_read build
// one for this engine; both ways parse the lines with the same read_voices. An entry refers to its
// name by offset, and the base of that offset differs between the two ways, so vox_load resolves
// the names into engine->voice_names. The engine's voices and voice_count are set at the very end,
// when at least one voice is known.
constexpr const char* kSource = "global/appl/vox";
constexpr const char* kDefaultFile = "voix.dsc";
constexpr int kNameMax = SYC_VOX_NAME_SIZE - 1;
constexpr size_t kPathMax = SYC_VOX_PATH_SIZE - 1;

// The fields of one voice line as scanned.
struct VoiceLine {
  char name[80];
  char language[80];
  char user_dict[256];
  char sex;
  int pitch[3];
  int speed[2];
  int energy;
  char prosody[80];
  char rule_file[256];
  char dict_desc[256];
  char signal[32];
};

int scan_line(const char* line, VoiceLine& v) {
  // Each width is one less than its array and has to change with it. The sex is a single
  // character: "femme" would leave "emme" for the first pitch number, the scan would stop at 4
  // fields and the line would be refused.
  const int n = std::sscanf(line, "%79s %79s %255s %c %d %d %d %d %d %d %79s %255s %255s %31s", v.name, v.language,
                            v.user_dict, &v.sex, &v.pitch[0], &v.pitch[1], &v.pitch[2], &v.speed[0], &v.speed[1],
                            &v.energy, v.prosody, v.rule_file, v.dict_desc, v.signal);
  // The signal field may be left out. A line of 13 fields then counts as having "-", which means
  // linear coding without parameters.
  if (n == 13) kvx::bounded_copy(v.signal, sizeof v.signal, "-");
  return n;
}

// Coding and country from the suffixes of the language field.
void set_coding_and_country(SycVoice& voice, const char* field) {
  voice.coding = SYC_VOX_CODING_NONE;
  voice.country = 0;
  const char* dot = std::strchr(field, '.');
  if (dot != nullptr) {
    const std::string suffix(dot + 1, std::strcspn(dot + 1, ". \t\\\n\r"));
    // The first suffix is tried as a coding. Only if it is none is the text after the last dot
    // tried as a country, and a country still 0 is replaced by the default one of the language.
    voice.coding = vox_coding_code(suffix.c_str(), voice.language);
    if (voice.coding == SYC_VOX_CODING_NONE) voice.country = vox_country_code(std::strrchr(field, '.') + 1);
  }
  if (voice.country == 0) voice.country = vox_default_country(voice.language);
}

int sex_code(char c) {
  // strchr also finds the terminator of its string, so a zero character has to be excluded
  // separately.
  if (std::strchr("FWfw", c) != nullptr && c != '\0') return 0;
  if (std::strchr("HMhm", c) != nullptr && c != '\0') return 1;
  return -1;
}

// "-", or LIN / HNM followed by up to five "."-separated numbers.
bool set_signal_coding(SycVoice& voice, const char* field) {
  std::string pieces[6];
  // "HNM.16.-.3" gives four pieces. The loop stops after six, the coding and five numbers, and
  // ignores what follows.
  int count = 0;
  for (const char* p = field; count < 6;) {
    const char* dot = std::strchr(p, '.');
    pieces[count++] = dot != nullptr ? std::string(p, dot) : std::string(p);
    if (dot == nullptr) break;
    p = dot + 1;
  }
  if (pieces[0] == "-") {
    voice.signal_coding = SYC_VOX_SIGNAL_LINEAR;
    for (int& param : voice.signal_params) param = -1;
    return true;
  }
  if (pieces[0] == "LIN" || pieces[0] == "lin") {
    voice.signal_coding = SYC_VOX_SIGNAL_LINEAR;
  } else if (pieces[0] == "HNM" || pieces[0] == "hnm") {
    voice.signal_coding = SYC_VOX_SIGNAL_HNM;
  } else {
    return false;
  }
  for (int i = 0; i < 5; ++i) {
    const std::string& piece = pieces[i + 1];
    // The value -1 stands for a parameter that is missing, empty or starts with "-": "HNM.16.-.3"
    // gives 16, -1, 3, -1, -1.
    voice.signal_params[i] = (i + 1 >= count || piece.empty() || piece[0] == '-') ? -1 : std::atoi(piece.c_str());
  }
  return true;
}

// Copies a path field of a voice line; false (reported with message, "%s"
// the value) when it does not fit.
bool copy_path(SycProcess* engine, char (&field)[SYC_VOX_PATH_SIZE], const char* value, const char* message) {
  // The length is tested before the copy so that a long path is refused, not shortened into the
  // name of some other file.
  if (std::strlen(value) > kPathMax) {
    SycMsg(engine, SYC_LVL_ATTENTION, message, value);
    return false;
  }
  kvx::bounded_copy(field, sizeof field, value);
  return true;
}

// Fills one entry from a line; false (reported) when the line is wrong.
bool parse_voice(SycProcess* engine, const char* line, SycVoice& voice, char* name_slot) {
  VoiceLine v{};
  if (scan_line(line, v) < 13) return false;
  if (std::strlen(v.name) > kNameMax) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Too long voice name: %s\n", v.name);
    return false;
  }
  // The name is written before the other fields are checked, so a line refused further down leaves
  // it in the slot; read_voices clears the slot in that case.
  kvx::bounded_copy(name_slot, SYC_VOX_NAME_SIZE, v.name);
  voice.language = vox_language_code(v.language);
  if (voice.language < 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Unknown Language : %s\n", v.language);
    return false;
  }
  // The language code must be set by now, since both the coding and the default country depend on
  // it.
  set_coding_and_country(voice, v.language);
  // "-" holds the place of an absent user dictionary in the line and is stored as an empty path.
  if (!copy_path(engine, voice.user_dict, std::strcmp(v.user_dict, "-") == 0 ? "" : v.user_dict,
                 "Too long user dictionary name : %s\n")) {
    return false;
  }
  voice.sex = sex_code(v.sex);
  if (voice.sex < 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "incorrect sexe declaration  (h/f) : %c\n", v.sex);
    return false;
  }
  // "%d" also reads negative numbers, so the sign is tested here and for speed and energy; 0 is
  // accepted.
  if (v.pitch[0] < 0 || v.pitch[1] < 0 || v.pitch[2] < 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "incorrect pitch informations : %d, %d, %d\n", v.pitch[0], v.pitch[1],
           v.pitch[2]);
    return false;
  }
  if (v.speed[0] < 0 || v.speed[1] < 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "incorrect speed informations : %d, %d\n", v.speed[0], v.speed[1]);
    return false;
  }
  if (v.energy < 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "incorrect energy information : %d\n", v.energy);
    return false;
  }
  std::memcpy(voice.pitch, v.pitch, sizeof voice.pitch);
  std::memcpy(voice.speed, v.speed, sizeof voice.speed);
  voice.energy = v.energy;
  voice.prosody = vox_prosody_code(v.prosody);
  if (voice.prosody < 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Unknown Prosody : %s\n", v.prosody);
    return false;
  }
  if (!copy_path(engine, voice.rule_file, v.rule_file, "too long rule name: %s\n")) return false;
  if (!copy_path(engine, voice.dict_desc, v.dict_desc, "too long dictionary descritor name: %s\n")) return false;
  if (!set_signal_coding(voice, v.signal)) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Nom de Codage inconnu: %s\n", v.signal);
    return false;
  }
  return true;
}

// The voice directory: the static-data file in use, else the voice file's
// directory.
void fill_voice_dir(SycProcess* engine, const char* voice_file) {
  const char* dat = SycStaticDataFilePath(engine);
  if (dat != nullptr) {
    kvx::bounded_copy(engine->voice_dir, SYC_VOX_PATH_SIZE, dat);
    return;
  }
  const char* slash = std::strrchr(voice_file, '/');
  const size_t n = slash != nullptr ? static_cast<size_t>(slash - voice_file) : std::strlen(voice_file);
  kvx::bounded_copy_n(engine->voice_dir, SYC_VOX_PATH_SIZE, voice_file, n);
}

}  // namespace

namespace {

// Reads the voice lines of the file into the table and the name slots (both
// zeroed, MAX_SYC_VOX entries); the number of voices, or -1 after the
// messages that say why.
int read_voices(SycProcess* engine, const char* path, SycVoice* voices, char* names) {
  FILE* stream = std::fopen(path, "re");
  if (stream == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "impossible to open voice definition file %s\n", path);
    return -1;
  }
  char buffer[SYC_VOX_LINE_SIZE];
  int k = 0;
  while (const char* line = fgetuns(engine, buffer, sizeof buffer, stream)) {
    // Tested once another line has been read, so a file with exactly MAX_SYC_VOX voices is
    // accepted and one more makes the whole read fail.
    if (k > MAX_SYC_VOX - 1) {
      SycMsg(engine, SYC_LVL_INTERVENTION, "Too much voices in %s\n", path);
      SycMsg(engine, SYC_LVL_TRACE, "Augmentez la valeur de MAX_SYC_VOX dans appl\n");
      std::fclose(stream);
      return -1;
    }
    char* name_slot = names + k * SYC_VOX_NAME_SIZE;
    // A single wrong line rejects the file; the voices before it are not kept.
    if (!parse_voice(engine, line, voices[k], name_slot)) {
      SycMsg(engine, SYC_LVL_TRACE, "Incorrect voice definition line:\n");
      SycMsg(engine, SYC_LVL_TRACE, "%s\n", line);
      std::memset(name_slot, 0, SYC_VOX_NAME_SIZE);
      std::fclose(stream);
      return -1;
    }
    ++k;
  }
  std::fclose(stream);
  return k;
}

// The voice table shared by the engines of the process: MAX_SYC_VOX entries
// followed by their MAX_SYC_VOX name slots in one block; an entry's name is
// the offset of its slot from the block's start.
constexpr size_t kSharedNames = sizeof(SycVoice) * MAX_SYC_VOX;
// The size has to cover the entries and all name slots, because read_voices writes names straight
// into the second part.
constexpr size_t kSharedBytes = kSharedNames + static_cast<size_t>(SYC_VOX_NAME_SIZE) * MAX_SYC_VOX;

bool make_shared_table(SycProcess* engine, const char* path, std::string* bytes) {
  bytes->assign(kSharedBytes, '\0');
  auto* voices = reinterpret_cast<SycVoice*>(bytes->data());
  const int count = read_voices(engine, path, voices, bytes->data() + kSharedNames);
  // Offsets count from the start of the block, not from a static-data segment, so they hold
  // wherever the block is mapped. Slot 2 is at kSharedNames + 2 * SYC_VOX_NAME_SIZE. After a
  // failed read the count is -1 and the loop does nothing.
  for (int k = 0; k < count; ++k) voices[k].name = static_cast<int32_t>(kSharedNames) + k * SYC_VOX_NAME_SIZE;
  return count >= 0;
}

}  // namespace

int vox_read(SycProcess* engine, int segment, SycStad* file, intptr_t) {
  const int32_t table = SycStaticDataCalloc(engine, segment, MAX_SYC_VOX, sizeof(SycVoice));
  if (table == 0) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible static memory allocation for voice description in %s, line %d\n",
           kSource, __LINE__);
    return 0;
  }
  // The names go to the execution statics whatever segment the table is in, and vox_load looks
  // them up there.
  const int32_t names = SycStaticDataCalloc(engine, SYC_STAD_EXEC, MAX_SYC_VOX, SYC_VOX_NAME_SIZE);
  if (names == 0) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible static memory allocation for voice name in %s, line %d\n", kSource,
           __LINE__);
    return 0;
  }
  auto* voices = static_cast<SycVoice*>(SycStaticDataAddr(engine, segment, table));
  const int count =
      read_voices(engine, file->path, voices, static_cast<char*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, names)));
  if (count < 0) return 0;
  // Entries past the last voice keep the name offset 0 from the zeroed allocation, which is how
  // vox_load finds the end of the table.
  for (int k = 0; k < count; ++k) voices[k].name = names + k * SYC_VOX_NAME_SIZE;
  file->handle = table;
  file->state = SYC_STAD_LOADED;
  return 1;
}

int vox_load(SycProcess* engine, const char* path) {
  if (engine == nullptr) return 0;
  if (path == nullptr || path[0] == '\0') path = rsrc_get(engine, nullptr, "Syc", "VoxDsc", nullptr);
  if (path == nullptr || path[0] == '\0') path = kDefaultFile;
  // The table is used while the engine runs: it lives in the execution
  // statics.
  const int segment = SYC_STAD_EXEC;
  const std::string data_dir = kvx::data_root();
  SycStad* stad = SycGetStad(engine, segment, SYC_STAD_LOAD_FOUND, path, "", data_dir.c_str(), nullptr);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible to open voice definition file %s\n", path);
    return 0;
  }
  SycMsg(engine, SYC_LVL_TRACE, "Voice description in \t%s\n", stad->path);
  // The table is only read: the engines of the process map one copy when
  // this engine may share it, else it reads its own.
  bool shared = false;
  if (stad->state == SYC_STAD_NOT_LOADED) {
    int32_t offset = 0;
    const SycDerivedMaker make = [&](std::string* bytes) { return make_shared_table(engine, stad->path, bytes); };
    switch (SycStaticDataShareDerived(engine, segment, stad->path, "voice table", make, &offset)) {
      case SycShareResult::kShared:
        // The loader does not run for a shared table, so the handle, state and user count are set
        // by hand.
        stad->handle = offset;
        stad->state = SYC_STAD_LOADED;
        stad->users = 1;
        shared = true;
        break;
      case SycShareResult::kFailed:
        SycMsg(engine, SYC_LVL_FATALE, "impossible to red voice definition file %s\n", path);
        return 0;
      // The table cannot be shared for this engine; shared stays false and SycLoadStad below reads
      // a private one.
      case SycShareResult::kOwn: break;
    }
  }
  if (!shared && SycLoadStad(vox_read, engine, segment, stad, 0) == 0) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible to red voice definition file %s\n", path);
    return 0;
  }
  auto* voices = static_cast<SycVoice*>(SycStaticDataAddr(engine, segment, stad->handle));
  if (voices == nullptr) return 0;
  const int32_t dir = SycStaticDataMalloc(engine, SYC_STAD_EXEC, SYC_VOX_PATH_SIZE);
  if (dir == 0) {
    SycMsg(engine, SYC_LVL_FATALE, "impossible static memory allocation  line %d, file %s\n", __LINE__, kSource);
    return 0;
  }
  // The buffer must be attached first, since fill_voice_dir writes through engine->voice_dir.
  engine->voice_dir = static_cast<char*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, dir));
  fill_voice_dir(engine, stad->path);
  int count = 0;
  // Stops at the first entry without a name, or at MAX_SYC_VOX when the table is full and has no
  // such entry.
  while (count < MAX_SYC_VOX && voices[count].name != 0) {
    const char* table = reinterpret_cast<const char*>(voices);
    // Names in a shared block are offsets from the table itself, those read by vox_read are
    // offsets in the execution statics. Mixing up the two bases would give wrong pointers.
    engine->voice_names[count] =
        shared ? table + voices[count].name
               : static_cast<const char*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, voices[count].name));
    ++count;
  }
  if (count == 0) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "no defined voice in %s\n", path);
    return 0;
  }
  engine->voices = voices;
  engine->voice_count = count;
  engine->voice_current = 0;
  return 1;
}

// Looks for voices of weight 1, SYC_VOX_MAIN. For the weights 2, 1, 3, 1, VoxPick::first gives
// index 1 and any other pick gives 3, the last match. With null weights or no main voice, the
// result is what vox_index gives for a null name.
int vox_channel_voice(SycProcess* engine, const int32_t* voices, VoxPick pick) {
  int chosen = -1;
  for (int i = 0; voices != nullptr && i < engine->voice_count && i < MAX_SYC_VOX; ++i) {
    if (voices[i] != 1) continue;
    chosen = i;
    if (pick == VoxPick::first) break;
  }
  return chosen >= 0 ? chosen : vox_index(engine, nullptr);
}

// Tests two separate ranges with their ends included, so the answer depends on the order of the
// language codes; a code placed between two ends counts as well.
int vox_language_split(int language) {
  return (language >= SYC_LNG_FRENCH && language <= SYC_LNG_SPANISH) ||
         (language >= SYC_LNG_RUSSIAN && language <= SYC_LNG_DUTCH);
}
