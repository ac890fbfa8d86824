// The English prosody module's entries: open with the two duration models,
// the item loop that gathers an utterance and runs its six stages one per
// turn, stocking, kept items, reset and interrupts.
#include <string>

#include "base/paths.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/langkit/item_stock.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/libtarch/dlist.h"
#include "thamwick3/common/recency.h"
#include "thamwick3/prosody/pro_connected.h"
#include "thamwick3/prosody/pro_dialect.h"
#include "thamwick3/prosody/pro_durations.h"
#include "thamwick3/prosody/pro_f0.h"
#include "thamwick3/prosody/pro_input.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_module.h"
#include "thamwick3/prosody/pro_output.h"
#include "thamwick3/prosody/pro_phrasing.h"
#include "thamwick3/prosody/pro_prediction.h"
#include "thamwick3/prosody/pro_trace.h"

namespace {

constexpr const char* kSource = EproContext::kSource;
constexpr const char* kDefaultDir = "/usr/local/lib/synth/english/data";

// One dialect's model file: its announcement, resource key and default name.
struct ModelFile {
  const char* title;
  const char* key;
  const char* name;
};
constexpr ModelFile kBritishFile{"\tBritish durations:\t", "British", "british_duration.mdl"};
constexpr ModelFile kAmericanFile{"\tAmerican durations:\t", "American", "american_duration.mdl"};

// Finds and loads one model; false after the message that says why.
bool load_model(SycProcess* engine, const ModelFile& file, EproModel* out) {
  // The title opens a trace line that the path below completes, which is why the first failure
  // message starts with a line break.
  SycMsg(engine, SYC_LVL_TRACE, "%s", file.title);
  const char* value = rsrc_get(engine, nullptr, "Syc", "English", "Prosody", "Duration", file.key, nullptr);
  const std::string name = value != nullptr && *value != '\0' ? value : file.name;
  const std::string dir = kvx::data_path(kDefaultDir);
  SycStad* stad = SycGetStad(engine, PRO_MODEL_SEGMENT, SYC_STAD_LOAD_FOUND, name.c_str(), dir.c_str(), nullptr);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "\n%s (%d): cannot load duration parameters from \"%s\"\n", kSource,
           __LINE__, name.c_str());
    return false;
  }
  SycMsg(engine, SYC_LVL_TRACE, "%s\n", stad->path);
  // The model every engine of the process reads when this engine may share
  // it (built here when no engine has it yet), else its own load.
  SycBuildRecipe recipe;
  recipe.loader = epro_load_duration_model;
  // kShared means the common build serves this engine. kOwn means it must load a copy itself, and
  // any other result fails the load.
  const SycBuiltResult shared = SycStaticDataShareBuilt(engine, PRO_MODEL_SEGMENT, stad, recipe, &out->shared);
  const bool loaded = shared == SycBuiltResult::kShared ||
                      (shared == SycBuiltResult::kOwn &&
                       SycLoadStad(epro_load_duration_model, engine, PRO_MODEL_SEGMENT, stad, 0) != 0);
  if (!loaded) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "%s (%d): cannot load duration parameters from \"%s\"\n", kSource, __LINE__,
           stad->path);
    return false;
  }
  // Recorded only after a successful load, because unload_model takes a set stad as something to
  // undo.
  out->stad = stad;
  if (out->shared != nullptr) {
    out->view = SycStadView{out->shared->base(), 0};
    out->model = duration_model_at(out->view, out->shared->root());
  } else {
    out->view = SycStaticDataView(engine, PRO_MODEL_SEGMENT, stad);
    out->model = stad->state == SYC_STAD_LOADED ? duration_model_at(out->view, stad->handle) : nullptr;
  }
  if (out->model == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "%s (%d): no duration parameters loaded into static data\n", kSource,
           __LINE__);
    return false;
  }
  return true;
}

