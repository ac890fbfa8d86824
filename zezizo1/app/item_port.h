// The item services the matcher's buffers use, behind an interface so that
// the chunk logic runs on a task's streams in the module and on a recording
// port in tests.
#pragma once

#include "global/syc/sycmodule.h"

class ItemPort {
 public:
  virtual ~ItemPort() = default;
  // A new owned payload of item->length bytes (SycTake); the byte count or -1.
  virtual int take(SycItem* item) = 0;
  // Writes the item downstream (SycPut); negative on failure.
  virtual int put(SycItem* item) = 0;
  // Releases an item not written (SycRelease).
  virtual void release(SycItem* item) = 0;
  // Tells the scheduler that output was written (SykFlushed).
  virtual void flushed() = 0;
};

// The port of a task.
class TaskItemPort : public ItemPort {
 public:
  explicit TaskItemPort(SycTask* task) : m_task(task) {}
  int take(SycItem* item) override { return SycTake(m_task, item); }
  int put(SycItem* item) override { return SycPut(m_task, item); }
  void release(SycItem* item) override { SycRelease(m_task, item); }
  void flushed() override { SykFlushed(m_task); }

 private:
  SycTask* m_task;
};
