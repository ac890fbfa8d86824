// The item stock of the language modules that work on a whole block of
// helper records at a time (the English tagger, parser, transcriber and
// prosody, the French tagger, the Polish transcriber and prosody).
//
// A member gathers helper records into cell lists while keeping every other
// item in its place (a placeholder cell holding the item's slot in a ring of
// held items), processes the block when a forcing item or a limit arrives,
// then writes everything out again in stream order, at most 37 cells per
// turn. Interrupts drop the block.
//
// ItemStock<Policy> is the member's task data. The policy gives the
// member's sizes and texts as constants and its work as member functions of
// a policy object that the stock holds (the member's own data live there):
//
//   struct TagPolicy : LngStockHooks<ItemStock<TagPolicy>> {
//     static constexpr int kCells = 500;           // N cells of the ring
//     static constexpr int kStockLimit = 500;      // stocked cells that force processing
//     static constexpr int kPendingSlots = 100;    // ring of held items
//     static constexpr int kPendingLimit = 99;     // more held items force processing
//     static constexpr int16_t kHelperKind = SYC_LNGST;
//     static constexpr bool kDialect = false;      // exsc: per-voice country codes
//     static constexpr bool kCheckTags = true;     // etag: option c
//     static constexpr const char* kSource = "thamwick3/tagger/syc_tag";
//     static constexpr const char* kIntrMessage = "Interruption requete %s\n";
//     static constexpr const char* kOtherCode = "not handled";
//     bool process(ItemStock<TagPolicy>&);          // the block's work; true when done
//   };
//
// LngStockHooks gives the defaults of the optional hooks (consume,
// stock_helper, read_helper, put_helper, before_read, reset). A policy may
// also give kLanguage, the language code of the voices it works for
// (default English), kFlushBatch, the cells written per turn (default 37),
// and kLines, the source lines its messages name (StockLines).
//
// A member that stocks a helper record into several cells (the French
// tagger's word parts) does it in stock_helper with add_helper_cell and
// may force the block (force_processing); cells it could not stock wait in
// the member and go in by before_read once the stock was written out.
//
// The helper records are unpacked and packed by the rule pre-processing
// runtime's yyy_hlp_read and yyy_hlp_put, which the default hooks call; a
// member adds to them (etag converts the texts it read, exsc writes each
// cell twice, kind 84 then 19).
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "global/appl/vox.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/libtarch/cell.h"
#include "global/syc/sykimpl.h"

// Keys of a placeholder cell (cells compare keys by address: use these).
inline constexpr char STOCK_KEY_UNKNOWN[] = "unknown";  // slot of the held item
inline constexpr char STOCK_KEY_TYPE[] = "type";        // its kind

inline constexpr int STOCK_FLUSH_BATCH = 37;            // cells written per turn

// Common head of a member's task data.
struct LngModuleHead {
  SycTask* task;
  int32_t voice;                      // current voice, -1 until open chose one
  int32_t english[MAX_SYC_VOX];       // 1: usable on this channel and of the module's language (English by default)
  int32_t dialect[MAX_SYC_VOX];       // exsc: country code of each usable voice, else 0
  int32_t active;                     // english[voice], 0 outside the voice table
  int32_t currentDialect;             // exsc: dialect[voice] under the same rule
  int32_t verbose;                    // option v
  int32_t checkTags;                  // etag: option c
};

// Defaults of the optional hooks.
template <class Policy>
class ItemStock;

template <class Stock>
struct LngStockHooks {
  // Takes an item out of the stream before it is stocked (etag: user
  // exceptions); true when the item was used up.
  bool consume(Stock&, SycItem&) { return false; }
  // Stocks the current helper record (of length above 0) itself; false
  // leaves it to the default: one cell filled by read_helper.
  bool stock_helper(Stock&, SycItem&) { return false; }
  // Unpacks the current helper record into a free cell.
  int read_helper(SycTask* task, SycItem* item, cell* c) { return yyy_hlp_read(task, item, c); }
  // Packs a helper cell and writes it as a helper record.
  void put_helper(SycTask* task, cell* c) { yyy_hlp_put(task, c, SYC_LNGST); }
  // Called before each read, with nothing to write out; a member may
  // stock cells (and force the block) here.
  void before_read(Stock&) {}
  // Called by a reset after the stock was emptied.
  void reset(Stock&) {}
};