void unload_model(SycProcess* engine, EproModel* m) {
  // Tested first, since a shared model has its stad set too and would otherwise be unloaded as if
  // this engine had loaded it alone.
  if (m->shared != nullptr) {
    SycStaticDataReleaseBuilt(engine, m->stad, &m->shared);
  } else if (m->stad != nullptr) {
    SycUnloadStad(engine, 1, epro_unload_duration_model, PRO_MODEL_SEGMENT, m->stad);
  }
  *m = EproModel{};
}

// Items after which the content words said before no longer count as said.
bool clears_recency(const SycItem& item) {
  if (item.kind == SYC_VOX || item.kind == SYC_FLUSH) return true;
  // The upper 16 bits of the value decide: 0x380000 gives 56 and clears, 0x370000 gives 55 and
  // does not.
  return item.kind == SYC_SGM && ((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu) >= 56;
}

}  // namespace

void RecencyDeleter::operator()(RecencyTable* table) const { recency_free(table); }
void StreamDeleter::operator()(stream* s) const { stream_free(s); }

int EproContext::InitGlobal(int32_t*, int, char**, SycProcess* engine) {
  SycMsg(engine, SYC_LVL_TRACE, "Module %s, Acces and global loads :\n", module_short_name(engine, EPRO_DESCRIPTOR));
  return 1;
}

EproContext::~EproContext() {
  // task is null until Open has run, and items is null when Open stopped at the models; reset
  // needs both.
  if (task != nullptr) {
    if (items) reset();
    unload_model(task->engine, &british);
    unload_model(task->engine, &american);
  }
}

// Loads both models whatever the voices are, so a later voice change only has to move the model
// pointer. task is set first because read_voices and the destructor work through it. After a false
// return the destructor still undoes the model loads that succeeded.
bool EproContext::Open(SycTask* t, int32_t* voiceUse, int argc, char** argv) {
  task = t;
  SycProcess* engine = t->engine;
  if (!load_model(engine, kBritishFile, &british) || !load_model(engine, kAmericanFile, &american)) return false;
  if (!make_streams()) return false;
  int index = 0;
  while (const int letter = SycGetOpt(engine, argc, argv, &index)) {
    if (letter == 'V') trace = 1;  // 'B' names a behaviour that is always on; others are ignored
  }
  read_voices(voiceUse);
  return true;
}

bool EproContext::make_streams() {
  itemCells = std::make_unique<ProsodyCellPool>(EPRO_ITEM_CELLS);
  nodeCells = std::make_unique<ProsodyCellPool>(EPRO_NODE_CELLS);
  recency.reset(recency_new(EPRO_RECENCY, 16, 0));
  items.reset(stream_new("items"));
  syntax.reset(stream_new("syntax"));
  punctuation.reset(stream_new("punctuation"));
  words.reset(stream_new("words"));
  syllables.reset(stream_new("syllables"));
  phonemes.reset(stream_new("phonemes"));
  // A pool with fewer cells than asked counts as a failure, because stock measures fullness
  // against EPRO_ITEM_CELLS.
  return recency && items && syntax && punctuation && words && syllables && phonemes &&
         itemCells->capacity() == EPRO_ITEM_CELLS && nodeCells->capacity() == EPRO_NODE_CELLS;
}

void EproContext::read_voices(const int32_t* voiceUse) {
  SycProcess* engine = task->engine;
  const SycVoice* table = SycEngineVoices(engine);
  int start = -1;
  for (int i = 0; i < SycEngineVoiceCount(engine) && i < MAX_SYC_VOX; ++i) {
    const int32_t use = voiceUse != nullptr ? voiceUse[i] : 0;
    // With several voices marked 1, the last one becomes the starting voice.
    if (use == 1) start = i;
    if (use >= 1 && use <= 3) {
      voices[i] = {table[i].language == SYC_LNG_ENGLISH ? 1 : 0, table[i].sex, table[i].country, table[i].prosody};
    } else {
      // The leading 0 marks the voice as not English, so stock keeps its text as an item to pass
      // on.
      voices[i] = {0, 1, 0, 2};
    }
  }
  set_voice(start >= 0 ? start : vox_index(engine, nullptr));
}

