// The matcher's phoneme buffers and chunk processing.
//
// Input items are gathered, in order, into a chunk: the phonemes (SYC_PHO,
// each with its PhonemeWork) and whatever arrives between them. A chunk
// opens with the voice's silence phone and is closed by the matcher (a
// pause, boundary, voice change or end), by pause phones followed by an
// ordinary phone (a SYC_SIL of the pauses' summed lengths closes it) or
// after 248 phonemes. Processing runs the phoneme rules, smooths the pitch
// at phone junctions, chooses the units, builds the output (a SYC_PHO per
// dictionary phone, a SYC_UAC_ID where a unit begins), runs the unit rules
// and looks rewritten units up again. The output is written out ten items
// a step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zezizo1/app/access_image.h"
#include "zezizo1/app/item_port.h"
#include "zezizo1/app/motorpho.h"
#include "zezizo1/app/motoruni.h"

inline constexpr const char* APP_SOURCE_BUFFER = "zezizo1/app/buffer";

// Entries of a buffer at open.
inline constexpr int APP_BUFFER_ENTRIES = 1500;
// Phonemes after which a chunk is closed before anything else enters it.
inline constexpr int APP_CHUNK_PHONEMES = 247;
// Items written out per step.
inline constexpr int APP_WRITE_STEP = 10;
// Failure code of the chunk processing (the matcher ends the stream with it).
inline constexpr int APP_FAILURE = 1728;
// Bytes of a SYC_UAC_ID payload: i16 phones, i16 part, i32 offsets[32].
inline constexpr int APP_UAC_ID_BYTES = 4 + 4 * APP_UNIT_MAX_PHONES;
static_assert(APP_UAC_ID_BYTES == 132);

// One item of a buffer and, for a phoneme, its work record.
struct AppEntry {
  SycItem item{};
  std::unique_ptr<PhonemeWork> owner;  // the work records this entry owns
  PhonemeWork* work = nullptr;         // the work record of a SYC_PHO entry
};

struct AppBuffer {
  std::vector<AppEntry> entries;
  std::vector<std::unique_ptr<PhonemeWork>> works;  // work records of a processed chunk
  int phonemes = 0;     // SYC_PHO entries since the chunk began
  int read = 0;         // next entry to write out
  bool empty = true;    // holds no chunk
  int32_t pauses = 0;   // summed lengths of the chunk's pause phones
};

// What a chunk is processed with: the current voice's rules and units.
struct ChunkVoice {
  const RuleEnv* rules = nullptr;
  AccessImage image;
};

class AppChunker {
 public:
  AppChunker(ItemPort& port, SycProcess* engine, SycTask* task = nullptr);
  ~AppChunker();
  AppChunker(const AppChunker&) = delete;
  AppChunker& operator=(const AppChunker&) = delete;

  // The voice chunks are processed with; null when the current voice is one
  // the channel may not use (chunks are then written out unprocessed).
  void set_voice(const ChunkVoice* voice) { m_voice = voice; }

  // Enters an input item into the current buffer (its payload already
  // kept). 0, or APP_FAILURE after a message. The item may instead become
  // the pending item (pending()) when it must wait for the output.
  int append(const SycItem& item);
  // Enters the silence phone: 0, 1 when the buffer has no room, or
  // APP_FAILURE.
  int add_silence();
  // Processes the chunk (with a usable voice) and sets the output pending.
  // 0 or APP_FAILURE.
  int process();
  // Writes out at most ten entries; true when the buffer is written out
  // completely (both buffers are then reset).
  bool write_out();
  // Drops the current buffer's items and the pending item.
  void clear();

  bool holds_chunk() const { return !current().empty; }
  bool output_pending() const { return m_output_pending; }
  void set_output_pending() { m_output_pending = true; }

  // The item that waits until the output is written out.
  bool has_pending() const { return m_has_pending; }
  SycItem take_pending();
  void set_pending(const SycItem& item);

  const AppBuffer& current() const { return m_buffers[m_current]; }
  int capacity() const { return m_capacity; }

 private:
  AppBuffer& cur() { return m_buffers[m_current]; }
  AppBuffer& other() { return m_buffers[1 - m_current]; }
  const DicophonPhones* phones() const { return m_voice != nullptr ? m_voice->rules->phones : nullptr; }

  bool merge_pause(const PhoView& record);
  bool grow(bool force);
  int close_full_chunk(const SycItem& item, bool* waits);
  int append_phoneme(const SycItem& item);
  void append_plain(const SycItem& item);
  void reset(AppBuffer& b);
  void free_entries(AppBuffer& b, bool release);
  bool take(SycItem* item, int line);

  // Processing (chunk_prepare.cpp, chunk_build.cpp).
  bool prepare();
  void smooth_junctions(int last);
  bool build();
  bool emit(AppBuffer& out, int16_t kind, int bytes, PhonemeWork* work, int line);
  bool emit_phoneme(PhonemeWork& work, AppBuffer& out);
  bool emit_unit(PhonemeWork& work, AppBuffer& out);
  bool unit_requests(const AppBuffer& out, std::vector<UnitRequest>* requests, std::vector<size_t>* units);
  bool rewrite_units(AppBuffer& out);

  ItemPort& m_port;
  SycProcess* m_engine;
  SycTask* m_task;
  const ChunkVoice* m_voice = nullptr;
  AppBuffer m_buffers[2];
  int m_current = 0;
  int m_capacity = APP_BUFFER_ENTRIES;
  std::vector<ChunkPhone> m_chunk;  // the chunk work array
  bool m_output_pending = false;
  bool m_has_pending = false;
  SycItem m_pending{};
};

// The pitch junction between two phoneme records (X before Y): the start of
// Y and the end of X are joined (see chunk_prepare.cpp).
void pitch_junction(PhoView x, PhoView y);
