// The matcher's buffers: entering items, closing full chunks, writing out.
#include "zezizo1/app/buffer.h"

#include <cstring>
#include <new>

#include "zezizo1/app/phone_table.h"

namespace {

uint8_t* payload(const SycItem& item) { return item.length != 0 ? SycItemPayload(item) : nullptr; }

PhoView record_of(const SycItem& item) { return PhoView{payload(item), payload(item) ? SycItemSize(item) : 0}; }

// Gives -1 without a voice, for a record without its header, or for an unknown label.
int phone_of(const DicophonPhones* phones, const PhoView& record) {
  return phones != nullptr && record.has_header() ? phone_lookup(phones, record.label()) : -1;
}

}  // namespace

AppChunker::AppChunker(ItemPort& port, SycProcess* engine, SycTask* task)
    : m_port(port), m_engine(engine), m_task(task) {}

// clear() covers the current buffer and the pending item; the other buffer has to be released
// separately.
AppChunker::~AppChunker() {
  clear();
  free_entries(other(), true);
}

// The caller sets item.length first. The payload is zeroed, so fields the caller leaves alone read
// as 0.
bool AppChunker::take(SycItem* item, int line) {
  if (m_port.take(item) < 0) {
    SycMsgWhere(m_task, APP_SOURCE_BUFFER, line);
    SycMsg(m_engine, SYC_LVL_PERTE, "pb reservation memoire.\n");
    return false;
  }
  std::memset(SycItemPayload(*item), 0, static_cast<size_t>(SycItemSize(*item)));
  return true;
}

SycItem AppChunker::take_pending() {
  m_has_pending = false;
  return m_pending;
}

void AppChunker::set_pending(const SycItem& item) {
  m_pending = item;
  m_has_pending = true;
}

// A pause phone after a pause phone: its length goes into the earlier
// entry (saturated at 255; the pause total keeps the sum). True when merged.
bool AppChunker::merge_pause(const PhoView& record) {
  AppBuffer& b = cur();
  for (auto e = b.entries.rbegin(); e != b.entries.rend(); ++e) {
    // Items other than phonemes are skipped, so two pauses merge even with such items between
    // them.
    if (e->item.kind != SYC_PHO || e->work == nullptr) continue;
    if (!phone_is_pause(phones(), phone_of(phones(), e->work->record))) return false;
    const uint8_t add = record.points() > 0 ? record.position(0) : 0;
    const int sum = e->work->record.first_position() + add;
    // With 200 stored and 100 added, the entry holds 255 while a running total of 200 becomes 300.
    e->work->record.set_first_position(static_cast<uint8_t>(sum > 255 ? 255 : sum));
    // A total of 0 means no pause has been counted since the chunk began. Lengthening the silence
    // from add_silence() must leave it at 0, or the first ordinary phone would close the chunk.
    if (b.pauses != 0) b.pauses += add;
    return true;
  }
  return false;
}

// Both buffers grow when the entries come near their capacity, keeping room
// for what processing may add (up to five entries per phoneme).
bool AppChunker::grow(bool force) {
  AppBuffer& b = cur();
  const int count = static_cast<int>(b.entries.size());
  // With capacity 1500 and 100 phonemes, growth starts at 997 entries and gives 1650.
  if (!force && count < m_capacity - 5 * b.phonemes - 3) return true;
  int capacity = static_cast<int>(m_capacity * 1.1);
  // When a tenth more is too little, this size is just enough for the test above to pass again.
  if (capacity <= count + b.phonemes + 3) capacity = count + 5 * b.phonemes + 4;
  try {
    for (AppBuffer& each : m_buffers) each.entries.reserve(static_cast<size_t>(capacity));
  } catch (const std::bad_alloc&) {
    SycMsgWhere(m_task, APP_SOURCE_BUFFER, __LINE__);
    SycMsg(m_engine, SYC_LVL_PERTE, "pb allocation memoire %s %d.\n", APP_SOURCE_BUFFER, __LINE__);
    return false;
  }
  m_capacity = capacity;
  return true;
}

int AppChunker::append(const SycItem& item) {
  AppBuffer& b = cur();
  // A pause entering an empty buffer is not counted in the total, so it does not cause a closing.
  if (!b.empty && item.kind == SYC_PHO) {
    const PhoView record = record_of(item);
    if (phone_is_pause(phones(), phone_of(phones(), record))) {
      if (merge_pause(record)) {
        SycItem dropped = item;
        m_port.release(&dropped);
        return 0;
      }
      b.pauses += record.points() > 0 ? record.position(0) : 0;
    } else if (b.pauses != 0) {
      // An ordinary phone after counted pauses ends the chunk. The item is kept pending even when
      // write_out() finishes at once, so it must be entered again later.
      append_plain(SycItemMake(SYC_SIL, b.pauses));
      const int result = process();
      if (result != 0) return result;
      write_out();
      set_pending(item);
      return 0;
    }
  }
  if (!grow(false)) return APP_FAILURE;
  // True once 248 phonemes are held, the opening silence included. Items of other kinds trigger
  // the closing too.
  if (cur().phonemes > APP_CHUNK_PHONEMES) {
    bool waits = false;
    const int result = close_full_chunk(item, &waits);
    if (result != 0 || waits) return result;
  }
  if (item.kind == SYC_PHO) return append_phoneme(item);
  append_plain(item);
  return 0;
}

