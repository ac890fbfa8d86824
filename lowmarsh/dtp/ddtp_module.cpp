// The Dutch phoneme output module ddtp: turns each sentence record
// (SYC_DVF_HLP) of ddvf into one SYC_PHO item per phoneme, with pitch
// points that follow the sentence's pitch targets, puts the sentence's
// other items back between the phonemes at the positions the record's
// marks give, drops the Dutch helper items (SYC_NLD_HLP) and closes the
// sentence with a 400 ms SYC_SIL. Items of a voice that is not Dutch pass
// unchanged.
#include "lowmarsh/dtp/ddtp.h"

#include <memory>
#include <vector>

#include "lowmarsh/common/dutch_module.h"
#include "lowmarsh/dtp/dtp_points.h"

namespace {

constexpr int kHeldTrigger = 98;  // more held items flush the sentence
constexpr int kStatus = 2320;
constexpr uint8_t kSeparator = '-';

struct DdtpCtx : DutchModule<DdtpCtx> {
  static constexpr const char* kSource = "lowmarsh/dtp/ddtp_module";

  std::vector<SycItem> held;  // in arrival order
  size_t next_held = 0;       // the next held item to put back
  bool open = false;          // a sentence record is open
  std::unique_ptr<DvfRecord> record;

  ~DdtpCtx() { Drop(); }

  bool Open(SycTask* t, int32_t* uses, int, char**) {
    open_voices(t, uses);
    record = std::make_unique<DvfRecord>();
    return true;
  }

  void Finish() { flush(); }

  void Drop() {
    release_held();
    open = false;
  }

  void Handle(SycItem& item) {
    if (item.kind == SYC_DVF_HLP) {
      if (item.length != 0) read_record(item);
      SycRelease(task, &item);
      return;
    }
    if (item.kind == SYC_NLD_HLP) {
      SycRelease(task, &item);
      return;
    }
    if (item.length != 0) SycKeep(task, &item);
    held.push_back(item);
    if (!open) send_rest();
    if (static_cast<int>(held.size() - next_held) > kHeldTrigger) flush();
  }

 private:

  void read_record(SycItem& item) {
    // A second record while a sentence is open: that sentence goes first.
    if (open) flush();
    const int size = static_cast<int>(sizeof(DvfRecord));
    if (SycItemSize(item) != size || SycRead(task, record.get(), size) != size) {
      SycMsgWhere(task, kSource, __LINE__);
      SycMsg(task->engine, SYC_LVL_PERTE, "ERREUR SycRead\n");
      SycPutFin(task, kStatus);
      return;
    }
    const DvfRecord& r = *record;
    const bool sane = r.first >= 1 && r.last <= DVF_CAPACITY && r.target_count >= 0 && r.target_count <= DVF_TARGET_ROOM + 1;
    open = sane && r.last >= r.first;
  }

  // The held items counted after the first `consumed` positions.
  void put_back(int consumed) {
    const int count = consumed >= 1 && consumed <= DVF_CAPACITY ? record->marks[consumed - 1] : 0;
    for (int i = 0; i < count && next_held < held.size(); ++i) SycPut(task, &held[next_held++]);
  }

  void flush() {
    if (open) {
      const DvfRecord& r = *record;
      DtpCursor cursor = dtp_begin(r.targets, r.target_count);
      uint8_t payload[DTP_PHO_SIZE];
      bool consumed = false;
      for (int p = r.first; p <= r.last; ++p) {
        const uint8_t c = r.phonemes[p - 1];
        const uint8_t name = c == kSeparator ? 0 : dtp_symbol(c);
        if (name != 0) {
          const int size = dtp_phoneme(r.targets, r.target_count, cursor, name, r.durations[p - 1], payload);
          SycItem pho = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(size), payload);
          SycPut(task, &pho);
        }
        consumed = true;
        put_back(p);
      }
      if (consumed) {
        SycItem silence = SycItemMake(SYC_SIL, DVF_CLOSING_PAUSE_MS);
        SycPut(task, &silence);
      }
    }
    open = false;
    send_rest();
  }

  // Sends the held items not put back yet (those the marks do not cover).
  void send_rest() {
    for (; next_held < held.size(); ++next_held) SycPut(task, &held[next_held]);
    held.clear();
    next_held = 0;
  }

  void release_held() {
    if (task != nullptr)
      for (; next_held < held.size(); ++next_held) SycRelease(task, &held[next_held]);
    held.clear();
    next_held = 0;
  }
};

}  // namespace

SycModuleDesc ddtp_module_desc() { return syc::ModuleRow<DdtpCtx>("ddtp   1.0    "); }
