// The process-wide store of built tables (see sycdata_built.h).
#include "global/syc/sycdata_built.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "global/syc/sycdata_file_id.h"
#include "global/syc/sycdata_impl.h"
#include "global/syc/sycdata_keep.h"
#include "global/syc/sycmsg.h"

namespace {

// What tells two builds apart: the file's identity and how it is built.
struct BuiltKey {
  kvx::StadFileId file;
  SycStadLoader loader = nullptr;
  std::string inputs;
  SycBuiltFinish finish = nullptr;

  bool operator==(const BuiltKey& other) const {
    return file == other.file && loader == other.loader && inputs == other.inputs && finish == other.finish;
  }
};

bool file_of(const char* path, kvx::StadFileId* file) {
  struct stat st {};
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *file = kvx::StadFileId::of(st);
  return true;
}

// One table of the store: being built (the engines that want it meanwhile
// wait for it instead of building it too), used by engines, or kept unused
// for the next engine that asks.
struct Entry {
  BuiltKey key;
  bool building = true;
  std::unique_ptr<const SycBuiltTable> table;  // null while building
  std::weak_ptr<const SycBuiltTable> users;    // the engines' references
  // References handed out whose release has not reached the store yet: a
  // reference counted out (no engine holds it) may still be on its way.
  int pending = 0;
  size_t bytes = 0;
  uint64_t unused_since = 0;  // when its last reference came back (the store's clock); 0 while used or building
};

using Entries = std::vector<Entry>;
// Tables let go, freed once the store's lock is given back.
using Dropped = std::vector<std::unique_ptr<const SycBuiltTable>>;

// The store. Never destroyed: an engine thread may still give back tables
// while the process exits.
struct Store {
  std::mutex mutex;
  std::condition_variable done;  // a build ended
  Entries entries;
  kvx::StadKeepLimits limits = kSycBuiltKeepDefault;
  uint64_t clock = 0;  // counts last users' releases
};

Store& store() {
  static Store* const s = new Store;
  return *s;
}

Entries::iterator find_key(Store& s, const BuiltKey& key) {
  return std::find_if(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.key == key; });
}

void take(Store& s, Entries::iterator it, Dropped* dropped) {
  dropped->push_back(std::move(it->table));
  s.entries.erase(it);
}

auto unused_since(const Entry& e) { return e.unused_since; }
auto bytes_of(const Entry& e) { return e.bytes; }

// Lets go of the unused tables beyond the bound, oldest first.
void trim_unused(Store& s, Dropped* dropped) {
  kvx::stad_trim_unused(s.entries, s.limits, unused_since, bytes_of,
                        [&](Entries::iterator it) { take(s, it, dropped); });
}

// Room for one entry more (the oldest unused one goes if need be); false
// when every entry is in use.
bool make_room(Store& s, Dropped* dropped) {
  if (s.entries.size() < SYC_BUILT_TABLE_LIMIT) return true;
  kvx::StadKeepLimits fewer = s.limits;
  fewer.count = static_cast<size_t>(std::count_if(s.entries.begin(), s.entries.end(), unused_since));
  if (fewer.count == 0) return false;
  --fewer.count;
  kvx::stad_trim_unused(s.entries, fewer, unused_since, bytes_of, [&](Entries::iterator it) { take(s, it, dropped); });
  return true;
}

// Lets go of the unused tables of an earlier version of the file.
void drop_outdated(Store& s, const kvx::StadFileId& file, Dropped* dropped) {
  kvx::stad_drop_outdated(
      s.entries, file, [](const Entry& e) -> const kvx::StadFileId& { return e.key.file; }, unused_since,
      [&](Entries::iterator it) { take(s, it, dropped); });
}

void release_user(const SycBuiltTable* table);

// The deleter of a reference handed out: tells the store. Armed once the
// reference is made (a reference that cannot be made calls it at once,
// under the store's lock).
struct ReleaseUser {
  bool armed = false;
  void operator()(const SycBuiltTable* table) const {
    if (armed) release_user(table);
  }
};

