// The phrase that bgra and bfon gather between two flush points: the words
// (a ptr_array of bra_word) and, in their place among them, every other
// item, kept until the phrase is emitted.
//
// The position table says what comes in which order: a word takes one
// position, a kept item one (its index in the kept-item table). At a flush
// point (a voice change, a segment mark of phrase unit or above, a flush,
// an idle marker, the end) the module works on the words and emits
// everything in order. The tables are bounded (1200 kept items, 1600
// positions); an item that would overflow them first has the phrase
// gathered so far worked on and emitted, so nothing is lost.
//
// A module derives from BraPhraseModule, reads its items in read_item and
// gives its work (process) and its emission (emit); the item loop, the
// voices and the interrupts are here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "cariotta/common/bra_word.h"
#include "global/appl/vox.h"
#include "global/syc/sykimpl.h"

inline constexpr int BRA_KEPT_ITEMS = 1200;
inline constexpr int BRA_POSITIONS = 1600;

// What differs between the modules.
struct BraModuleTexts {
  const char* source;   // origin of the messages
  const char* failure;  // level-4 message when the work on a phrase fails
  const char* no_keep;  // level-4 message when an item's payload cannot be kept
  int status;           // SYC_FIN code that ends the output after a failure
};

class BraPhraseModule {
 public:
  explicit BraPhraseModule(const BraModuleTexts& texts) : m_texts(texts) {}
  virtual ~BraPhraseModule();
  BraPhraseModule(const BraPhraseModule&) = delete;
  BraPhraseModule& operator=(const BraPhraseModule&) = delete;

  // Takes the voices the channel uses (one word per voice: 1 the starting
  // voice, 2 and 3 others) and starts on the voice marked 1, else the
  // engine's default voice.
  void open_phrase(SycTask* task, const int32_t* voice_use);

  // The module kit's item step and interrupt entry.
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);

  // The words gathered so far, in arrival order.
  ptr_array& words() { return m_words; }
  int position_count() const { return static_cast<int>(m_positions.size()); }
  // Null for a word's position, else the kept item there.
  SycItem* kept_at(int position);

 protected:
  // Reads an item of a Brazilian Portuguese voice (its payload, if any,
  // already kept: the module owns it).
  virtual void read_item(SycItem item) = 0;
  // Works on the gathered words (called only when there is one); false on
  // failure.
  virtual bool process() = 0;
  // Emits the words and the kept items in order; the kept items it does
  // not emit it releases.
  virtual void emit() = 0;

  // Adds a word with a position of its own (null: the word joins the list
  // without a position).
  void add_word(bra_word* word, bool with_position = true);
  // Keeps an item (its payload owned) at the next position.
  void keep(SycItem item);
  // Makes room for the given positions and kept items: when they would
  // overflow, the phrase so far is worked on and emitted first. False when
  // that work failed (the output is then ended).
  bool make_room(int positions, int kept);
  // Emits the phrase in order: before each word the kept items queued
  // ahead of it, up to one that belongs to the word (belongs says so); then
  // put_word writes the word with that item, or null, which is released
  // after; the kept items after the last word follow.
  void emit_in_order(const std::function<bool(const SycItem&)>& belongs,
                     const std::function<void(const bra_word&, SycItem* own)>& put_word);
  // Ends the output after a failure: the message, the status, the phrase
  // dropped.
  void fail(const char* message, int line);

  SycTask* task() const { return m_task; }
  SycProcess* engine() const { return m_task->engine; }

 private:
  // The work and emission of the phrase at a flush point; false on failure.
  bool finish_phrase();
  // Frees the words and releases the kept items not emitted.
  void drop_phrase();
  void select_voice(int32_t index);
  void pass(SycItem item);
  // Writes the kept item at a position on; the position is then empty.
  void put_kept(int position);

  BraModuleTexts m_texts;
  SycTask* m_task = nullptr;
  ptr_array m_words{};
  std::vector<SycItem> m_kept;
  std::vector<int> m_positions;  // -1 a word, else an index into m_kept
  std::array<bool, MAX_SYC_VOX> m_brazilian{};
  int32_t m_voice = -1;
  bool m_active = false;
};