// The source lines a member's messages name: the unknown verdict, the
// interrupt trace, too many held items, a full stock. 0: the line of the
// stock's own code.
struct StockLines {
  int verdict = 0;
  int interrupt = 0;
  int pending = 0;
  int stocked = 0;
};

// The optional constants of a policy.
template <class Policy>
constexpr int32_t stock_language() {
  if constexpr (requires { Policy::kLanguage; }) {
    return Policy::kLanguage;
  } else {
    return SYC_LNG_ENGLISH;
  }
}
template <class Policy>
constexpr int stock_flush_batch() {
  if constexpr (requires { Policy::kFlushBatch; }) {
    return Policy::kFlushBatch;
  } else {
    return STOCK_FLUSH_BATCH;
  }
}

template <class Policy>
constexpr StockLines stock_lines() {
  if constexpr (requires { Policy::kLines; }) {
    return Policy::kLines;
  } else {
    return StockLines{};
  }
}
inline int stock_line(int given, int own) { return given != 0 ? given : own; }

// True when the cell is a placeholder of a held item.
bool stock_is_placeholder(cell* c);

// True for the items that end a block: a voice change, a flush, the ends of
// text and stream, and a segment mark of phrase unit or above.
inline bool stock_ends_block(const SycItem& item) {
  switch (item.kind) {
    case SYC_VOX:
    case SYC_FLUSH:
    case SYC_NIP:
    case SYC_FIN: return true;
    case SYC_SGM: return ((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu) >= SYC_SGM_PHR;
    default: return false;
  }
}

template <class Policy>
class ItemStock {
 public:
  LngModuleHead head{};
  Policy policy{};

  // Open, common steps: task data, cells, options and voices. Null when
  // the task data or a cell cannot be had.
  static ItemStock* open(SycTask* task, const int32_t* voiceUse, int argc, char** argv) {
    void* block = SycOpen(task, sizeof(ItemStock), 0);
    if (block == nullptr) return nullptr;
    auto* stock = new (block) ItemStock(task);
    for (cell*& c : stock->m_stock) {
      c = cell_new();
      if (c == nullptr) {
        close(task);
        return nullptr;
      }
    }
    stock->read_options(argc, argv);
    stock->choose_voices(voiceUse);
    return stock;
  }

  // Frees the cells and the policy's data, then the task data.
  static void close(SycTask* task) {
    auto* stock = static_cast<ItemStock*>(SycData(task));
    if (stock != nullptr) {
      stock->release_held();
      stock->~ItemStock();
    }
    SycClose(task);
  }

  // The run loop.
  static int exec(SycTask* task) {
    auto* stock = static_cast<ItemStock*>(SycData(task));
    return syc::RunTurn(task, Policy::kSource, [stock] { stock->step(); },
                        stock_line(stock_lines<Policy>().verdict, __LINE__));
  }

  static int intr(SycTask* task, int code, void* argument) {
    auto* stock = static_cast<ItemStock*>(SycData(task));
    SycProcess* engine = task->engine;
    if (SycEngineDebug(engine) > 7) {
      const char* name = code == SYC_INT_RESET ? "SYC_INT_RESET" : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR"
                                                                                      : Policy::kOtherCode;
      SycMsgWhere(task, Policy::kSource, stock_line(stock_lines<Policy>().interrupt, __LINE__));
      SycMsg(engine, SYC_LVL_TRACE, Policy::kIntrMessage, name);
    }
    if (code == SYC_INT_CLEAR) {
      stock->reset(nullptr);
    } else if (code == SYC_INT_RESET) {
      stock->reset(static_cast<const int32_t*>(argument));
    } else {
      return 0;
    }
    return 1;
  }

  // One turn on the verdict "read and handle the next item".
  void step() {
    if (m_force) {
      if (!finish_processing()) return;
      flush();
      if (m_force) return;
    }
    policy.before_read(*this);
    if (m_force) {
      if (finish_processing()) flush();
      return;
    }
    SycItem item = SycGet(head.task);
    if (item.kind == SYC_NULL) {
      SykStarved(head.task);
      return;
    }
    if (forces(item)) m_force = 1;
    stock(item);
    if (m_force && finish_processing()) flush();
  }

  // Stocks one item (helper record or held item).
  void stock(SycItem item) {
    if (policy.consume(*this, item)) return;
    cell* free_cell = m_stock[(m_start + m_count) % Policy::kCells];
    if (item.kind == Policy::kHelperKind && head.active) {
      if (item.length == 0) return;
      if (!policy.stock_helper(*this, item)) {
        policy.read_helper(head.task, &item, free_cell);
        ++m_count;
        m_hasHelpers = 1;
      }
    } else {
      if (item.length != 0 && SycKeep(head.task, &item) < 0) {
        SycRelease(head.task, &item);
        return;
      }
      m_pending[m_pendingWrite] = item;
      cell_iset(STOCK_KEY_UNKNOWN, m_pendingWrite, free_cell);
      cell_iset(STOCK_KEY_TYPE, item.kind, free_cell);
      ++m_pendingCount;
      ++m_count;
      m_pendingWrite = (m_pendingWrite + 1) % Policy::kPendingSlots;
      if (m_hasHelpers == 0) {
        while (m_count > 0) write_first_cell();
        m_start = 0;
      }
      if (m_pendingCount > Policy::kPendingLimit) {
        SycMsg(head.task->engine, SYC_LVL_ATTENTION, "%s (%d): too many other items, forcing processing\n",
               Policy::kSource, stock_line(stock_lines<Policy>().pending, __LINE__));
        m_force = 1;
      }
    }
    if (m_count == Policy::kStockLimit) {
      SycMsg(head.task->engine, SYC_LVL_ATTENTION, "%s (%d): too many items stocked, forcing processing\n",
             Policy::kSource, stock_line(stock_lines<Policy>().stocked, __LINE__));
      m_force = 1;
    }
  }

  // Writes at most a batch of cells (37 unless the policy says) in order.
  void flush() {
    for (int written = 0; written < stock_flush_batch<Policy>() && m_count > 0; ++written) write_first_cell();
    if (m_count == 0) {
      m_force = 0;
      m_start = 0;
    }
    SykFlushed(head.task);
  }

  // Empties the stock and drops the held items (their kept payloads are
  // released); with a voice index of 0 or more the voice changes.
  void reset(const int32_t* voice) {
    if (voice != nullptr && *voice >= 0) set_voice(*voice);
    release_held();
    for (cell* c : m_stock) cell_clear(c);
    m_count = m_start = m_hasHelpers = m_pendingWrite = m_pendingCount = m_force = 0;
    policy.reset(*this);
  }

  // Takes the first free cell (fresh_cell(0), filled by the caller) into
  // the block as a helper cell; false when every cell is in use.
  bool add_helper_cell() {
    if (m_count >= Policy::kCells) return false;
    ++m_count;
    m_hasHelpers = 1;
    return true;
  }
  // The block is processed and written out before anything else is read.
  void force_processing() { m_force = 1; }

  // The i-th cell of the block (0: the first stocked).
  cell* block_cell(int i) const { return m_stock[(m_start + i) % Policy::kCells]; }
  // The k-th free cell after the block.
  cell* fresh_cell(int k) const { return m_stock[(m_start + m_count + k) % Policy::kCells]; }
  // A member that rebuilds its block in other cells (enlp): the block
  // becomes order, followed in the ring by the spare cells (cleared). Order
  // and spare together are the block's cells and the first free cells after
  // it, each once; false (nothing changed) when they do not fit the ring.
  bool rebuild(const std::vector<cell*>& order, const std::vector<cell*>& spare) {
    if (order.size() + spare.size() > static_cast<size_t>(Policy::kCells)) return false;
    int at = m_start;
    for (cell* c : order) {
      m_stock[at] = c;
      at = (at + 1) % Policy::kCells;
    }
    for (cell* c : spare) {
      cell_clear(c);
      m_stock[at] = c;
      at = (at + 1) % Policy::kCells;
    }
    m_count = static_cast<int32_t>(order.size());
    return true;
  }
  int count() const { return m_count; }
  int start() const { return m_start; }
  int pending_count() const { return m_pendingCount; }
  bool forced() const { return m_force != 0; }
  bool has_helpers() const { return m_hasHelpers != 0; }
  // The block flag of a member whose processing runs in stages (enlp).
  int32_t& block_flag() { return m_hasHelpers; }

 private:
  explicit ItemStock(SycTask* task) {
    head.task = task;
    head.voice = -1;
  }
  ~ItemStock() {
    for (cell* c : m_stock) cell_free(c);
  }

  void read_options(int argc, char** argv) {
    int index = 0;
    while (const int letter = SycGetOpt(head.task->engine, argc, argv, &index)) {
      if (letter == 'v') head.verbose = 1;
      if (letter == 'c' && Policy::kCheckTags) head.checkTags = 1;
    }
  }

  void choose_voices(const int32_t* voiceUse) {
    SycProcess* engine = head.task->engine;
    int start = -1;
    for (int i = 0; i < SycEngineVoiceCount(engine) && i < MAX_SYC_VOX; ++i) {
      const int32_t use = voiceUse != nullptr ? voiceUse[i] : 0;
      if (use == 1) start = i;
      const bool usable = use >= 1 && use <= 3;
      head.english[i] = usable && SycEngineVoices(engine)[i].language == stock_language<Policy>() ? 1 : 0;
      head.dialect[i] = usable && Policy::kDialect ? SycEngineVoices(engine)[i].country : 0;
    }
    set_voice(start >= 0 ? start : vox_index(engine, nullptr));
  }

  void set_voice(int32_t voice) {
    head.voice = voice;
    const bool inside = voice >= 0 && voice < SycEngineVoiceCount(head.task->engine) && voice < MAX_SYC_VOX;
    head.active = inside ? head.english[voice] : 0;
    head.currentDialect = inside ? head.dialect[voice] : 0;
  }

  static bool forces(const SycItem& item) { return stock_ends_block(item); }

  // Processes a waiting block; false while the member's work has stages
  // left.
  bool finish_processing() {
    if (head.active && m_hasHelpers) {
      if (!policy.process(*this)) return false;
      m_hasHelpers = 0;
    }
    return true;
  }

  void write_first_cell() {
    cell* c = m_stock[m_start];
    if (stock_is_placeholder(c)) {
      write_held(cell_iget(STOCK_KEY_UNKNOWN, c));
    } else {
      policy.put_helper(head.task, c);
    }
    cell_clear(c);
    m_start = (m_start + 1) % Policy::kCells;
    --m_count;
  }

  void write_held(int32_t slot) {
    if (slot < 0 || slot >= Policy::kPendingSlots) return;
    SycItem item = m_pending[slot];
    if (item.kind == SYC_VOX) {
      set_voice(SycItemValue(item));
      SycPut(head.task, &item);
    } else if (item.kind == SYC_FIN) {
      SycPutFin(head.task, SycItemValue(item));
    } else {
      SycPut(head.task, &item);
    }
    m_pending[slot] = SycItem{};
    --m_pendingCount;
  }

  // Releases the kept payloads of the held items still in the stock.
  void release_held() {
    for (int i = 0; i < m_count; ++i) {
      cell* c = block_cell(i);
      if (!stock_is_placeholder(c)) continue;
      const int32_t slot = cell_iget(STOCK_KEY_UNKNOWN, c);
      if (slot >= 0 && slot < Policy::kPendingSlots) {
        SycRelease(head.task, &m_pending[slot]);
        m_pending[slot] = SycItem{};
      }
    }
  }

  cell* m_stock[Policy::kCells]{};
  int32_t m_count = 0;
  int32_t m_start = 0;
  int32_t m_hasHelpers = 0;  // the block flag (enlp: the parse stage)
  SycItem m_pending[Policy::kPendingSlots]{};
  int32_t m_pendingWrite = 0;
  int32_t m_pendingCount = 0;
  int32_t m_force = 0;
};