// A reference to a built entry's tables for one engine more: a copy of the
// engines' reference, or a new one when none is held (its release comes
// back to the store).
SycBuiltRef hand_out(Entry& e) {
  if (SycBuiltRef ref = e.users.lock()) return ref;
  SycBuiltRef ref(e.table.get(), ReleaseUser{});
  std::get_deleter<ReleaseUser>(ref)->armed = true;
  e.users = ref;
  ++e.pending;
  e.unused_since = 0;
  return ref;
}

// A reference handed out came back (no engine holds it any more). Once
// every one has come back, the tables are unused: they stay in the store,
// and only then may the bound let them go (every engine that read them
// gave them back under the store's lock before they are freed).
void release_user(const SycBuiltTable* table) {
  Dropped dropped;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = std::find_if(s.entries.begin(), s.entries.end(), [&](const Entry& e) { return e.table.get() == table; });
  if (it == s.entries.end() || --it->pending > 0) return;
  it->unused_since = ++s.clock;
  trim_unused(s, &dropped);
}

}  // namespace

// Builds tables for SycStaticDataShareBuilt.
struct SycBuiltMaker {
  static std::unique_ptr<SycBuiltTable> build(SycProcess* engine, int segment, const SycStad* stad,
                                              const SycBuildRecipe& recipe) {
    int32_t root = 0;
    std::unique_ptr<kvx::StadRegion> space =
        kvx::stad_build_apart(engine, segment, stad, recipe.loader, recipe.user, &root);
    if (space == nullptr) return nullptr;
    if (!space->Seal()) {
      SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): cannot make the tables of %s read-only\n", kvx::kStadSource,
             __LINE__, stad->path);
      return nullptr;
    }
    auto table = std::make_unique<SycBuiltTable>(std::move(space), root);
    if (recipe.finish != nullptr) {
      table->m_extra = recipe.finish(engine, table->base(), root);
      if (table->m_extra == nullptr) return nullptr;
    }
    return table;
  }
};

SycBuiltTable::SycBuiltTable(std::unique_ptr<kvx::StadRegion> space, int32_t root)
    : m_space(std::move(space)), m_root(root) {}

SycBuiltTable::~SycBuiltTable() = default;

const uint8_t* SycBuiltTable::base() const { return m_space->start(); }

size_t SycBuiltTable::bytes() const { return m_space->HeapBytes(); }

SycBuiltResult SycStaticDataShareBuilt(SycProcess* engine, int segment, const SycStad* stad,
                                       const SycBuildRecipe& recipe, SycBuiltRef* ref) {
  ref->reset();
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || !sd->modes_set || !kvx::stad_segment_ok(segment) || stad == nullptr || recipe.loader == nullptr) {
    return SycBuiltResult::kOwn;
  }
  // An engine that builds or uses saved static data keeps everything in its
  // segments; a record loaded already stays as it is.
  if (kvx::stad_keeps_own(sd) || stad->state != SYC_STAD_NOT_LOADED) return SycBuiltResult::kOwn;
  BuiltKey key;
  if (!file_of(stad->path, &key.file)) return SycBuiltResult::kOwn;  // the loader says why
  key.loader = recipe.loader;
  key.inputs = recipe.inputs;
  key.finish = recipe.finish;

  SycMsg(engine, SYC_LVL_TRACE, "\tChargement de\t\t%s\n", stad->path);
  Dropped dropped;
  Store& s = store();
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    auto it = find_key(s, key);
    if (it == s.entries.end()) break;
    if (!it->building) {
      *ref = hand_out(*it);
      return SycBuiltResult::kShared;
    }
    s.done.wait(lock);
  }
  drop_outdated(s, key.file, &dropped);
  const bool keep = make_room(s, &dropped);
  if (keep) {
    Entry entry;
    entry.key = key;
    s.entries.push_back(std::move(entry));
  }
  lock.unlock();

  std::unique_ptr<SycBuiltTable> built = SycBuiltMaker::build(engine, segment, stad, recipe);
  // A file changed while it was read: its tables are this engine's alone.
  kvx::StadFileId after;
  const bool unchanged = built != nullptr && file_of(stad->path, &after) && after == key.file;

  lock.lock();
  auto it = keep ? find_key(s, key) : s.entries.end();
  SycBuiltResult result = SycBuiltResult::kFailed;
  if (built != nullptr) {
    if (it != s.entries.end() && unchanged) {
      it->building = false;
      it->bytes = built->bytes();
      it->table = std::move(built);
      *ref = hand_out(*it);
      it = s.entries.end();
    } else {
      *ref = SycBuiltRef(std::move(built));
    }
    result = SycBuiltResult::kShared;
  }
  if (it != s.entries.end()) s.entries.erase(it);
  s.done.notify_all();
  return result;
}

