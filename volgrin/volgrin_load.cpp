// volgrin's data at channel open: the instance's record, the files loaded
// once per engine instance, and the channel's own tables (the word
// characters, the code tables, the copy of the dictionary index).
#include <array>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "base/bounded.h"
#include "base/byteio.h"
#include "base/paths.h"
#include "global/appl/resource.h"
#include "volgrin/volgrin.h"

namespace {

constexpr const char* kGlobalsName = "volgrin instance record";

int load_globals(SycProcess* engine, int, SycStad* stad, intptr_t) {
  const int32_t offset = SycStaticDataCalloc(engine, VOLGRIN_DATA_SEGMENT, 1, sizeof(VolgrinGlobals));
  if (offset == 0) return 0;
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// Fills a counted list with the codes given.
void set_codes(uint8_t* list, std::initializer_list<int> codes) {
  list[0] = static_cast<uint8_t>(codes.size());
  int i = 1;
  for (int code : codes) list[i++] = static_cast<uint8_t>(code);
}

// A table of counted lists by key, and one list of it.
struct CodeTable {
  std::vector<uint8_t>& lists;
  int first;
  size_t list_size;
  uint8_t* operator[](int key) const { return lists.data() + static_cast<size_t>(key - first) * list_size; }
};

void fill_code_tab3(Canal* canal) {
  canal->CodeTab3.assign(static_cast<size_t>(VOLGRIN_TAB3_LAST - VOLGRIN_TAB3_FIRST + 1) * VOLGRIN_TAB3_LIST, 0);
  const CodeTable t{canal->CodeTab3, VOLGRIN_TAB3_FIRST, VOLGRIN_TAB3_LIST};
  for (int key : {8, 15, 34, 40, 41, 54, 58, 71}) set_codes(t[key], {6});
  set_codes(t[38], {1, 2, 3, 4, 5, 6, 7, 8});
  for (int key : {45, 57, 89, 95}) set_codes(t[key], {1, 5});
  for (int key : {46, 96}) set_codes(t[key], {1});
  for (int key : {47, 59}) set_codes(t[key], {1, 6});
  set_codes(t[128], {1, 2, 3, 4, 5, 6});
  for (int key : {106, 148, 159}) set_codes(t[key], {2});
  set_codes(t[160], {2, 4});
}

void fill_code_tables(Canal* canal) {
  canal->CodeTab82a.assign(7 * VOLGRIN_CODE_LIST, 0);
  canal->CodeTab82b.assign(7 * VOLGRIN_CODE_LIST, 0);
  canal->CodeTab1a.assign(15 * VOLGRIN_CODE_LIST, 0);
  canal->CodeTab1b.assign(15 * VOLGRIN_CODE_LIST, 0);
  canal->CodeTab20a.assign(26 * VOLGRIN_CODE_LIST, 0);
  canal->CodeTab20b.assign(26 * VOLGRIN_CODE_LIST, 0);
  const CodeTable a82{canal->CodeTab82a, 82, VOLGRIN_CODE_LIST};
  const CodeTable b82{canal->CodeTab82b, 82, VOLGRIN_CODE_LIST};
  const CodeTable a1{canal->CodeTab1a, 0, VOLGRIN_CODE_LIST};
  const CodeTable b1{canal->CodeTab1b, 0, VOLGRIN_CODE_LIST};
  const CodeTable a20{canal->CodeTab20a, 20, VOLGRIN_CODE_LIST};
  const CodeTable b20{canal->CodeTab20b, 20, VOLGRIN_CODE_LIST};
  for (int key : {82, 83, 85, 86}) set_codes(a82[key], {2, 10});
  set_codes(a82[84], {11});
  set_codes(a82[87], {13});
  set_codes(a82[88], {14});
  set_codes(b82[82], {39, 40});
  set_codes(b82[83], {40});
  set_codes(b82[84], {41});
  set_codes(b82[85], {42, 43});
  set_codes(b82[86], {42, 43});
  set_codes(b82[87], {44});
  set_codes(b82[88], {45});
  set_codes(a1[1], {20, 27, 33});
  set_codes(a1[2], {21, 28, 34});
  set_codes(a1[3], {21, 28, 34});
  set_codes(a1[4], {22, 29, 35});
  set_codes(a1[5], {23, 24, 30, 36});
  set_codes(a1[6], {25, 31, 37});
  set_codes(a1[7], {26, 32, 38});
  set_codes(a1[8], {26, 32, 38});
  set_codes(a1[9], {39});
  set_codes(a1[10], {40});
  set_codes(a1[11], {41});
  set_codes(a1[12], {42, 43});
  set_codes(a1[13], {44});
  set_codes(a1[14], {45});
  set_codes(b1[2], {82, 83, 85});
  set_codes(b1[10], {82, 83, 85});
  set_codes(b1[11], {84});
  set_codes(b1[13], {87});
  set_codes(b1[14], {88});
  for (int base : {20, 27, 33}) {
    set_codes(a20[base], {1});
    set_codes(a20[base + 1], {2, 3});
    set_codes(a20[base + 2], {4});
  }
  for (int key : {23, 24, 30, 36}) set_codes(a20[key], {5});
  for (int key : {25, 31, 37}) set_codes(a20[key], {6});
  for (int key : {26, 32, 38}) set_codes(a20[key], {7, 8});
  set_codes(a20[40], {10});
  set_codes(a20[41], {11});
  set_codes(a20[42], {12});
  set_codes(a20[43], {12});
  set_codes(a20[44], {13});
  set_codes(a20[45], {14});
  set_codes(b20[39], {82});
  set_codes(b20[40], {82, 83, 85, 86});
  set_codes(b20[41], {84});
  set_codes(b20[42], {85});
  set_codes(b20[43], {86});
  set_codes(b20[44], {87});
  set_codes(b20[45], {88});
}

// The cp866 letters of both cases, the digits and "<>".
void build_word_chars(Canal* canal) {
  std::string chars;
  for (int c = 0xA0; c <= 0xAF; ++c) chars.push_back(static_cast<char>(c));
  for (int c = 0xE0; c <= 0xEF; ++c) chars.push_back(static_cast<char>(c));
  chars.push_back('\xF1');
  for (int c = 0x80; c <= 0x9F; ++c) chars.push_back(static_cast<char>(c));
  chars.push_back('\xF0');
  chars += "0123456789<>";
  kvx::bounded_copy(canal->WordChars, sizeof canal->WordChars, chars.c_str());
}

// The channel's copy of the dictionary index, ended by its end record.
void copy_index(Canal* canal) {
  canal->DictIndexCopy.assign(VOLGRIN_INDEX_RECORDS * VOLGRIN_INDEX_RECORD, 0);
  int32_t count = 0;
  if (canal->DictIndex != nullptr) {
    while (count < VOLGRIN_INDEX_RECORDS && canal->DictIndex[count * VOLGRIN_INDEX_RECORD] != 0xFF) ++count;
    if (count == VOLGRIN_INDEX_RECORDS) count = VOLGRIN_INDEX_RECORDS - 1;
    std::memcpy(canal->DictIndexCopy.data(), canal->DictIndex, static_cast<size_t>(count + 1) * VOLGRIN_INDEX_RECORD);
  }
  uint8_t* end = canal->DictIndexCopy.data() + static_cast<size_t>(count) * VOLGRIN_INDEX_RECORD;
  end[0] = 0xFF;
  canal->DictIndexCount = count;
}

// The entries of the duration table before the first without a name.
int32_t count_durations(const Canal* canal, int32_t entries) {
  int32_t count = 0;
  while (count < entries) {
    const uint8_t* entry = canal->DurTable + static_cast<size_t>(count) * VOLGRIN_DUR_ENTRY;
    if (entry[0] == 0 && entry[1] == 0) break;
    ++count;
  }
  return count;
}

// One file: its name, its messages, its loader and selector.
struct DataFile {
  const char* name;
  const char* missing;  // takes the short name
  const char* loaded;   // takes the path ("": nothing said)
  SycStadLoader loader;
  int selector;
};

constexpr const char* kF1Missing = "Cannot find the inflexion inform table \"f.dat\", module %s.\n";
constexpr const char* kNonVerbMissing = "Cannot find the non_verb inflexion inform table \"non_verb.flx\", module %s.\n";
constexpr const char* kVerbMissing = "Cannot find the verb inflexion inform table \"verb.flx\", module %s.\n";
constexpr const char* kDigitsMissing = "Cannot find the digit words  table \"digit.ini\", module %s.\n";
constexpr const char* kTransfersMissing = "Cannot find file \"tr_file.lst\", module %s.\n";
constexpr const char* kNumMissing = "Cannot find the file \"types.num\", module %s.\n";
constexpr const char* kSubMissing = "Cannot find the file \"types.sub\", module %s.\n";
constexpr const char* kAdjMissing = "Cannot find the file \"types.adj\", module %s.\n";
constexpr const char* kVrbMissing = "Cannot find the file \"types.vrb\", module %s.\n";
constexpr const char* kInflexion = "\tinflexion initialization\t%s\n";
constexpr const char* kDigits = "\tdigit words initialization\t%s\n";
constexpr const char* kTransfers = "\ttransfers initialization\t%s\n";
constexpr const char* kDictionary = "\tdictionary initialization\t%s\n";

// The files in their load order (later loaders read what earlier ones
// left in VolgrinGlobals).
constexpr DataFile kFiles[] = {
    {"f1.dat", kF1Missing, kInflexion, volgrin_load_inflexion, 0},
    {"f2.dat", kF1Missing, kInflexion, volgrin_load_inflexion, 1},
    {"non_verb1.flx", kNonVerbMissing, "\tnon_verb inflexion initialization\t%s\n", volgrin_load_flx, 0},
    {"non_verb2.flx", kNonVerbMissing, "\tnon_verb_class initialization\t%s\n", volgrin_load_flx, 1},
    {"vverb1.flx", kVerbMissing, "\tverb inflexion initialization\t%s\n", volgrin_load_flx, 2},
    {"vverb2.flx", kVerbMissing, "\tverb_class initialization\t%s\n", volgrin_load_flx, 3},
    {"types.num", kNumMissing, "", volgrin_load_types, 0},
    {"types.sub", kSubMissing, "", volgrin_load_types, 1},
    {"types.sub", kSubMissing, "", volgrin_load_types, 2},
    {"types.adj", kAdjMissing, "", volgrin_load_types, 3},
    {"types.adj", kAdjMissing, "", volgrin_load_types, 4},
    {"types.adj", kAdjMissing, "", volgrin_load_types, 5},
    {"types.vrb", kVrbMissing, "", volgrin_load_types, 6},
    {"types.vrb", kVrbMissing, "", volgrin_load_types, 7},
    {"duration.par", "Cannot find the allophones duration  table \"duration.par\", module %s.\n",
     "\tallophones duration\t%s\n", volgrin_load_durations, 0},
    {"wordstr.par", "Cannot find the prosodic parameters  table \"wordstr\", module %s.\n",
     "\tprosodic parameters\t%s\n", volgrin_load_wordstr, 0},
    {"digit1.ini", kDigitsMissing, kDigits, volgrin_load_digits, 0},
    {"digit2.ini", kDigitsMissing, kDigits, volgrin_load_digits, 1},
    {"digit3.ini", kDigitsMissing, kDigits, volgrin_load_digits, 2},
    {"digit4.ini", kDigitsMissing, kDigits, volgrin_load_digits, 3},
    {"physical.int", "Cannot find file \"physical.int\", module %s.\n", "\tphysical initialization\t%s\n",
     volgrin_load_physical, 0},
    {"tr_file1.lst", kTransfersMissing, kTransfers, volgrin_load_transfers, 0},
    {"tr_file2.lst", kTransfersMissing, kTransfers, volgrin_load_transfers, 1},
    {"d.dat", "Cannot find file \"d.dat\", module %s.\n", kDictionary, volgrin_load_dictionary, 0},
    {"d.ind", "Cannot find file \"d.ind\", module %s.\n", kDictionary, volgrin_load_dictionary, 1},
    {"s.dat", "Cannot find file \"s.ind\", module %s.\n", kDictionary, volgrin_load_dictionary, 2},
    {"pitch.par", "Cannot find file \"pitch.par\", module %s.\n", "\tpitch initialization\t%s\n", volgrin_load_pitch,
     0},
};
constexpr size_t kFileCount = std::size(kFiles);

// Each file's block (offsets from the tables' base; 0: not loaded).
using FileBlocks = std::array<int32_t, kFileCount>;

// The root of the shared tables: the record the loaders filled and each
// file's block.
struct SharedRoot {
  VolgrinGlobals globals;
  FileBlocks blocks;
};

// Where the files are: searched in the data directory then the default
// one, or at the paths found before (the shared build, which has no
// resources of its own).
struct FilePlaces {
  const char* directory = "";
  const std::vector<std::string>* paths = nullptr;
};

// The access record of file i (null when it is not found).
SycStad* find_file(SycProcess* engine, const FilePlaces& places, size_t i) {
  if (places.paths != nullptr) {
    return SycGetStad(engine, VOLGRIN_ACCESS_SEGMENT, SYC_STAD_LOAD_FOUND, (*places.paths)[i].c_str(), "", nullptr);
  }
  const std::string fallback = kvx::data_path(VOLGRIN_DEFAULT_DIR);
  return SycGetStad(engine, VOLGRIN_ACCESS_SEGMENT, SYC_STAD_LOAD_FOUND, kFiles[i].name, places.directory,
                    fallback.c_str(), nullptr);
}

// Locates and loads file i; the offset of its block, or 0 (the missing
// text, taking the short name, at level 3 when it is not found and at
// level 4 when its load fails; the loaded text, taking the path, at level
// 1 when found and `say_loaded`).
int32_t load_file(SycProcess* engine, const FilePlaces& places, size_t i, VolgrinGlobals* g, bool say_loaded) {
  const DataFile& file = kFiles[i];
  SycStad* stad = find_file(engine, places, i);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, file.missing, VOLGRIN_SHORT_NAME);
    return 0;
  }
  if (say_loaded && file.loaded[0] != '\0') SycMsg(engine, SYC_LVL_TRACE, file.loaded, stad->path);
  VolgrinLoad load{file.selector, g};
  if (SycLoadStad(file.loader, engine, VOLGRIN_DATA_SEGMENT, stad, reinterpret_cast<intptr_t>(&load)) == 0 ||
      stad->state != SYC_STAD_LOADED) {
    SycMsg(engine, SYC_LVL_PERTE, file.missing, VOLGRIN_SHORT_NAME);
    return 0;
  }
  return stad->handle;
}

