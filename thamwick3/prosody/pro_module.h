// The English prosody module epro: its task data and the moves the exec loop
// and the output share (stocking, writing kept items, reset).
#pragma once

#include <cstdint>
#include <memory>

#include "global/appl/vox.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycdata_built.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/prosody/pro_cell_pool.h"
#include "thamwick3/prosody/pro_f0.h"
#include "thamwick3/prosody/pro_model.h"
#include "thamwick3/prosody/pro_streams.h"
#include "thamwick3/prosody/pro_word_sequence.h"

struct RecencyTable;

inline constexpr const char* EPRO_DESCRIPTOR = "epro\t2.0\t21/04/98 (prosody - english)";
inline constexpr int EPRO_ITEM_CELLS = 1500;  // cell lists for incoming records
inline constexpr int EPRO_NODE_CELLS = 200;   // cell lists for nodes the stages create
inline constexpr int EPRO_RING = 300;         // kept items; that many force processing
inline constexpr int EPRO_RECENCY = 20;       // content words remembered
inline constexpr int EPRO_LAST_STAGE = 6;
inline constexpr int EPRO_MRPA_KIND = 7;      // prosody kind of the voice speaking MRPA labels
inline constexpr int EPRO_AMERICAN = 850;
inline constexpr int EPRO_BRITISH = 826;

// What the module needs of a voice.
struct EproVoice {
  int32_t english;  // the voice's language is English
  int32_t sex;      // 0 female, 1 male
  int32_t country;  // 826 British, 850 American, 0 otherwise
  int32_t kind;     // prosody kind, 0 to 7
};

// A loaded duration model and the static data it lies in.
struct EproModel {
  SycStad* stad;
  SycStadView view;
  const DurationModel* model;
  SycBuiltRef shared;  // the tables every engine of the process reads (null: the engine's own load)
};

struct RecencyDeleter {
  void operator()(RecencyTable* table) const;
};
struct StreamDeleter {
  void operator()(stream* s) const;
};
using StreamPtr = std::unique_ptr<stream, StreamDeleter>;

// The task data (built by the module kit: value-initialised, destroyed
// before SycClose).
struct EproContext {
  static constexpr const char* kSource = "thamwick3/prosody/syc_pro";

  SycTask* task = nullptr;
  int32_t voice = -1;
  EproVoice voices[MAX_SYC_VOX]{};
  EproVoice current{};
  int32_t trace = 0;  // option V: the structure after prediction
  std::unique_ptr<ProsodyCellPool> itemCells;
  std::unique_ptr<ProsodyCellPool> nodeCells;
  const EproModel* model = nullptr;  // the current voice's dialect
  std::unique_ptr<RecencyTable, RecencyDeleter> recency;
  StreamPtr items;
  int32_t stage = 0;  // 0 idle, 1 to 6 the next stage to run
  SycItem ring[EPRO_RING]{};
  int32_t ringWrite = 0;
  int32_t ringCount = 0;
  StreamPtr syntax, punctuation, words, syllables, phonemes;
  int32_t syllableMarks = 0;
  int32_t force = 0;
  EproModel british{};
  EproModel american{};
  PitchStage pitch;  // stage 5 and its storage
  ProWordSequence wordSequence;  // read for phrasing (stage 2), used again by prediction (stage 3)

  EproContext() = default;
  ~EproContext();
  EproContext(const EproContext&) = delete;
  EproContext& operator=(const EproContext&) = delete;

  // Module kit entries.
  static int InitGlobal(int32_t* declaration, int argc, char** argv, SycProcess* engine);
  bool Open(SycTask* task, int32_t* voiceUse, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);

  ProsodyStreams streams() const {
    return {items.get(), syntax.get(), punctuation.get(), words.get(), syllables.get(), phonemes.get()};
  }
  // Makes voice index v current (defaults outside the voice table).
  void set_voice(int32_t v);
  // Writes the kept item of a placeholder cell in its place.
  void emit(cell* placeholder);
  // Drops the utterance: cells, streams, stage, ring (kept payloads
  // released), syllable marks and the forced-processing flag.
  void reset();

 private:
  bool load_models(SycProcess* engine);
  bool make_streams();
  void read_voices(const int32_t* voiceUse);
  void stock(SycItem item);
  void run_stage();
  void emit_all();
};

SycModuleDesc epro_module_desc();
