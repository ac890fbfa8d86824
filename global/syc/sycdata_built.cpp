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

// One kept table, or one being built (the engines that want it meanwhile
// wait for it instead of building it too).
struct Entry {
  BuiltKey key;
  bool building = true;
  const SycBuiltTable* table = nullptr;  // the kept table (null while building)
  std::weak_ptr<const SycBuiltTable> ref;
};

std::mutex g_mutex;
std::condition_variable g_done;  // a build ended
std::vector<Entry> g_entries;

std::vector<Entry>::iterator find_key(const BuiltKey& key) {
  return std::find_if(g_entries.begin(), g_entries.end(), [&](const Entry& e) { return e.key == key; });
}

// The last reference's release: the entry goes from the store, then the
// tables (outside the lock).
void drop(const SycBuiltTable* table) {
  if (table == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = std::find_if(g_entries.begin(), g_entries.end(), [&](const Entry& e) { return e.table == table; });
    if (it != g_entries.end()) g_entries.erase(it);
  }
  delete table;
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

SycBuiltResult SycStaticDataShareBuilt(SycProcess* engine, int segment, const SycStad* stad,
                                       const SycBuildRecipe& recipe, SycBuiltRef* ref) {
  ref->reset();
  SycStaticData* sd = kvx::stad_of(engine);
  if (sd == nullptr || !sd->modes_set || !kvx::stad_segment_ok(segment) || stad == nullptr || recipe.loader == nullptr) {
    return SycBuiltResult::kOwn;
  }
  // An engine that builds or uses saved static data keeps everything in its
  // segments; a record loaded already stays as it is.
  if (sd->segment_mode || sd->preloaded || sd->build_mode != SYC_STAD_BUILD_NONE || sd->mapping != nullptr ||
      stad->state != SYC_STAD_NOT_LOADED) {
    return SycBuiltResult::kOwn;
  }
  BuiltKey key;
  if (!file_of(stad->path, &key.file)) return SycBuiltResult::kOwn;  // the loader says why
  key.loader = recipe.loader;
  key.inputs = recipe.inputs;
  key.finish = recipe.finish;

  SycMsg(engine, SYC_LVL_TRACE, "\tChargement de\t\t%s\n", stad->path);
  std::unique_lock<std::mutex> lock(g_mutex);
  for (;;) {
    auto it = find_key(key);
    if (it == g_entries.end()) break;
    if (it->building) {
      g_done.wait(lock);
      continue;
    }
    if (SycBuiltRef kept = it->ref.lock()) {
      *ref = std::move(kept);
      return SycBuiltResult::kShared;
    }
    g_entries.erase(it);  // its last user is releasing it: build anew
    break;
  }
  const bool keep = g_entries.size() < SYC_BUILT_TABLE_LIMIT;
  if (keep) {
    Entry entry;
    entry.key = key;
    g_entries.push_back(std::move(entry));
  }
  lock.unlock();

  std::unique_ptr<SycBuiltTable> built = SycBuiltMaker::build(engine, segment, stad, recipe);
  // A file changed while it was read: its tables are this engine's alone.
  kvx::StadFileId after;
  const bool unchanged = built != nullptr && file_of(stad->path, &after) && after == key.file;

  const SycBuiltTable* table = built.get();
  SycBuiltRef shared;
  if (built != nullptr) shared = SycBuiltRef(built.release(), drop);

  lock.lock();
  auto it = keep ? find_key(key) : g_entries.end();
  SycBuiltResult result = SycBuiltResult::kFailed;
  if (shared != nullptr) {
    if (it != g_entries.end() && unchanged) {
      it->building = false;
      it->table = table;
      it->ref = shared;
      it = g_entries.end();
    }
    *ref = std::move(shared);
    result = SycBuiltResult::kShared;
  }
  if (it != g_entries.end()) g_entries.erase(it);
  g_done.notify_all();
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
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<size_t>(std::count_if(g_entries.begin(), g_entries.end(), [](const Entry& e) { return !e.building; }));
}

long SycBuiltTableUsers(const char* path) {
  kvx::StadFileId file;
  if (path == nullptr || !file_of(path, &file)) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  long users = 0;
  for (const Entry& e : g_entries) {
    if (!e.building && e.key.file == file) users += e.ref.use_count();
  }
  return users;
}
