// The unit dictionaries of the diphone back end as the regulator and the
// signal module hold them: one record per dictionary descriptor, shared by
// the channel's voices that name it, with the segmentation and signal files
// of its audio parts that the module needs, loaded and released once per
// use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "global/appl/dicophon.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/rgl/rgl_voice.h"

struct DiphoneDicophone {
  std::string path;       // the descriptor's path (the record's key)
  std::string directory;  // where the files it names are searched
  bool loaded_at_open = false;
  int32_t loads = 0;      // loads of this module not released yet
  int32_t rate = 0;
  int32_t samples_10ms = 0;
  int32_t samples_100ms = 0;
  int32_t coding = 0;
  bool compressed = false;
  int32_t parts = 0;
  SycStad* segmentation[DICOPHON_MAX_PARTS] = {};  // null when the module reads none
  SycStad* signal[DICOPHON_MAX_PARTS] = {};        // null for the parts the module does not hold
};

// The split of the -C option, which rgl and tds both read from the SYN
// set's option string: value is the argument after -C (null when none); a
// number when it starts with a digit (held at kDiphoneSplitMax), else
// kDiphoneSplitDefault. Parts with an index below the split have their
// signal read by tds itself.
inline constexpr int kDiphoneSplitDefault = 6;
inline constexpr int kDiphoneSplitMax = 1000;
int diphone_split_option(const char* value);

// Which files of a dictionary a module holds.
struct DiphoneFiles {
  bool segmentation = false;                // the .seg of every part
  std::function<bool(int part)> signal;     // the parts whose signal it holds
  std::string signal_name;                  // replaces every part's signal file ("" none)
};

class DiphoneDictionaries {
 public:
  // module: the module's short name; source: the origin its messages give.
  DiphoneDictionaries(SycProcess* engine, SycTask* task, std::string module, const char* source, DiphoneFiles files);
  virtual ~DiphoneDictionaries() = default;

  // The record of a descriptor (found or created), with the numbers of the
  // voice model; null after the messages when it cannot be had.
  DiphoneDicophone* Access(const char* name, RglDictNumbers* numbers);

  // Loads the files the module holds (voice: the index named by the
  // messages). false after a message, nothing kept.
  bool Load(DiphoneDicophone* d, int voice);
  // Releases what one Load took.
  void Unload(DiphoneDicophone* d);
  // Releases every load of every record.
  void UnloadAll();

 protected:
  void where(int line) const;

  // What a module holds of a dictionary beyond its parts' files: located
  // with the record (desc: its descriptor), loaded with its first load and
  // released with its last. false after a message refuses the record or
  // the load.
  virtual bool LocateExtra(DiphoneDicophone* /*d*/, const DicophonDesc& /*desc*/) { return true; }
  virtual bool LoadExtra(DiphoneDicophone* /*d*/, int /*voice*/) { return true; }
  virtual void ReleaseExtra(DiphoneDicophone* /*d*/) {}

  SycProcess* m_engine;
  SycTask* m_task;
  std::string m_module;
  const char* m_source;

 private:
  void release(DiphoneDicophone* d, int parts);

  DiphoneFiles m_files;
  std::vector<std::unique_ptr<DiphoneDicophone>> m_list;
};
