// The item loop the Dutch modules after the pre-processor share (dg2p,
// ddvf, ddtp): a sentence is worked on and sent at SYC_FIN (then the
// status), at SYC_FLUSH, SYC_NIP and a segment mark of phrase level or
// above (then the item, and the turn flushed); on a voice that is not
// Dutch every other item passes at once; on a Dutch one the module's
// handler takes it.
//
// A module M derives from DutchModule<M> and has
//   void Finish()              works on the open sentence and sends it
//   void Handle(SycItem& item) takes an item of a Dutch voice
//   void Drop()                forgets the open sentence (an interrupt)
#pragma once

#include "lowmarsh/common/dutch_voices.h"

template <class M>
struct DutchModule {
  SycTask* task = nullptr;
  DutchVoices voices;

  void Step(SycTask* t) {
    SycItem item = SycGet(t);
    switch (item.kind) {
      case SYC_NULL:
        SykStarved(t);
        return;
      case SYC_FIN:
        self().Finish();
        SycPutFin(t, SycItemValue(item));
        return;
      case SYC_FLUSH:
      case SYC_NIP:
        flush_with(item);
        return;
      case SYC_SGM:
        if ((static_cast<uint32_t>(SycItemValue(item)) >> 16) >= SYC_SGM_PHR) {
          flush_with(item);
          return;
        }
        break;
      default:
        break;
    }
    if (!voices.active) {
      if (item.length != 0) SycKeep(t, &item);
      SycPut(t, &item);
      return;
    }
    self().Handle(item);
  }

  int Intr(SycTask* t, int code, void* argument) {
    if (!dutch_interrupt(t, M::kSource, __LINE__, code, argument, &voices)) return 0;
    self().Drop();
    return 1;
  }

 protected:
  // Opens the voices of the channel.
  void open_voices(SycTask* t, const int32_t* uses) {
    task = t;
    voices.open(t, uses);
  }

 private:
  M& self() { return static_cast<M&>(*this); }

  void flush_with(SycItem& item) {
    self().Finish();
    if (item.length != 0) SycKeep(task, &item);
    SycPut(task, &item);
    SykFlushed(task);
  }
};