void EproContext::set_voice(int32_t v) {
  voice = v;
  // v may come from an item or an interrupt, so it is checked here; outside the table it gives the
  // non-English record.
  const bool inside = v >= 0 && v < SycEngineVoiceCount(task->engine) && v < MAX_SYC_VOX;
  current = inside ? voices[v] : EproVoice{0, 1, 0, 2};
  model = current.country == EPRO_AMERICAN ? &american : &british;
}

// One turn runs at most one stage, so a long utterance does not hold the task for all of them at
// once. While force is set, no new item is read: the turns run the stages, then epro_output until
// it leaves force at 0. Without force, the turn takes one item, stocks it, and starts processing
// if that item ends a block or fills the stock.
void EproContext::Step(SycTask*) {
  if (force) {
    if (current.english && stage != 0) {
      run_stage();
      if (stage != 0) return;
      phonemes->root->current_link = phonemes->root->links;  // the output starts at the first phoneme
    }
    if (force) {
      epro_output(task, this);
      if (force) return;
    }
  }
  SycItem item = SycGet(task);
  if (item.kind == SYC_NULL) {
    SykStarved(task);
    return;
  }
  // Asked before stock, which may already have put the item on.
  if (stock_ends_block(item)) force = 1;
  stock(item);
  if (!force) return;
  if (stage != 0) {
    run_stage();
    if (stage != 0) return;
    phonemes->root->current_link = phonemes->root->links;
  }
  epro_output(task, this);
}

// Sorts items into two kinds that share one ordered list. A SYC_LNGST item under an English voice
// is read into a node and sets stage to 1. Everything else goes into ring, and its node holds the
// slot number under the unknown key, so it keeps its place among the text.
void EproContext::stock(SycItem item) {
  SycProcess* engine = task->engine;
  if (item.kind == SYC_LNGST && current.english) {
    if (item.length == 0) return;
    if (node* n = pro_new_node(itemCells.get(), items.get(), items->root)) {
      yyy_hlp_read(task, &item, pro_cell(n));
      stage = 1;
    } else {
      SycRelease(task, &item);
    }
  } else {
    // An item with data must be kept before ring can hold it past this turn; an empty one needs no
    // keeping.
    if (item.length != 0 && SycKeep(task, &item) < 0) {
      SycRelease(task, &item);
      return;
    }
    node* n = pro_new_node(itemCells.get(), items.get(), items->root);
    if (n == nullptr) {  // no memory: the item goes on at once rather than be lost
      SycPut(task, &item);
      return;
    }
    ring[ringWrite] = item;
    cell_iset(pro_key::unknown, ringWrite, pro_cell(n));
    ++ringCount;
    ringWrite = (ringWrite + 1) % EPRO_RING;
    // With no text pending there is nothing to wait for, so the item leaves in the same turn.
    if (stage == 0) emit_all();
  }
  // ringWrite wraps from EPRO_RING - 1 to 0, so one more item after a full ring would overwrite a
  // waiting one.
  if (ringCount >= EPRO_RING) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): too many other items, forcing processing\n", kSource, __LINE__);
    force = 1;
  }
  if (itemCells->used() == EPRO_ITEM_CELLS) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): too many items stocked, forcing processing\n", kSource, __LINE__);
    force = 1;
  }
}

// Called at stage 0 only: a pending text node would be freed here unprocessed, as emit returns
// early for a cell without a slot.
void EproContext::emit_all() {
  for (node* n : pro_children(items->root)) {
    emit(pro_cell(n));
    node_free(n);
  }
  itemCells->reset();
}

void EproContext::emit(cell* placeholder) {
  const int32_t slot = cell_iget(pro_key::unknown, placeholder);
  if (slot < 0 || slot >= EPRO_RING || cell_get_value_type(pro_key::unknown, placeholder) == 0) return;
  SycItem item = ring[slot];
  // Emptied before the put, so that a later reset cannot release the same item again.
  ring[slot] = SycItem{};
  --ringCount;
  if (clears_recency(item)) recency_clear(recency.get());
  // The voice changes as the item leaves, not when it is stocked, so text waiting ahead of it is
  // still processed with the old voice.
  if (item.kind == SYC_VOX) set_voice(SycItemValue(item));
  if (item.kind == SYC_FIN) {
    SycPutFin(task, SycItemValue(item));
  } else {
    SycPut(task, &item);
  }
}

