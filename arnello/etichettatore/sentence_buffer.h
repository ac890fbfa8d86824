// The sentence buffer of the Italian modules that work on whole sentences
// (the tagger ieti, the transcriber ipho): it gathers the helper items of a
// sentence as cell lists, holds every other item in its place as a pending
// item, runs the module's treatment of the sentence at a flush point and
// sends everything on in input order, a bounded batch per scheduler turn.
//
// The buffer is a ring of cell lists. A helper cell list is filled from a
// helper item (yyy_hlp_read); a placeholder cell list stands for a pending
// item: "unknown" holds its pending slot, "type" its kind. A flush point
// (SYC_VOX, SYC_FLUSH, SYC_NIP, SYC_FIN, a SYC_SGM of unit 48 or more), a
// full ring or a full set of pending slots sets force: the sentence is
// treated once (only on a voice of the module's language) and sent in
// batches, each followed by SykFlushed; no input is read until the buffer
// is empty. With no helper item buffered every other item leaves at once.
//
// The owning module derives from SentenceBuffer, gives its limits and
// treats the sentence in process_sentence.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "global/langkit/sentence_interrupt.h"
#include "global/libtarch/cell.h"
#include "global/syc/sykimpl.h"

// What differs between the modules that share the buffer.
struct SentenceBufferLimits {
  int cells;                 // cell lists in the ring
  int batch;                 // items sent per scheduler turn
  std::array<int, 2> kinds;  // kinds a helper cell list is sent as (0: none)
  bool merges_exceptions;    // a SYC_EXCEPT sets the newest word's tag and transcription
  const char* source;        // origin of the buffer's messages
};

inline constexpr int SENTENCE_PENDING_SLOTS = 100;
inline constexpr int SENTENCE_LANGUAGE_ITALIAN = 3;

// The voices of the engine's voice table that a channel's Italian module
// serves (voice_flags: one word per voice; 1 marks the default voice, 1 to
// 3 a served voice) and the voice it starts on.
class ItalianVoices {
 public:
  void open(SycTask* task, const int32_t* voice_flags);
  // The voice at index (any value) is served and Italian.
  bool serves(SycTask* task, int32_t index) const;
  int32_t first() const { return m_first; }

 private:
  std::array<bool, MAX_SYC_VOX> m_ok{};
  int32_t m_first = -1;
};

class SentenceBuffer {
 public:
  explicit SentenceBuffer(const SentenceBufferLimits& limits) : m_limits(limits) {}
  virtual ~SentenceBuffer();
  SentenceBuffer(const SentenceBuffer&) = delete;
  SentenceBuffer& operator=(const SentenceBuffer&) = delete;

  // Creates the ring and takes the voices the channel serves (voice_flags:
  // one word per voice of the voice table; 1 marks the default voice, 1 to 3
  // a served voice). False when memory runs out.
  bool open_buffer(SycTask* task, const int32_t* voice_flags);

  // One item step of the exec loop.
  void step(SycTask* task);
  // SYC_INT_CLEAR and SYC_INT_RESET (argument: null or the voice index):
  // the buffer and the pending items are dropped; 1. Other codes: 0.
  int interrupt(SycTask* task, int code, void* argument);

  // The buffered items, oldest first (k < count()).
  int count() const { return m_count; }
  cell* item(int k) const { return m_cells[static_cast<size_t>((m_start + k) % m_limits.cells)]; }
  bool has_helper() const { return m_has_helper; }
  int voice() const { return m_voice; }
  bool voice_ok() const { return m_cur_ok; }
  int pending_count() const { return m_pending_count; }

 protected:
  // Treats the buffered sentence before it is sent; runs only on a voice of
  // the module's language with a helper item buffered. It must clear the
  // helper flag (done_sentence) when done.
  virtual void process_sentence(SycTask* task) = 0;
  void done_sentence() { m_has_helper = false; }

 private:
  void store_item(SycTask* task, SycItem item);
  void store_helper(SycTask* task, SycItem* item, cell* slot);
  void merge_exception(SycTask* task, SycItem item);
  void store_pending(SycTask* task, SycItem item, cell* slot);
  void put_pending(SycTask* task, cell* placeholder);
  void send_items(SycTask* task);
  void select_voice(int32_t index);
  void drop_all(SycTask* task);
  void force_at(SycTask* task, int line, const char* what);

  SentenceBufferLimits m_limits;
  SycTask* m_task = nullptr;
  cell* m_store = nullptr;  // the cells, in one block
  std::vector<cell*> m_cells;
  int m_count = 0;
  int m_start = 0;
  bool m_has_helper = false;
  std::array<SycItem, SENTENCE_PENDING_SLOTS> m_pending{};
  int m_next_pending = 0;
  int m_pending_count = 0;
  bool m_force = false;
  int m_voice = -1;
  bool m_cur_ok = false;
  ItalianVoices m_voices;
};
