// pro2pro's chunk building: at each flush point the collected items are cut
// into chunks (runs of phonemes between pauses and punctuation), each
// chunk's phonemes are rewritten by the voice's concatenation rules, aligned
// with the transcription of the words they came from, and emitted in order
// with their pauses and, for POLYPHONE voices, the multi-layer records
// (group, chunk, word, syllable, phoneme, silence, punctuation) that the
// unit selection reads.
//
// Every list grows with its input: a chunk of any length is rewritten
// whole, and the items of one syllable go out early when they would
// overflow the pending list, so nothing is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "global/lib_ucs/yyy_cell/yyy_ml.h"
#include "tessara/lib_rule/p2p_rgl.h"

inline constexpr const char* P2P_TEXT = "pro2pro 1.0 01/10/01 (TESSARA)";
inline constexpr const char* P2P_SOURCE_SYC_P2P = "tessara/pro2pro/syc_p2p";
inline constexpr const char* P2P_SOURCE_CHUNK = "tessara/pro2pro/p2p_chunk";

// SYC_FIN status of a lost voice and of a failed chunk.
inline constexpr int P2P_FIN = 2352;
// Items collected between flush points before the module flushes by itself.
inline constexpr int P2P_INPUT_CAPACITY = 4000;
// Word helpers waiting for their phonemes, and items of one syllable.
inline constexpr int P2P_HELPER_CAPACITY = 512;
inline constexpr int P2P_PENDING_CAPACITY = 512;
// Bytes of the word text, the transcription and the syllable text.
inline constexpr int P2P_TEXT_BYTES = 1024;

// The split of a pause phoneme that closes a chunk with text: a SYC_SIL goes
// in front of it, of 30 ms taken from the pause's first point when that
// lasts more than 60 ms, else of 10 ms. Returns the SYC_SIL's length in ms
// and shortens the pause in place.
int p2p_cut_closing_pause(PhoView& pause);

// An entry of the phoneme work list: an item and, for a phoneme, its node.
struct P2pWork {
  SycItem item{};
  std::unique_ptr<P2pNode> node;
};

// What the chunks are built for: the current voice.
struct P2pVoice {
  const DicophonPhones* phones = nullptr;  // null: no table (an undeclared voice)
  const RuleEnv* rules = nullptr;          // null: no rule pass
  bool multi_layer = false;                // POLYPHONE: the multi-layer records
};

class P2pChunker {
 public:
  explicit P2pChunker(SycTask* task);
  ~P2pChunker() { clear(); }
  P2pChunker(const P2pChunker&) = delete;
  P2pChunker& operator=(const P2pChunker&) = delete;

  void set_voice(const P2pVoice& voice) { m_voice = voice; }
  // The pause phoneme records from the standard voice's phone table.
  void init_pause_phones(const DicophonPhones* standard);

  bool input_full() const { return m_input.size() >= static_cast<size_t>(P2P_INPUT_CAPACITY); }
  // Takes an item (its payload kept) into the input list.
  void collect(SycItem item);
  // Cuts, rewrites and emits everything collected. 1, or 0 when emitting
  // a chunk failed (reported with its SYC_FIN).
  int flush();
  // Releases every item waiting and empties every list.
  void clear();

 private:
  // Chunks.
  int next_chunk(int start);
  int extend_chunk(int i, bool after_sil, bool text_not_empty);
  void split_word(int end);
  void skip_range(int start, int end);
  int emit_range(int start, int end);
  bool work_append(SycItem item);
  void move_chunk(int start, int end);
  bool apply_rules();
  void release_work();

  // Emission (p2p_emit.cpp).
  int emit_chunk();
  void emit_phoneme(P2pWork& w);
  void open_word();
  void word_record(SycItem helper);
  size_t emit_pause_run(size_t i);
  void close_syllable();
  void add_pending(SycItem item);
  void pass_in_place(SycItem item);
  SycItem make_pho_item(const P2pNode& node);
  void align(const char* letters);
  bool transcription_used_up() const;
  void emit_text_record(uint8_t flags_a, uint8_t flags_b, const char* text);
  void emit_syllable_end(int stress);
  void emit_pause_phoneme(const PhoBlock& record);
  void put(SycItem item);

  // Item tests.
  int phone_of(const SycItem& item) const;
  bool is_pause_phoneme(const SycItem& item) const;
  bool is_plain_phoneme(const SycItem& item) const { return item.kind == SYC_PHO && !is_pause_phoneme(item); }
  bool is_pause_work(const P2pWork& w) const;
  bool is_pause_phone(int phone) const;

  SycTask* m_task;
  P2pVoice m_voice;

  std::vector<SycItem> m_input;
  std::vector<P2pWork> m_work;
  // By kind of layer (silence, punctuation, end of sentence): the work
  // index from which a closing record may still be found in this chunk.
  // Pause runs are emitted in order and closing records only ever go, so a
  // search goes on where the last one of its kind stopped.
  size_t m_closers_from[3] = {0, 0, 0};
  std::vector<SycItem> m_helpers;
  bool m_helpers_waiting = false;
  std::vector<SycItem> m_pending;

  std::string m_words;
  std::string m_word;  // the word being aligned
  std::string m_xsc;
  size_t m_xsc_pos = 0;
  bool m_xsc_set = false;  // a transcription is being aligned
  std::string m_syllable;
  SycMultiLayer m_record{};

  // Pause phoneme records: phone A with no point, phone B with no point,
  // phone A with one zero point.
  PhoBlock m_pause_a;
  PhoBlock m_pause_b;
  PhoBlock m_pause_a_point;
  int m_phone_b = -1;
  char m_phone_a_name[3] = {'#', '#', 0};

  int m_running_pause = 0;
  int m_lead_pause = 0;
  int m_last_pause = 0;
  int m_stress = 0;
  int m_split_word = -1;
  bool m_command_group = false;
  bool m_chunk_open = false;
  bool m_syllable_break = false;
  bool m_word_due = true;
  int m_pause_state = 2;
};
