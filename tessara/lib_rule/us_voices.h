// Voices of the unit-selection modules (pro2pro, selection, hnm): one slot
// per voice of the engine's voice table, voice-data records shared by the
// voices that name the same unit-dictionary descriptor, the files a voice
// loads at open and while it is current, and the fallback chain of a voice
// switch (current voice, channel's standard voice, engine's default voice).
//
// Files are static data with user counts: each slot takes its own uses and
// gives back exactly those it took (the uses of the load at open at close,
// those of a selection when the voice stops being current), so data are
// freed when the last slot of the last task lets them go. A module adds the
// files of its own (access data, costs, segmentation, signal) by deriving
// and overriding locate_files, load_files and unload_files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "global/appl/dicophon.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/app/rule_records.h"

inline constexpr const char* US_DEFAULT_DESC_DIR = "/usr/local/lib/synth/davedir";
inline constexpr const char* US_DEFAULT_DESCRIPTOR = "dicophon.dsc";

// One located unit-dictionary descriptor and the files found beside it.
struct UsVoiceData {
  std::string path;       // the located descriptor
  std::string directory;  // its folder (the path up to its last "/")
  DicophonDesc desc{};    // copied: the descriptor itself lives in the initialisation statics
  SycStad* phones = nullptr;
  // Files of the modules that read them (none for pro2pro).
  SycStad* access = nullptr;      // .axm (unit types 0 and 2) or .acc (type 3)
  SycStad* crypto = nullptr;      // crypto-polyphone list (type 2)
  SycStad* cost_left = nullptr;   // .cat and its ".right" slot (type 3)
  SycStad* cost_right = nullptr;
  std::vector<SycStad*> segmentation;  // per audio part
  std::vector<SycStad*> signal;        // coded signal per audio part (hnm)
  SycStad* table = nullptr;            // dequantisation table (hnm)

  int unit_type() const { return desc.unit_type; }
  // Audio parts named by the descriptor (0 to 5).
  int parts() const;
};

// One voice of the voice table as the channel uses it.
struct UsVoiceSlot {
  int32_t declared = 0;          // the open's use code: 0 unused, 1 standard, 3 loaded when selected
  UsVoiceData* data = nullptr;   // none for a voice the channel does not use
  SycStad* rules = nullptr;      // the located concatenation-rule file
  struct Uses {
    bool phones = false;
    bool files = false;
    bool rules = false;
    bool any() const { return phones || files || rules; }
  };
  Uses at_open;   // taken by the load at open (not for voices declared 3)
  Uses current;   // taken while the voice is current
};

class UsVoices {
 public:
  // module_text: the module's descriptor text (its short name prefixes the
  // messages); source: the origin of the messages that name one.
  UsVoices(SycTask* task, const char* module_text, const char* source);
  virtual ~UsVoices() = default;
  UsVoices(const UsVoices&) = delete;
  UsVoices& operator=(const UsVoices&) = delete;

  // The open's voice steps: one slot per voice of the table, then for every
  // declared voice its record and rule file located and, unless declared 3,
  // its data loaded. False after the open's messages. s_dir: the -S folder
  // ("" none).
  bool open(const int32_t* declared, const std::string& s_dir);
  // Releases every use of every slot (the current voice first).
  void close();

  int count() const { return static_cast<int>(m_slots.size()); }
  UsVoiceSlot* slot(int voice);
  const UsVoiceSlot* slot(int voice) const;
  bool declared(int voice) const;
  // The channel's standard voice: the voice declared 1 (the last of them),
  // else the engine's default voice.
  int standard() const { return m_standard; }

  // The loads of a voice selection (at_open: of the open). 1, or 0 after a
  // message (what was taken is given back).
  int load(int voice, bool at_open);
  // Gives back the uses of the voice's selection; with final set also those
  // of its open. 1, or 0 for a voice outside the table or without a record.
  int unload(int voice, bool final);

  // Voice switch with the fallback chain. The result: 1 when the voice
  // asked for (or one equal to the current one) is current, 0 when the
  // module lost its voice or fell back to a voice the channel does not use;
  // `changed` when another voice became current and active (the module then
  // takes its data and announces it).
  struct Selection {
    int result = 0;
    bool changed = false;
  };
  Selection select(int voice);
  int current() const { return m_current; }
  // The current voice is declared for this channel (the module works on
  // its items; otherwise they pass through).
  bool active() const { return m_active; }

  // Loaded data of a voice, null when not loaded. The phone table is that
  // of the voice's rule file once it is loaded (the dictionary's phones and
  // the file's external phones), else the dictionary's.
  const DicophonPhones* phones(int voice) const;
  const RuleBase* rules(int voice) const;

  SycProcess* engine() const { return m_engine; }
  SycTask* task() const { return m_task; }
  const char* short_name() const { return m_short_name.c_str(); }

 protected:
  // Locates the module's own files of a new record (in the descriptor's
  // folder); false after a message.
  virtual bool locate_files(UsVoiceData&) { return true; }
  // Loads (takes one use of) the module's own files of a slot; false after
  // a message, having given back what it took.
  virtual bool load_files(int /*voice*/, UsVoiceSlot&) { return true; }
  // Gives back one use of each of the module's own files (release: data
  // that no use is left on are freed).
  virtual void unload_files(UsVoiceSlot&, bool /*release*/) {}

  // Locates a file in the descriptor's folder (access 2) or as named
  // (access 3): the trace `found` ("%s" the path) or the level-4 `lost`
  // ("%s" the name, then the descriptor). Null when not found.
  SycStad* locate(const UsVoiceData& d, const std::string& name, int access, const char* found, const char* lost);

 private:
  UsVoiceData* find_voice_data(const char* descriptor, const std::string& s_dir);
  SycStad* locate_rules(int voice, const UsVoiceData& d, const std::string& s_dir);
  bool take(int voice, UsVoiceSlot& s, UsVoiceSlot::Uses* uses, bool files);
  void give_back(UsVoiceSlot& s, UsVoiceSlot::Uses* uses, bool release);
  bool try_voice(int voice, const char* kept, const char* lost, int level);
  int fallback(int previous);

  SycProcess* m_engine;
  SycTask* m_task;
  std::string m_short_name;
  const char* m_source;
  std::vector<UsVoiceSlot> m_slots;
  std::vector<std::unique_ptr<UsVoiceData>> m_records;  // in creation order
  int m_standard = -1;
  int m_current = -1;
  bool m_active = false;
};

// The folder of the options -S / -s of a module's argument vector ("" when
// not given); other options are ignored.
std::string us_option_dir(SycProcess* engine, int argc, char** argv);

// Items a module announces (its voice, its unit kind) at a moment when its
// output line may not be open yet (at open, an OUT channel without modules
// is opened with the pipeline): they wait for the module's next step.
class UsAnnouncer {
 public:
  // Writes the items now when the task's output is open, else keeps them.
  void put(SycTask* task, std::initializer_list<SycItem> items);
  // Writes what waits; called at the top of each step.
  void flush(SycTask* task);
  void clear() { m_waiting.clear(); }

 private:
  std::vector<SycItem> m_waiting;
};
