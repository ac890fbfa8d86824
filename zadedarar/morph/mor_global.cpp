// The global load of dmor: the block, the operations and the eleven files.
#include "zadedarar/morph/mor_global.h"

#include <iterator>
#include <string>
#include <vector>

#include "global/appl/resource.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycdata_built.h"
#include "global/syc/sykimpl.h"
#include "zadedarar/morph/mor_build.h"

namespace {

constexpr const char* kBlockName = "GLOBALLOC";

// The block's access record (created when missing, as SycGetStad does).
SycStad* block_record(SycProcess* engine) {
  return SycGetStad(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, kBlockName, nullptr);
}

// The block for a build step: it is this engine's own while it builds.
MorData* building_block(SycProcess* engine) {
  const SycStad* stad = block_record(engine);
  if (stad == nullptr || stad->state != SYC_STAD_LOADED || stad->handle == 0) return nullptr;
  return static_cast<MorData*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, stad->handle));
}

int load_globals(SycProcess* engine, int segment, SycStad* stad, intptr_t) {
  const int32_t offset = SycStaticDataMallocAligned(engine, segment, sizeof(MorData), 8);
  if (offset == 0) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "*** global data not allocated\n");
    return 0;
  }
  mor_data_clear(*static_cast<MorData*>(SycStaticDataAddr(engine, segment, offset)));
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// The 4-byte cell in segment 1 that a loader receives.
int32_t cell_value(SycProcess* engine, intptr_t user) {
  const void* cell = SycStaticDataAddr(engine, SYC_STAD_INIT, static_cast<int32_t>(user));
  return cell != nullptr ? *static_cast<const int32_t*>(cell) : 0;
}

intptr_t new_cell(SycProcess* engine, int32_t value) {
  const int32_t offset = SycStaticDataMalloc(engine, SYC_STAD_INIT, sizeof(int32_t));
  if (offset != 0) *static_cast<int32_t*>(SycStaticDataAddr(engine, SYC_STAD_INIT, offset)) = value;
  return offset;
}

int load_part(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  MorData* data = building_block(engine);
  if (data == nullptr || !mor_run_operation(engine, *data, cell_value(engine, user))) return 0;
  stad->state = SYC_STAD_LOADED;
  stad->handle = 0;
  return 1;
}

int load_lexicon(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  MorData* data = building_block(engine);
  if (data == nullptr || !mor_read_lexicon(engine, *data, stad->path, cell_value(engine, user))) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "*** lexicon '%s' not loaded\n", stad->path);
    return 0;
  }
  stad->state = SYC_STAD_LOADED;
  stad->handle = 0;
  return 1;
}

int load_grammar(SycProcess* engine, int, SycStad* stad, intptr_t) {
  MorData* data = building_block(engine);
  if (data == nullptr || !mor_read_grammar(engine, *data, stad->path)) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "*** grammar '%s' not loaded\n", stad->path);
    return 0;
  }
  stad->state = SYC_STAD_LOADED;
  stad->handle = 0;
  return 1;
}

bool load_block(SycProcess* engine) {
  SycStad* stad = block_record(engine);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "\n*** access to global data failed\n");
    return false;
  }
  if (SycLoadStad(load_globals, engine, SYC_STAD_EXEC, stad, 0) == 0) {
    SycMsg(engine, SYC_LVL_TRACE, "*** cannot allocate global data\n");
    return false;
  }
  return true;
}

bool operation(SycProcess* engine, const char* name, MorOperation number) {
  SycStad* stad = SycGetStad(engine, SYC_STAD_INIT, SYC_STAD_LOAD_NAMED, name, nullptr);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "\n*** cannot access data of operation '%s'\n", name);
    return false;
  }
  const intptr_t cell = stad->state == SYC_STAD_NOT_LOADED ? new_cell(engine, number) : 0;
  if (SycLoadStad(load_part, engine, SYC_STAD_INIT, stad, cell) == 0) {
    SycMsg(engine, SYC_LVL_TRACE, "*** cannot perform operation '%s'\n", name);
    return false;
  }
  return true;
}

