// Loaders of the files a unit-dictionary descriptor names.
//
// Each is a SycStadLoader: called through SycLoadStad with the access record
// of the file, it either brings the file's bytes into static data (state
// SYC_STAD_LOADED, handle = the block's offset) or, for large files of an
// engine that reads on demand (engine->on_demand), keeps the file open
// (state SYC_STAD_TEXT_OPEN; the stream is SycStadStream(engine, stad) and
// is closed when the record is released). 1 on success, 0 after a report.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sycdata.h"

// Crypto-polyphone records: 68 bytes with the phone list from byte 4, or
// 132 bytes with the phone list from byte 66; a phone list is a run of
// 16-bit phone numbers ended by a negative value or the end of the record.
inline constexpr int DICOPHON_CRY_RECORD = 68;
inline constexpr int DICOPHON_CRY_RECORD_LONG = 132;
inline constexpr int DICOPHON_CRY_MAX_RECORDS = 32768;  // refused from this count on

// Segmentation records.
inline constexpr int DICOPHON_SEG_RECORD = 2112;
inline constexpr int DICOPHON_SEG12_RECORD = 12;

// The whole-file loaders below (.seg, .sgm, .ana, .hnm, .tab) store the
// bytes they keep behind an 8-byte header: u32 byte count, u32 0. The
// handle is the header's offset; dicophon_data gives the bytes and their
// count, so that readers can check every offset they take from a file.
inline constexpr int DICOPHON_DATA_HEADER = 8;
inline constexpr size_t DICOPHON_MAX_DATA_BYTES = 0x7FFFFFF0;

// Files of at least this size stay open in an engine that reads on demand.
inline constexpr long DICOPHON_ON_DEMAND_SIZE = 3000000;

// `.cry`: the records plus an index block (i32 offset of the records block,
// i32 record count, then the record numbers ordered by the length of their
// phone list, file order among equal lengths); the handle is the index
// block's offset. user: DICOPHON_CRY_RECORD_LONG selects 132-byte records,
// any other value 68-byte records.
int dicophon_load_cry(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// `.seg`: with a nonzero user value whole 2112-byte records, else all bytes.
int dicophon_load_seg(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// `.seg` of 12-byte records.
int dicophon_load_seg12(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// `.sgm`, all bytes.
int dicophon_load_sgm(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// `.ana` and `.hnm`, all bytes; always kept open in an engine reading on demand.
int dicophon_load_ana(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int dicophon_load_hnm(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// `.tab`, all bytes; never kept open.
int dicophon_load_tab(SycProcess* engine, int segment, SycStad* stad, intptr_t user);

// The bytes a whole-file loader kept for a loaded record and their count;
// null (size 0) unless the record is loaded.
const uint8_t* dicophon_data(SycProcess* engine, int segment, const SycStad* stad, int64_t* size);
