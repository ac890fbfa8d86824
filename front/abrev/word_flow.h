// The items that the front end's word modules (abrev, except) handle alike,
// whatever words they hold back: SYC_NULL starves the turn; a voice change,
// the end of the stream and the items that close a piece of text (SYC_SGM of
// a unit from the paragraph on, SYC_FLUSH, SYC_NIP) first have the module
// write what it holds back (flush), then pass on.
#pragma once

#include "global/syc/sykimpl.h"

// True when item was one of those items and has been handled; flush() writes
// what the module holds back, set_voice(index) follows a voice change.
template <class Flush, class SetVoice>
bool word_flow_control(SycTask* task, SycItem* item, Flush flush, SetVoice set_voice) {
  switch (item->kind) {
    case SYC_NULL:
      SykStarved(task);
      return true;
    case SYC_VOX:
      flush();
      set_voice(SycItemValue(*item));
      SycPut(task, item);
      return true;
    case SYC_FIN:
      flush();
      SycPutFin(task, SycItemValue(*item));
      return true;
    case SYC_SGM:
    case SYC_FLUSH:
    case SYC_NIP: {
      const int unit = SycItemValue(*item) >> 16;
      if (item->kind == SYC_SGM && (unit < SYC_SGM_PRG || unit >= SYC_SGM_LOG)) return false;
      flush();
      if (item->length != 0) SycKeep(task, item);
      SycPut(task, item);
      SykFlushed(task);
      return true;
    }
    default:
      return false;
  }
}