// A lexicon (type >= -1) or, with kGrammar, a grammar file.
constexpr int kGrammar = -100;

// A file found through its resource key: its path and the directory of the
// resource file that named it.
struct Resolved {
  std::string path;
  std::string directory;
};

// The file a resource key names, or nothing (after the message that says
// why).
bool resolve(SycProcess* engine, const char* description, const char* key, Resolved* out) {
  char directory[SYC_PATH_SIZE] = "";
  const char* path = rsrc_get(engine, directory, "Syc", "ZadedarAR", "Morph", key, nullptr);
  if (path == nullptr || path[0] == '\0') {
    SycMsg(engine, SYC_LVL_INTERVENTION, "\n*** cannot access resource '%s' for %s\n", key, description);
    return false;
  }
  out->path = path;
  out->directory = directory;
  return true;
}

bool file(SycProcess* engine, const char* description, const Resolved& where, int type) {
  SycMsg(engine, SYC_LVL_TRACE, "\t%s:\t", description);
  SycStad* stad =
      SycGetStad(engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, where.path.c_str(), where.directory.c_str(), nullptr);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "\n*** cannot find %s '%s'\n", description, where.path.c_str());
    return false;
  }
  SycMsg(engine, SYC_LVL_TRACE, "%s\n", stad->path);
  const bool grammar = type == kGrammar;
  const intptr_t cell = stad->state == SYC_STAD_NOT_LOADED ? new_cell(engine, grammar ? 0 : type) : 0;
  if (SycLoadStad(grammar ? load_grammar : load_lexicon, engine, SYC_STAD_INIT, stad, cell) == 0) {
    SycMsg(engine, SYC_LVL_TRACE, "*** cannot load %s from file '%s'\n", description, where.path.c_str());
    return false;
  }
  return true;
}

// One step of the build: an operation (name set) or a file (key set).
struct Step {
  const char* name;
  MorOperation operation;
  const char* description;
  const char* key;
  int type;
};

constexpr Step kSteps[] = {
    {"init_lex_and_sym", MOR_OP_INIT_LEX_AND_SYM, nullptr, nullptr, 0},
    {nullptr, {}, "graphemic two-level lexicon", "GTwolLex", MOR_TYPE_GRAPHEMIC},
    {nullptr, {}, "graphemic two-level grammar", "GTwolGram", kGrammar},
    {"init_gtwol", MOR_OP_INIT_GTWOL, nullptr, nullptr, 0},
    {"reinit_lex_and_sym", MOR_OP_INIT_LEX_AND_SYM, nullptr, nullptr, 0},
    {"init_ptwol", MOR_OP_INIT_PTWOL, nullptr, nullptr, 0},
    {nullptr, {}, "phonetic two-level lexicon 0", "PTwolLex0", MOR_TYPE_PHONETIC},
    {nullptr, {}, "phonetic two-level grammar 0", "PTwolGram0", kGrammar},
    {"add_ptwol0", MOR_OP_ADD_PTWOL0, nullptr, nullptr, 0},
    {nullptr, {}, "phonetic two-level lexicon 1", "PTwolLex1", MOR_TYPE_PHONETIC},
    {nullptr, {}, "phonetic two-level grammar 1", "PTwolGram1", kGrammar},
    {"add_ptwol1", MOR_OP_ADD_PTWOL1, nullptr, nullptr, 0},
    {nullptr, {}, "function word lexicon", "FuncLex", MOR_TYPE_FUNCTION},
    {nullptr, {}, "morphological lexicon", "MorphLex", MOR_TYPE_MORPH},
    {nullptr, {}, "proper name lexicon", "PropLex", MOR_TYPE_MORPH},
    {nullptr, {}, "cluster lexicon", "ClusLex", MOR_TYPE_CLUSTER},
    {nullptr, {}, "word grammar", "WordGram", kGrammar},
    {"final_prep", MOR_OP_FINAL_PREP, nullptr, nullptr, 0},
};
constexpr size_t kStepCount = std::size(kSteps);