// Loads every file (each one even after one failed, so that every fault is
// reported); false when one is missing or failed.
bool load_files(SycProcess* engine, const FilePlaces& places, VolgrinGlobals* g, FileBlocks* blocks, bool say_loaded) {
  bool complete = true;
  for (size_t i = 0; i < kFileCount; ++i) {
    (*blocks)[i] = load_file(engine, places, i, g, say_loaded);
    complete = complete && (*blocks)[i] != 0;
  }
  return complete;
}

// The shared build's loader (user: the paths of the files): every file
// into the tables, with the record and the blocks at their root.
int build_shared(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const int32_t root = SycStaticDataCalloc(engine, segment, 1, sizeof(SharedRoot));
  if (root == 0) return 0;
  FilePlaces places;
  places.paths = reinterpret_cast<const std::vector<std::string>*>(user);
  auto* shared = static_cast<SharedRoot*>(volgrin_block(engine, root));
  FileBlocks blocks{};
  if (!load_files(engine, places, &shared->globals, &blocks, false)) return 0;
  shared = static_cast<SharedRoot*>(volgrin_block(engine, root));
  shared->blocks = blocks;
  stad->handle = root;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// The prosodic parameters the in-text commands change: the instance's own
// copy of the shared ones (user: their address), one for all its channels.
constexpr size_t kParameterBytes = VOLGRIN_PROSO_PARAMS * sizeof(float);
int copy_parameters(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  const int32_t offset = SycStaticDataMalloc(engine, segment, kParameterBytes);
  if (offset == 0) return 0;
  std::memcpy(volgrin_block(engine, offset), reinterpret_cast<const void*>(user), kParameterBytes);
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// The instance's copy, holding the shared values again: a channel opened
// on an engine whose earlier channel's commands changed them starts from
// the voice's own, as the first one did.
float* own_parameters(SycProcess* engine, const float* shared) {
  SycStad* stad = SycGetStad(engine, VOLGRIN_ACCESS_SEGMENT, SYC_STAD_LOAD_NAMED, "volgrin prosodic parameters", nullptr);
  if (stad == nullptr || SycLoadStad(copy_parameters, engine, VOLGRIN_DATA_SEGMENT, stad,
                                     reinterpret_cast<intptr_t>(shared)) == 0) {
    return nullptr;
  }
  auto* own = static_cast<float*>(volgrin_block(engine, stad->handle));
  if (own != nullptr) std::memcpy(own, shared, kParameterBytes);
  return own;
}

enum class SharedLoad { kShared, kOwn, kFailed };

// The tables every engine of the process shares (built here when none has
// them): the record copied into the instance's own and the blocks. kOwn
// when the engine keeps its own copy (it builds or uses saved static data,
// has the files loaded already, or a file is missing: its own load then
// reports which).
SharedLoad load_shared(Canal* canal, const char* directory, VolgrinGlobals* g, FileBlocks* blocks) {
  SycProcess* engine = canal->Engine;
  std::vector<std::string> paths;
  std::string inputs;
  SycStad* first = nullptr;
  for (size_t i = 0; i < kFileCount; ++i) {
    FilePlaces places;
    places.directory = directory;
    SycStad* stad = find_file(engine, places, i);
    if (stad == nullptr || !SycBuiltAddFileInput(stad->path, &inputs)) return SharedLoad::kOwn;
    if (first == nullptr) first = stad;
    paths.emplace_back(stad->path);
  }
  SycBuildRecipe recipe;
  recipe.loader = build_shared;
  recipe.user = reinterpret_cast<intptr_t>(&paths);
  recipe.inputs = inputs;
  switch (SycStaticDataShareBuilt(engine, VOLGRIN_DATA_SEGMENT, first, recipe, &canal->Shared)) {
    case SycBuiltResult::kOwn: return SharedLoad::kOwn;
    case SycBuiltResult::kFailed: return SharedLoad::kFailed;
    case SycBuiltResult::kShared: break;
  }
  const auto* root = reinterpret_cast<const SharedRoot*>(canal->Shared->base() + canal->Shared->root());
  *g = root->globals;
  *blocks = root->blocks;
  for (size_t i = 0; i < kFileCount; ++i) {
    if (kFiles[i].loaded[0] != '\0') SycMsg(engine, SYC_LVL_TRACE, kFiles[i].loaded, paths[i].c_str());
  }
  canal->Tables = canal->Shared->base();
  return SharedLoad::kShared;
}

}  // namespace

VolgrinGlobals* volgrin_globals(SycProcess* engine) {
  SycStad* stad = SycGetStad(engine, VOLGRIN_ACCESS_SEGMENT, SYC_STAD_LOAD_NAMED, kGlobalsName, nullptr);
  if (stad == nullptr || SycLoadStad(load_globals, engine, VOLGRIN_DATA_SEGMENT, stad, 0) == 0) return nullptr;
  return static_cast<VolgrinGlobals*>(volgrin_block(engine, stad->handle));
}

void* volgrin_block(SycProcess* engine, int32_t offset) {
  return offset != 0 ? SycStaticDataAddr(engine, VOLGRIN_DATA_SEGMENT, offset) : nullptr;
}

void volgrin_memory_error(SycProcess* engine, const char* what) {
  SycMsg(engine, SYC_LVL_ATTENTION, "Error: Memory Overfload [%s]\n", what);
}

const uint8_t* volgrin_types_cell(const Canal* canal, int slot, int line, int byte) {
  const VolgrinGlobals* g = canal->Globals;
  if (g == nullptr || g->TypesTable == 0 || slot < 0 || slot >= VOLGRIN_TYPE_SLOTS || line < 0 ||
      line >= VOLGRIN_TYPE_CELLS || byte < 0 || byte >= static_cast<int>(VOLGRIN_TYPE_CELL)) {
    return nullptr;
  }
  return static_cast<const uint8_t*>(volgrin_table(canal, g->TypesTable)) + static_cast<size_t>(slot) * VOLGRIN_TYPE_SLOT +
         static_cast<size_t>(line) * VOLGRIN_TYPE_CELL + static_cast<size_t>(byte);
}

const void* volgrin_table(const Canal* canal, int32_t offset) {
  return offset != 0 && canal->Tables != nullptr ? canal->Tables + offset : nullptr;
}

int volgrin_load_data(Canal* canal) {
  SycProcess* engine = canal->Engine;
  SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces et chargements globaux :\n", VOLGRIN_SHORT_NAME);
  fill_code_tab3(canal);
  build_word_chars(canal);
  VolgrinGlobals* g = volgrin_globals(engine);
  if (g == nullptr) {
    volgrin_memory_error(engine, "VolgrinGlobals");
    return 0;
  }
  canal->Globals = g;
  const char* resource = rsrc_get(engine, nullptr, "Syc", "Russkij", "DataDir", nullptr);
  const std::string directory = resource != nullptr ? resource : "";

  FileBlocks blocks{};
  bool complete = true;
  switch (load_shared(canal, directory.c_str(), g, &blocks)) {
    case SharedLoad::kShared: break;
    case SharedLoad::kFailed: return 0;  // the build said why
    case SharedLoad::kOwn: {
      FilePlaces places;
      places.directory = directory.c_str();
      complete = load_files(engine, places, g, &blocks, true);
      canal->Tables = static_cast<const uint8_t*>(SycStaticDataBase(engine, VOLGRIN_DATA_SEGMENT));
      break;
    }
  }
  for (size_t i = 0; i < kFileCount; ++i) {
    const auto* block = static_cast<const uint8_t*>(volgrin_table(canal, blocks[i]));
    const std::string name = kFiles[i].name;
    if (name == "f2.dat") canal->F2Index = block;
    if (name == "non_verb2.flx") canal->NonVerbClass = reinterpret_cast<const int32_t*>(block);
    if (name == "vverb2.flx") canal->VerbClass = reinterpret_cast<const int32_t*>(block);
    if (name == "d.dat") canal->DictD = block;
    if (name == "s.dat") canal->DictS = block;
    if (name == "d.ind") {
      canal->DictIndex = block;
      copy_index(canal);
    }
    if (name == "tr_file1.lst") canal->TransferA = block;
    if (name == "tr_file2.lst") canal->TransferB = block;
    if (name == "wordstr.par") {
      // Shared tables are read-only: the parameters the commands change are
      // the instance's own.
      canal->ProsoPar = canal->Shared == nullptr ? static_cast<float*>(volgrin_block(engine, blocks[i]))
                        : block != nullptr        ? own_parameters(engine, reinterpret_cast<const float*>(block))
                                                  : nullptr;
      if (canal->ProsoPar == nullptr && block != nullptr) {
        volgrin_memory_error(engine, "ProsoPar");
        return 0;
      }
    }
    if (name == "duration.par") {
      canal->DurTable = block;
      canal->DurCount = block != nullptr ? count_durations(canal, g->DurEntries) : 0;
      if (canal->DurCount > VOLGRIN_DUR_MAX) {
        SycMsg(engine, SYC_LVL_PERTE, "bad static data file (TabAlo)");
        return 0;
      }
    }
  }
  fill_code_tables(canal);
  // A file missing, refused or beyond its limits fails the open: the
  // sentence stages read every table.
  return complete ? 1 : 0;
}
