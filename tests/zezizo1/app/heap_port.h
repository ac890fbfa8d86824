// An item port for tests, fuzz targets and figures: payloads from the heap,
// items written are dropped (a subclass may record them first), and the
// payloads not yet freed are counted.
#pragma once

#include <cstdlib>

#include "zezizo1/app/item_port.h"

namespace app_test {

class HeapPort : public ItemPort {
 public:
  int take(SycItem* item) override {
    void* block = std::malloc(static_cast<size_t>(item->length));
    if (block == nullptr) return -1;
    item->value = reinterpret_cast<intptr_t>(block);
    item->length = static_cast<int16_t>(-item->length);
    ++m_outstanding;
    return -item->length;
  }
  int put(SycItem* item) override {
    release(item);
    return 1;
  }
  void release(SycItem* item) override {
    if (item->length < 0 && item->value != 0) {
      std::free(SycItemPayload(*item));
      --m_outstanding;
    }
    item->length = 0;
    item->value = 0;
  }
  void flushed() override { ++m_flushes; }

  // An owned payload handed to the chunk logic from outside.
  void fed() { ++m_outstanding; }
  int outstanding() const { return m_outstanding; }
  int flushes() const { return m_flushes; }

 private:
  int m_outstanding = 0;
  int m_flushes = 0;
};

}  // namespace app_test