// The files of the steps (empty for operations), as the resources name
// them or as found before.
using StepFiles = std::vector<Resolved>;

// Runs the steps in order, each only when all before it succeeded; files
// are taken from `files` when given, else through their resource keys.
bool run_steps(SycProcess* engine, const StepFiles* files) {
  if (!load_block(engine)) return false;
  for (size_t i = 0; i < kStepCount; ++i) {
    const Step& step = kSteps[i];
    if (step.name != nullptr) {
      if (!operation(engine, step.name, step.operation)) return false;
      continue;
    }
    Resolved where;
    if (files != nullptr) {
      where = (*files)[i];
    } else if (!resolve(engine, step.description, step.key, &where)) {
      return false;
    }
    if (!file(engine, step.description, where, step.type)) return false;
  }
  return true;
}

// The shared build's loader (user: the files found): the steps into the
// tables, the morphology block at their root.
int build_shared(SycProcess* engine, int, SycStad* stad, intptr_t user) {
  if (!run_steps(engine, reinterpret_cast<const StepFiles*>(user))) return 0;
  const SycStad* block = block_record(engine);
  if (block == nullptr || block->state != SYC_STAD_LOADED || block->handle == 0) return 0;
  stad->handle = block->handle;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// The morphology every engine of the process shares when this engine may
// (built here when none has it yet). kOwn when the engine builds its own:
// it builds or uses saved static data, or a file is not found (its own
// build then says which).
SycBuiltResult load_shared(SycProcess* engine) {
  StepFiles files(kStepCount);
  std::string inputs;
  SycStad* first = nullptr;
  for (size_t i = 0; i < kStepCount; ++i) {
    const Step& step = kSteps[i];
    if (step.name != nullptr) continue;
    char directory[SYC_PATH_SIZE] = "";
    const char* path = rsrc_get(engine, directory, "Syc", "ZadedarAR", "Morph", step.key, nullptr);
    if (path == nullptr || path[0] == '\0') return SycBuiltResult::kOwn;
    SycStad* stad = SycGetStad(engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, path, directory, nullptr);
    if (stad == nullptr || !SycBuiltAddFileInput(stad->path, &inputs)) return SycBuiltResult::kOwn;
    if (first == nullptr) first = stad;
    files[i].path = stad->path;
  }
  SycBuildRecipe recipe;
  recipe.loader = build_shared;
  recipe.user = reinterpret_cast<intptr_t>(&files);
  recipe.inputs = inputs;
  SycBuiltRef shared;
  const SycBuiltResult result = SycStaticDataShareBuilt(engine, SYC_STAD_EXEC, first, recipe, &shared);
  if (result == SycBuiltResult::kShared) SycStaticDataKeepBuilt(engine, kBlockName, std::move(shared));
  return result;
}

}  // namespace

bool dmor_load_morphology(SycProcess* engine) {
  SycMsg(engine, SYC_LVL_TRACE, "Module %s, access and global load :\n", "dmor");
  switch (load_shared(engine)) {
    case SycBuiltResult::kShared: return true;
    case SycBuiltResult::kFailed: return false;  // the build said why
    case SycBuiltResult::kOwn: break;
  }
  return run_steps(engine, nullptr);
}

const MorData* dmor_morphology(SycProcess* engine) {
  if (const SycBuiltTable* shared = SycStaticDataKeptBuilt(engine, kBlockName)) {
    return reinterpret_cast<const MorData*>(shared->base() + shared->root());
  }
  const SycStad* stad = block_record(engine);
  if (stad == nullptr || stad->state != SYC_STAD_LOADED || stad->handle == 0) return nullptr;
  const SycStadView view = SycStaticDataView(engine, SYC_STAD_EXEC, stad);
  return reinterpret_cast<const MorData*>(view.span(stad->handle, sizeof(MorData)));
}