namespace {

// The tables each engine's static data keep, by name.
using KeptTables = std::vector<std::pair<std::string, SycBuiltRef>>;
std::mutex g_kept_mutex;
std::map<const SycStaticData*, KeptTables> g_kept;

}  // namespace

namespace kvx {

void stad_drop_kept(SycStaticData* sd) {
  KeptTables dropped;
  {
    std::lock_guard<std::mutex> lock(g_kept_mutex);
    auto it = g_kept.find(sd);
    if (it == g_kept.end()) return;
    dropped = std::move(it->second);
    g_kept.erase(it);
  }
  // The references go outside the lock (a last one frees its tables).
}

}  // namespace kvx

void SycStaticDataKeepBuilt(SycProcess* engine, const char* name, SycBuiltRef ref) {
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || name == nullptr) return;
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  KeptTables& tables = g_kept[sd];
  for (auto& [kept_name, kept] : tables) {
    if (kept_name == name) {
      kept.swap(ref);
      return;
    }
  }
  tables.emplace_back(name, std::move(ref));
}

const SycBuiltTable* SycStaticDataKeptBuilt(SycProcess* engine, const char* name) {
  const SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || name == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  auto it = g_kept.find(sd);
  if (it == g_kept.end()) return nullptr;
  for (const auto& [kept_name, kept] : it->second) {
    if (kept_name == name) return kept.get();
  }
  return nullptr;
}

bool SycBuiltAddFileInput(const char* path, std::string* inputs) {
  kvx::StadFileId file;
  if (path == nullptr || !file_of(path, &file)) return false;
  inputs->append(path).push_back('\0');
  inputs->append(reinterpret_cast<const char*>(&file.device), sizeof file.device);
  inputs->append(reinterpret_cast<const char*>(&file.inode), sizeof file.inode);
  inputs->append(reinterpret_cast<const char*>(&file.size), sizeof file.size);
  inputs->append(reinterpret_cast<const char*>(&file.modified.tv_sec), sizeof file.modified.tv_sec);
  inputs->append(reinterpret_cast<const char*>(&file.modified.tv_nsec), sizeof file.modified.tv_nsec);
  return true;
}

void SycStaticDataReleaseBuilt(SycProcess* engine, const SycStad* stad, SycBuiltRef* ref) {
  if (*ref == nullptr) return;
  if (stad != nullptr) SycMsg(engine, SYC_LVL_TRACE, "\tDechargement de\t\t%s\n", stad->path);
  ref->reset();
}

size_t SycBuiltTableCount() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<size_t>(std::count_if(s.entries.begin(), s.entries.end(), [](const Entry& e) { return !e.building; }));
}

size_t SycBuiltTableUnusedCount() {
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<size_t>(std::count_if(s.entries.begin(), s.entries.end(), unused_since));
}

kvx::StadKeepLimits SycBuiltKeepLimits(const kvx::StadKeepLimits& limits) {
  Dropped dropped;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  const kvx::StadKeepLimits before = s.limits;
  s.limits = limits;
  trim_unused(s, &dropped);
  return before;
}

long SycBuiltTableUsers(const char* path) {
  kvx::StadFileId file;
  if (path == nullptr || !file_of(path, &file)) return 0;
  Store& s = store();
  std::lock_guard<std::mutex> lock(s.mutex);
  long users = 0;
  for (const Entry& e : s.entries) {
    if (!e.building && e.key.file == file) users += e.users.use_count();
  }
  return users;
}