// Closes a chunk of 248 phonemes before the item enters: the silence, a
// SYC_SIL of 0, processing and writing out; the item waits when the output
// is not written out in this step, else the next chunk opens.
int AppChunker::close_full_chunk(const SycItem& item, bool* waits) {
  int result = add_silence();
  if (result != 0) return result;
  append_plain(SycItemMake(SYC_SIL, 0));
  if ((result = process()) != 0) return result;
  // One step writes ten entries, so a longer output makes the item wait.
  if (!write_out()) {
    set_pending(item);
    *waits = true;
    return 0;
  }
  // The buffers are empty again here; the silence opens the next chunk and append() then enters
  // the item behind it.
  return add_silence();
}

void AppChunker::append_plain(const SycItem& item) {
  AppBuffer& b = cur();
  b.entries.push_back(AppEntry{item, nullptr, nullptr});
  b.empty = false;
}

int AppChunker::append_phoneme(const SycItem& item) {
  std::unique_ptr<PhonemeWork> work(new (std::nothrow) PhonemeWork);
  if (!work) {
    SycMsgWhere(m_task, APP_SOURCE_BUFFER, __LINE__);
    SycMsg(m_engine, SYC_LVL_PERTE, "pb allocation memoire.\n");
    return APP_FAILURE;
  }
  // The record is a view into the item's payload, so that payload must outlive the work record's
  // use.
  work->record = record_of(item);
  if (!work->record.has_header()) {
    // A record without its header is read as an empty one of no known phone.
    PhoBlock empty(new (std::nothrow) uint8_t[PHO_RECORD_BYTES]());
    if (!empty) return APP_FAILURE;
    work->own(std::move(empty));
  } else if (SycItemSize(item) > PHO_RECORD_BYTES) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "SYC_PHO de %d octets : seuls ses %d premiers points sont gardes.\n",
           SycItemSize(item), SYC_PHO_MAX_POINTS);
  }
  // A pause keeps no points; merge_pause() still reads and extends its length through
  // first_position().
  if (phone_is_pause(phones(), phone_of(phones(), work->record))) work->record.set_count(0);
  AppBuffer& b = cur();
  // The raw pointer is taken before the move, which leaves the unique_ptr empty.
  PhonemeWork* raw = work.get();
  b.entries.push_back(AppEntry{item, std::move(work), raw});
  ++b.phonemes;
  b.empty = false;
  return 0;
}

int AppChunker::add_silence() {
  const DicophonPhones* table = phones();
  int silence = table != nullptr ? phone_silence(table) : -1;
  if (silence < 0) silence = 0;
  SycItem item = SycItemMake(SYC_PHO, 0);
  item.length = PHO_RECORD_BYTES;
  if (!take(&item, __LINE__)) return APP_FAILURE;
  PhoView record = record_of(item);
  if (table != nullptr) record.set_label(table->labels[silence]);
  // The silence merges into a pause that already ends the chunk's phonemes; its own item is then
  // no longer needed.
  if (!cur().empty && merge_pause(record)) {
    m_port.release(&item);
    return 0;
  }
  // Leaves one entry free after the silence. The item is released because it never enters the
  // buffer.
  if (static_cast<int>(cur().entries.size()) >= m_capacity - 1) {
    m_port.release(&item);
    return 1;
  }
  return append_phoneme(item);
}

// Releases no payloads: the items must already have been put, released or moved to the other
// buffer. Work records still owned here are destroyed.
void AppChunker::reset(AppBuffer& b) {
  b.entries.clear();
  b.works.clear();
  b.phonemes = 0;
  b.read = 0;
  b.empty = true;
  b.pauses = 0;
}

void AppChunker::free_entries(AppBuffer& b, bool release) {
  // Entries before b.read have already been handed to the port and must not be released again.
  for (size_t i = static_cast<size_t>(b.read); i < b.entries.size(); ++i)
    if (release) m_port.release(&b.entries[i].item);
  reset(b);
}

// b.read carries the position from call to call: 25 entries go out as 10, 10 and 5, and only the
// third call returns true.
bool AppChunker::write_out() {
  AppBuffer& b = cur();
  int written = 0;
  while (b.read < static_cast<int>(b.entries.size()) && written < APP_WRITE_STEP) {
    AppEntry& e = b.entries[static_cast<size_t>(b.read++)];
    // An unprocessed chunk's entry still owns its work record, whose view refers to the payload
    // about to be handed over. Records of a processed chunk live in b.works until the reset.
    e.owner.reset();
    e.work = nullptr;
    // A failed put is only reported; the entry counts as written and is not tried again.
    if (m_port.put(&e.item) < 0) SycMsg(m_engine, SYC_LVL_ATTENTION, "erreur d'ecriture d'item.\n");
    ++written;
  }
  if (written > 0) m_port.flushed();
  if (b.read < static_cast<int>(b.entries.size())) return false;
  reset(m_buffers[0]);
  reset(m_buffers[1]);
  m_output_pending = false;
  return true;
}

void AppChunker::clear() {
  free_entries(cur(), true);
  if (m_has_pending) {
    SycItem item = take_pending();
    m_port.release(&item);
  }
}
