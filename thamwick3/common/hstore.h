// The offset hash store of the English lexicon's keyed-store form: a
// key/value store whose structures all live in the engine's static data
// (segment 0) and refer to one another by offsets from the segment's base,
// so that it survives being saved with the static data and mapped again.
// It loads from and writes back to a record file.
//
// Record file (little-endian 32-bit integers): the record count; for each
// record its key length, its value length, the key bytes, zero bytes up to a
// multiple of 4, the value bytes, zero bytes up to a multiple of 4.
//
// Stores and records are static-data offsets; every operation takes the
// engine for the segment's base. Keys are compared by length and bytes (a
// key given with its NUL counts it in its length).
#pragma once

#include <cstdint>

#include "global/syc/sykimpl.h"

// Header of a store (28 bytes in static data).
struct HashStore {
  int32_t descriptor;     // open file; -1 after a read-only load; -2 without file
  int32_t mapped_size;    // size of the mapped file image, 0 when not mapped
  uint32_t bucket_count;  // 86243
  uint32_t record_count;
  int32_t buckets;        // offset of bucket_count chain heads (0: empty bucket)
  int32_t image;          // offset of the read-only file image, 0 when none
  int32_t records;        // offset of the records built for that image, 0 when none
};
static_assert(sizeof(HashStore) == 28, "HashStore keeps its static-data layout");

// One record (20 bytes). In a writable store each record is its own block
// and its key and value lie together in one block (value right after key).
struct HashRecord {
  int32_t key;            // offset
  uint32_t key_length;
  int32_t value;          // offset
  uint32_t value_length;
  int32_t next;           // next record of the chain, 0 at the end
};
static_assert(sizeof(HashRecord) == 20, "HashRecord keeps its static-data layout");

inline constexpr uint32_t HSTORE_BUCKETS = 86243;

// Open modes.
enum : int {
  HSTORE_READ_ONLY = 0,
  HSTORE_READ_WRITE = 1,
  HSTORE_CREATE = 2,    // read-write, created when missing
  HSTORE_TRUNCATE = 3,  // read-write, created or emptied
};

// A pair of address and length; {null, 0} for none.
struct HStoreBytes {
  const uint8_t* data;
  uint32_t length;
};

// The store's offset, or 0 on failure (a null path in mode 0, an unknown
// mode, a file that cannot be opened or does not hold a valid record file).
// A null path in the other modes gives a store without file. In mode 0 the
// file is mapped read-only when the engine was given its -i option, else
// read into static data; the file is closed. The other modes keep it open.
int32_t hstore_open(SycProcess* engine, const char* path, int mode, int permissions);
// Writes a store that has a file back (unless it is read-only), closes the
// file and frees everything.
void hstore_close(SycProcess* engine, int32_t store);
// 0 stored, 1 when the key exists and replace is not 1 (nothing changed),
// -1 for a read-only store or when static memory runs out.
int hstore_put(SycProcess* engine, int32_t store, const void* key, uint32_t key_length, const void* value,
               uint32_t value_length, int replace);
// 0 removed, -1 when absent or the store is read-only.
int hstore_delete(SycProcess* engine, int32_t store, const void* key, uint32_t key_length);
HStoreBytes hstore_fetch(SycProcess* engine, int32_t store, const void* key, uint32_t key_length);
bool hstore_exists(SycProcess* engine, int32_t store, const void* key, uint32_t key_length);
// The key of the first record in bucket order, and of the record after a
// given key (the head of the next non-empty bucket when the key is last of
// its chain or absent).
HStoreBytes hstore_first(SycProcess* engine, int32_t store);
HStoreBytes hstore_next(SycProcess* engine, int32_t store, const void* key, uint32_t key_length);

// The hash of a key (kept exactly: stored files rely on it).
uint32_t hstore_hash(const void* key, uint32_t length);
// True when n has a factor (false below 2).
bool hstore_has_factor(uint32_t n);
// Divides *n by factor as long as it divides; the number of divisions.
int divide_out(uint32_t* n, uint32_t factor);