// Drops the utterance at any stage. Kept items are found through their nodes, so they are released
// before the streams are cleared, and the pools are emptied last. The voice and the recency table
// are left as they are.
void EproContext::reset() {
  for (node* n : pro_children(items->root)) {  // kept items dropped with the utterance
    cell* c = pro_cell(n);
    const int32_t slot = cell_iget(pro_key::unknown, c);
    if (cell_get_value_type(pro_key::unknown, c) != 0 && slot >= 0 && slot < EPRO_RING) {
      SycRelease(task, &ring[slot]);
      ring[slot] = SycItem{};
    }
  }
  for (stream* s : {items.get(), syntax.get(), punctuation.get(), words.get(), syllables.get(), phonemes.get()}) {
    stream_clear(s);
  }
  wordSequence.read(nullptr, nullptr, nullptr);  // holds no node of the cleared streams
  itemCells->reset();
  nodeCells->reset();
  stage = 0;
  ringWrite = ringCount = 0;
  syllableMarks = 0;
  force = 0;
}

int EproContext::Intr(SycTask* t, int code, void* argument) {
  SycProcess* engine = t->engine;
  if (SycEngineDebug(engine) > 7) {
    const char* name = code == SYC_INT_CLEAR ? "SYC_INT_CLEAR" : code == SYC_INT_RESET ? "SYC_INT_RESET" : "no handled";
    SycMsgWhere(t, kSource, __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): requete interruption %s\n", kSource, __LINE__, name);
  }
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  const auto* v = static_cast<const int32_t*>(argument);
  // A null or negative argument keeps the current voice, and SYC_INT_CLEAR does not look at it.
  if (code == SYC_INT_RESET && v != nullptr && *v >= 0) set_voice(*v);
  reset();
  return 1;
}

// Runs the current stage and moves to the next; past EPRO_LAST_STAGE it returns to 0, which Step
// takes as finished. Stages build on what earlier ones left in the streams, so their order is
// fixed.
void EproContext::run_stage() {
  SycProcess* engine = task->engine;
  ProsodyCellPool* pool = nodeCells.get();
  switch (stage) {
    case 1:
      build_input(engine, items.get(), syntax.get(), punctuation.get(), words.get(), syllables.get(), phonemes.get(),
                  recency.get(), pool);
      break;
    case 2:
      // Phrasing writes word keys only, so the sequence stays valid for prediction.
      wordSequence.read(words.get(), syntax.get(), syllables.get());
      phrase(wordSequence, words.get());
      break;
    case 3:
      predict_prosody(wordSequence, words.get(), syllables.get(), phonemes.get(), pool);
      if (trace) epro_trace_structure(engine, streams());
      break;
    case 4:
      // Connected speech comes first so that durations and pitch are computed on the phonemes it
      // leaves.
      connected_speech(engine, words.get(), syllables.get(), phonemes.get(), current.country, pool, current.kind);
      assign_durations(engine, syllables.get(), phonemes.get(), model->view, model->model);
      break;
    case 5: pitch.run(engine, syllables.get(), phonemes.get(), current.sex); break;
    case 6:
      // This kind gets no dialect labels; the break leaves only the switch, so stage still moves
      // on.
      if (current.kind == EPRO_MRPA_KIND) break;
      if (current.country == EPRO_AMERICAN) {
        dialect_labels_american(engine, words.get(), syllables.get(), phonemes.get(), current.kind);
      } else {
        dialect_labels_british(engine, words.get(), syllables.get(), phonemes.get(), current.kind);
      }
      break;
    default: break;
  }
  stage = stage >= EPRO_LAST_STAGE ? 0 : stage + 1;
}

SycModuleDesc epro_module_desc() { return syc::ModuleRow<EproContext>(EPRO_DESCRIPTOR); }
