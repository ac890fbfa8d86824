/*
 * Keeps a chained hash table inside the engine's static data, its links being offsets from the
 * segment base. A read-only open keeps the whole file as one image with a single array of records
 * pointing into it, while a writable open gives each record its own blocks through hstore_put.
 * hstore_put and hstore_delete refuse the first kind; lookups and the first/next walk treat both
 * alike. hstore_close rebuilds the file from the chains when a descriptor is still open, then
 * frees whichever form was built.
 */
#include "thamwick3/common/hstore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "base/byteio.h"
#include "global/syc/sycdata.h"

namespace {

constexpr int kSegment = SYC_STAD_EXEC;
constexpr uint32_t kMaxBuckets = 0x3FFFFFFF;

template <typename T>
T* at(SycProcess* engine, int32_t offset) {
  return static_cast<T*>(SycStaticDataAddr(engine, kSegment, offset));
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8. Lengths above 0xFFFFFFFC wrap to 0,
// which ImageWalk::next has to rule out.
uint32_t padded4(uint32_t n) { return (n + 3u) & ~3u; }

// Runs io (::read or ::write) until n bytes have moved; false on an error
// or an early end.
template <typename Io, typename Byte>
bool transfer_full(Io io, int fd, Byte* buffer, size_t n) {
  while (n > 0) {
    // One call may move fewer bytes than asked, so the loop goes on from where the last one
    // stopped.
    const ssize_t moved = io(fd, buffer, n);
    if (moved <= 0) return false;
    buffer += moved;
    n -= static_cast<size_t>(moved);
  }
  return true;
}

bool read_full(int fd, uint8_t* buffer, size_t n) { return transfer_full(::read, fd, buffer, n); }

bool write_full(int fd, const uint8_t* buffer, size_t n) { return transfer_full(::write, fd, buffer, n); }

int32_t* bucket_array(SycProcess* engine, const HashStore* h) { return at<int32_t>(engine, h->buckets); }

bool key_equals(SycProcess* engine, const HashRecord* r, const void* key, uint32_t length) {
  return r->key_length == length && (length == 0 || std::memcmp(at<uint8_t>(engine, r->key), key, length) == 0);
}

// The record of a key and the link that points to it (the bucket slot or
// the previous record's next field); 0 when absent.
int32_t find_record(SycProcess* engine, const HashStore* h, const void* key, uint32_t length, int32_t** link) {
  // slot holds the address of the offset that led to the current record, first the bucket and then
  // a next field. hstore_delete can therefore unlink a record by one write, without treating the
  // head of a chain apart. When the key is absent, *link is left as it was.
  int32_t* slot = &bucket_array(engine, h)[hstore_hash(key, length) % h->bucket_count];
  for (int32_t r = *slot; r != 0;) {
    HashRecord* record = at<HashRecord>(engine, r);
    if (key_equals(engine, record, key, length)) {
      if (link != nullptr) *link = slot;
      return r;
    }
    slot = &record->next;
    r = record->next;
  }
  return 0;
}

// The descriptor test covers a read-only open of an empty file, which has no image to go by. A
// store without file carries -2 and so stays writable.
bool read_only(const HashStore* h) { return h->image != 0 || h->descriptor == -1; }

HStoreBytes key_of(SycProcess* engine, int32_t record) {
  if (record == 0) return HStoreBytes{nullptr, 0};
  const HashRecord* r = at<HashRecord>(engine, record);
  return HStoreBytes{at<uint8_t>(engine, r->key), r->key_length};
}

// The head of the first non-empty bucket from bucket `from` on, 0 when none.
int32_t first_from(SycProcess* engine, const HashStore* h, uint32_t from) {
  // from may equal bucket_count, as when hstore_next continues after the last bucket; the loop
  // then does not run and the result is 0.
  const int32_t* buckets = bucket_array(engine, h);
  for (uint32_t b = from; b < h->bucket_count; ++b) {
    if (buckets[b] != 0) return buckets[b];
  }
  return 0;
}

// One record of a file image: the places of its key and value.
struct ImageRecord {
  size_t key = 0;
  uint32_t key_length = 0;
  size_t value = 0;
  uint32_t value_length = 0;
};

// A record file image: its records one after another, each checked against
// the image's size before it is used.
class ImageWalk {
 public:
  ImageWalk(const uint8_t* image, size_t size) : m_image(image), m_size(size) {}
  // Has to succeed before next() is called, since it moves the position past the record count.
  bool count(uint32_t* n) {
    if (m_size < 4) return false;
    *n = kvx::get_le32(m_image);
    m_at = 4;
    return true;
  }
  // The next record's key and value places in the image.
  bool next(ImageRecord* r) {
    // m_at stays within m_size once count() has succeeded, so the subtraction cannot wrap.
    if (m_size - m_at < 8) return false;
    r->key_length = kvx::get_le32(m_image + m_at);
    r->value_length = kvx::get_le32(m_image + m_at + 4);
    const size_t key_at = m_at + 8;
    // The sums are 64-bit so that large lengths cannot wrap them. For a record at 4 with key
    // length 5 and value length 3, the key is at 12, the value at 20 and the next record at 24.
    const uint64_t value_at = key_at + static_cast<uint64_t>(padded4(r->key_length));
    const uint64_t end = value_at + padded4(r->value_length);
    // The length limits are needed besides the end test: a key length of 0xFFFFFFFE would be
    // padded to 0 and pass as a tiny record.
    if (r->key_length > 0xFFFFFFF0u || r->value_length > 0xFFFFFFF0u || end > m_size) return false;
    r->key = key_at;
    r->value = static_cast<size_t>(value_at);
    m_at = static_cast<size_t>(end);
    return true;
  }

 private:
  const uint8_t* m_image;
  size_t m_size;
  size_t m_at = 0;
};

// Maps the file read-only when its address lies within offset reach of the
// segment base; the image's offset, or 0.
int32_t map_image(SycProcess* engine, int fd, size_t size) {
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return 0;
  const auto distance = static_cast<uint8_t*>(map) - SycStaticDataBase(engine, kSegment);
  // The image's last byte must be reachable too, as keys and values inside it get 32-bit offsets
  // of their own. Zero is refused because it means no image.
  if (distance <= 0 || distance > INT32_MAX - static_cast<int64_t>(size)) {
    ::munmap(map, size);
    return 0;
  }
  return static_cast<int32_t>(distance);
}

void release_image(SycProcess* engine, HashStore* h) {
  if (h->image == 0) return;
  // mapped_size alone tells a mapping from a static-data block, and each must be given back by its
  // own call.
  if (h->mapped_size > 0) {
    ::munmap(at<uint8_t>(engine, h->image), static_cast<size_t>(h->mapped_size));
  } else {
    SycStaticDataFree(engine, kSegment, h->image);
  }
  h->image = 0;
  h->mapped_size = 0;
}

// Read-only load: the whole file as the image, and one record per entry
// pointing into it.
bool load_image(SycProcess* engine, int32_t store, int fd, size_t size) {
  HashStore* h = at<HashStore>(engine, store);
  if (size > INT32_MAX / 2) return false;
  const char* in_line = SycEngineInputLine(engine);
  const bool mapping = in_line != nullptr && in_line[0] != '\0';
  // A mapping that fails or lands out of reach gives 0, and the file is then read into static data
  // instead.
  int32_t image = mapping ? map_image(engine, fd, size) : 0;
  h = at<HashStore>(engine, store);
  if (image != 0) {
    h->mapped_size = static_cast<int32_t>(size);
  } else {
    image = SycStaticDataMalloc(engine, kSegment, size);
    h = at<HashStore>(engine, store);
    if (image == 0 || ::lseek(fd, 0, SEEK_SET) != 0 || !read_full(fd, at<uint8_t>(engine, image), size)) {
      if (image != 0) SycStaticDataFree(engine, kSegment, image);
      return false;
    }
  }
  h->image = image;
  ImageWalk walk(at<uint8_t>(engine, image), size);
  // count() comes first because it rejects images under 4 bytes, which keeps size - 4 from
  // wrapping. A 20-byte file can claim at most (20 - 4) / 8 = 2 records.
  uint32_t count = 0;
  // Every record takes at least its 8 bytes of lengths.
  if (!walk.count(&count) || count > (size - 4) / 8) return false;
  if (count == 0) return true;
  const int32_t records = SycStaticDataCalloc(engine, kSegment, count, sizeof(HashRecord));
  h = at<HashStore>(engine, store);
  if (records == 0) return false;
  // Entered in the header before the records are filled in, so that free_store finds the array if
  // a later record proves bad.
  h->records = records;
  for (uint32_t i = 0; i < count; ++i) {
    ImageRecord place;
    if (!walk.next(&place)) return false;
    HashRecord* r = at<HashRecord>(engine, records) + i;
    *r = HashRecord{image + static_cast<int32_t>(place.key), place.key_length, image + static_cast<int32_t>(place.value),
                    place.value_length, 0};
    // Each record goes in at the head of its chain, so a bucket lists its records in reverse file
    // order, and of two equal keys the later one in the file is found.
    int32_t& head = bucket_array(engine, h)[hstore_hash(at<uint8_t>(engine, r->key), r->key_length) % h->bucket_count];
    r->next = head;
    head = records + static_cast<int32_t>(i * sizeof(HashRecord));
    ++h->record_count;
  }
  return true;
}

// Writable load: every record of the file put into the store.
bool load_records(SycProcess* engine, int32_t store, int fd, size_t size) {
  std::vector<uint8_t> file(size);
  if (::lseek(fd, 0, SEEK_SET) != 0 || !read_full(fd, file.data(), size)) return false;
  ImageWalk walk(file.data(), size);
  uint32_t count = 0;
  if (!walk.count(&count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    ImageRecord place;
    if (!walk.next(&place)) return false;
    // hstore_put copies the bytes, so the vector may go when this returns. A repeated key gives 1,
    // which is no failure: the first record is kept.
    if (hstore_put(engine, store, file.data() + place.key, place.key_length, file.data() + place.value,
                   place.value_length, 0) < 0) {
      return false;
    }
  }
  return true;
}

// Frees the records and blocks of a store, then the bucket array and the
// header.
void free_store(SycProcess* engine, int32_t store) {
  HashStore* h = at<HashStore>(engine, store);
  // With an image, keys and values lie inside it and the records form one array, so nothing is
  // freed per record. Otherwise each record has two blocks, and freeing the key's block frees its
  // value as well.
  if (h->image != 0) {
    release_image(engine, h);
    if (h->records != 0) SycStaticDataFree(engine, kSegment, h->records);
  } else if (h->buckets != 0) {
    const int32_t* buckets = bucket_array(engine, h);
    for (uint32_t b = 0; b < h->bucket_count; ++b) {
      for (int32_t r = buckets[b]; r != 0;) {
        const HashRecord* record = at<HashRecord>(engine, r);
        // Read before the record holding it is freed.
        const int32_t next = record->next;
        SycStaticDataFree(engine, kSegment, record->key);
        SycStaticDataFree(engine, kSegment, r);
        r = next;
      }
    }
  }
  if (h->buckets != 0) SycStaticDataFree(engine, kSegment, h->buckets);
  SycStaticDataFree(engine, kSegment, store);
}

int open_flags(int mode) {
  switch (mode) {
    case HSTORE_READ_ONLY: return O_RDONLY;
    case HSTORE_READ_WRITE: return O_RDWR;
    case HSTORE_CREATE: return O_RDWR | O_CREAT;
    case HSTORE_TRUNCATE: return O_RDWR | O_CREAT | O_TRUNC;
    default: return -1;
  }
}

}  // namespace

uint32_t hstore_hash(const void* key, uint32_t length) {
  const auto* k = static_cast<const int8_t*>(key);
  uint32_t h = length * 596579247u;
  for (uint32_t i = 0; i < length; ++i) {
    // Bytes are added sign-extended, so 0xE9 at position 0 subtracts 23. The shift goes 0, 5, 10,
    // 15, 20 and then 25 % 24 = 1; the mask keeps 31 bits after every step.
    h = (h + (static_cast<uint32_t>(static_cast<int32_t>(k[i])) << ((5 * i) % 24))) & 0x7FFFFFFFu;
  }
  return (h * 1103515243u + 12345u) & 0x7FFFFFFFu;
}

bool hstore_has_factor(uint32_t n) {
  if (n < 2) return false;
  if (n % 2 == 0 || n % 3 == 0) return true;
  // With 2 and 3 ruled out, only divisors next to a multiple of 6 remain: 5 and 7, 11 and 13, and
  // so on. For 86243 the last pair tried starts at 293, as 299 * 299 is 89401. The 64-bit product
  // cannot wrap for large n.
  for (uint32_t d = 5; static_cast<uint64_t>(d) * d <= n; d += 6) {
    if (n % d == 0 || n % (d + 2) == 0) return true;
  }
  return false;
}

int divide_out(uint32_t* n, uint32_t factor) {
  int divisions = 0;
  // Factors 0 and 1 and a zero *n are kept out, as they would divide by zero or loop without end.
  // 48 with factor 2 goes 24, 12, 6, 3 and returns 4.
  while (factor > 1 && *n != 0 && *n % factor == 0) {
    *n /= factor;
    ++divisions;
  }
  return divisions;
}

int32_t hstore_open(SycProcess* engine, const char* path, int mode, int permissions) {
  const int flags = open_flags(mode);
  if (flags < 0 || (path == nullptr && mode == HSTORE_READ_ONLY)) return 0;
  if (hstore_has_factor(HSTORE_BUCKETS) || HSTORE_BUCKETS >= kMaxBuckets) return 0;
  int fd = -2;
  if (path != nullptr) {
    fd = ::open(path, flags | O_CLOEXEC, permissions);
    if (fd < 0) return 0;
  }
  const int32_t store = SycStaticDataCalloc(engine, kSegment, 1, sizeof(HashStore));
  const int32_t buckets = store != 0 ? SycStaticDataCalloc(engine, kSegment, HSTORE_BUCKETS, sizeof(int32_t)) : 0;
  // A zero here stands for either allocation failing, so the header is freed only if it was
  // obtained.
  if (buckets == 0) {
    if (store != 0) SycStaticDataFree(engine, kSegment, store);
    if (fd >= 0) ::close(fd);
    return 0;
  }
  *at<HashStore>(engine, store) = HashStore{fd, 0, HSTORE_BUCKETS, 0, buckets, 0, 0};
  struct stat st{};
  bool ok = true;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
    const auto size = static_cast<size_t>(st.st_size);
    ok = mode == HSTORE_READ_ONLY ? load_image(engine, store, fd, size) : load_records(engine, store, fd, size);
  }
  // Neither image form needs the file any longer: the bytes have been read, or the mapping
  // outlives the descriptor.
  if (mode == HSTORE_READ_ONLY) {
    ::close(fd);
    at<HashStore>(engine, store)->descriptor = -1;
  }
  // Frees the store directly, not through hstore_close, which would write the partly loaded
  // records back over a writable file.
  if (!ok) {
    HashStore* h = at<HashStore>(engine, store);
    if (h->descriptor >= 0) ::close(h->descriptor);
    h->descriptor = -1;
    free_store(engine, store);
    return 0;
  }
  return store;
}

void hstore_close(SycProcess* engine, int32_t store) {
  HashStore* h = at<HashStore>(engine, store);
  if (h == nullptr) return;
  if (h->descriptor >= 0) {
    std::vector<uint8_t> file(4);
    kvx::put_le32(file.data(), h->record_count);
    const int32_t* buckets = bucket_array(engine, h);
    for (uint32_t b = 0; b < h->bucket_count; ++b) {
      for (int32_t r = buckets[b]; r != 0; r = at<HashRecord>(engine, r)->next) {
        const HashRecord* record = at<HashRecord>(engine, r);
        // An index, not a pointer, because the resize may move the vector. The resize also
        // zero-fills, which supplies the padding after key and value.
        const size_t start = file.size();
        file.resize(start + 8 + padded4(record->key_length) + padded4(record->value_length), 0);
        kvx::put_le32(file.data() + start, record->key_length);
        kvx::put_le32(file.data() + start + 4, record->value_length);
        if (record->key_length > 0) {
          std::memcpy(file.data() + start + 8, at<uint8_t>(engine, record->key), record->key_length);
        }
        if (record->value_length > 0) {
          std::memcpy(file.data() + start + 8 + padded4(record->key_length), at<uint8_t>(engine, record->value),
                      record->value_length);
        }
      }
    }
    // The file is emptied only now that its whole new content stands in memory.
    if (::lseek(h->descriptor, 0, SEEK_SET) == 0 && ::ftruncate(h->descriptor, 0) == 0) {
      write_full(h->descriptor, file.data(), file.size());
    }
    ::close(h->descriptor);
    h->descriptor = -1;
  }
  free_store(engine, store);
}

int hstore_put(SycProcess* engine, int32_t store, const void* key, uint32_t key_length, const void* value,
               uint32_t value_length, int replace) {
  HashStore* h = at<HashStore>(engine, store);
  if (h == nullptr || read_only(h)) return -1;
  if (const int32_t found = find_record(engine, h, key, key_length, nullptr); found != 0) {
    if (replace != 1) return 1;
    HashRecord* r = at<HashRecord>(engine, found);
    // The comparison is with the current length, not the room in the block: after a 10-byte value
    // is replaced by 4 bytes, one of 8 gets a new block.
    if (value_length > r->value_length) {
      const int32_t block = SycStaticDataMalloc(engine, kSegment, static_cast<size_t>(key_length) + value_length);
      if (block == 0) return -1;
      r = at<HashRecord>(engine, found);
      if (key_length > 0) std::memcpy(at<uint8_t>(engine, block), key, key_length);
      SycStaticDataFree(engine, kSegment, r->key);
      r->key = block;
      r->value = block + static_cast<int32_t>(key_length);
    }
    if (value_length > 0) std::memcpy(at<uint8_t>(engine, r->value), value, value_length);
    r->value_length = value_length;
    return 0;
  }
  const int32_t record = SycStaticDataCalloc(engine, kSegment, 1, sizeof(HashRecord));
  const int32_t block =
      record != 0 ? SycStaticDataMalloc(engine, kSegment, static_cast<size_t>(key_length) + value_length + 1) : 0;
  // Nothing is linked until both blocks exist, so a failure leaves the store unchanged. The extra
  // byte asked for keeps the request above zero when key and value are both empty.
  if (block == 0) {
    if (record != 0) SycStaticDataFree(engine, kSegment, record);
    return -1;
  }
  h = at<HashStore>(engine, store);
  uint8_t* bytes = at<uint8_t>(engine, block);
  if (key_length > 0) std::memcpy(bytes, key, key_length);
  if (value_length > 0) std::memcpy(bytes + key_length, value, value_length);
  int32_t& head = bucket_array(engine, h)[hstore_hash(key, key_length) % h->bucket_count];
  *at<HashRecord>(engine, record) =
      HashRecord{block, key_length, block + static_cast<int32_t>(key_length), value_length, head};
  head = record;
  ++h->record_count;
  return 0;
}

int hstore_delete(SycProcess* engine, int32_t store, const void* key, uint32_t key_length) {
  HashStore* h = at<HashStore>(engine, store);
  if (h == nullptr || read_only(h)) return -1;
  int32_t* link = nullptr;
  const int32_t found = find_record(engine, h, key, key_length, &link);
  if (found == 0) return -1;
  // The chain must be joined past the record before its block is freed, since next is read from
  // that block.
  const HashRecord* r = at<HashRecord>(engine, found);
  *link = r->next;
  SycStaticDataFree(engine, kSegment, r->key);
  SycStaticDataFree(engine, kSegment, found);
  --h->record_count;
  return 0;
}

HStoreBytes hstore_fetch(SycProcess* engine, int32_t store, const void* key, uint32_t key_length) {
  const HashStore* h = at<HashStore>(engine, store);
  const int32_t found = h != nullptr ? find_record(engine, h, key, key_length, nullptr) : 0;
  if (found == 0) return HStoreBytes{nullptr, 0};
  const HashRecord* r = at<HashRecord>(engine, found);
  // The address is that of the stored bytes, not of a copy: replacing or deleting the record, or
  // closing the store, may change or free them.
  return HStoreBytes{at<uint8_t>(engine, r->value), r->value_length};
}

bool hstore_exists(SycProcess* engine, int32_t store, const void* key, uint32_t key_length) {
  const HashStore* h = at<HashStore>(engine, store);
  return h != nullptr && find_record(engine, h, key, key_length, nullptr) != 0;
}

HStoreBytes hstore_first(SycProcess* engine, int32_t store) {
  const HashStore* h = at<HashStore>(engine, store);
  return h != nullptr ? key_of(engine, first_from(engine, h, 0)) : HStoreBytes{nullptr, 0};
}

HStoreBytes hstore_next(SycProcess* engine, int32_t store, const void* key, uint32_t key_length) {
  const HashStore* h = at<HashStore>(engine, store);
  if (h == nullptr) return HStoreBytes{nullptr, 0};
  const int32_t found = find_record(engine, h, key, key_length, nullptr);
  // An absent key moves on to the next bucket and skips whatever is left in its own chain. A
  // caller that deletes while walking should therefore ask for the next key before deleting the
  // current one.
  if (found != 0) {
    const int32_t next = at<HashRecord>(engine, found)->next;
    if (next != 0) return key_of(engine, next);
  }
  return key_of(engine, first_from(engine, h, hstore_hash(key, key_length) % h->bucket_count + 1));
}
