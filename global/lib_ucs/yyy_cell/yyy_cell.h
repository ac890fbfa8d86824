// The helper-cell unit: helper records (hlp_record.h) packed from cell
// lists, unpacked into them, built from strings, merged for the
// unit-selection front end; and owned copies of items.
//
// Cells use the keys of hlp_keys.h. A cell list packs into a record in key
// order: the eight string keys fill the string fields, Lng_HLP_proso,
// Lng_HLP_ucase and Lng_HLP_uctag the number fields; Lng_HLP_text and
// Lng_HLP_pause belong to the senders and are skipped; any other key is
// reported and skipped.
#pragma once

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "global/libtarch/cell.h"
#include "global/syc/sykimpl.h"

// Packs the cell list c into record and fills *item (kind, length = used
// data + 20, value = the record, not owned). Returns the data bytes used.
// When the strings do not fit the data area the record is eliminated (a
// level-2 message) and *item is left untouched.
int yyy_hlp_pack(SycTask* task, SycItem* item, LngHlpRecord* record, cell* c, int kind);

// Packs c into a local record and writes it with SycPut; nothing is
// written when the record was eliminated or kind is 0. The result of
// SycPut, or 0 when nothing was written.
int yyy_hlp_put(SycTask* task, cell* c, int kind);

// Reads the payload of the task's current item (at most a record) with
// SycRead and sets its fields in c. Offsets at or beyond the bytes read
// and strings without their NUL are skipped; numbers that are 0 are not
// set. The bytes read, or the negative result of SycRead.
int yyy_hlp_read(SycTask* task, SycItem* item, cell* c);

// The same from a whole record in memory.
void yyy_hlp_unpack(cell* c, const LngHlpRecord* record);

// Writes record index of an array of records from strings (null or empty
// ones are skipped) and numbers, in field order. A string that no longer
// fits gets an empty string as its value. Returns the item length.
int yyy_hlp_build(LngHlpRecord* records, int index, const char* word, const char* synchro, const char* punct,
                  const char* eos, const char* tag, const char* xsc, const char* bracket, const char* comment,
                  int proso, int ucase, int uctag);

// Merges or re-splits neighbouring SYC_YYY_HLP items of an array of item
// headers (the unit-selection front end's transcription and prosody
// joins); returns the new count. Items that a merge or re-split replaces
// are released when they own their payload.
int yyy_hlp_merge(SycTask* task, SycItem* items, int count);

// A new item of the same kind whose payload is an owned copy of the item's
// payload; an item without payload is returned as it is; a SYC_NULL item
// when no memory could be had.
SycItem yyy_item_copy(SycTask* task, const SycItem* item);
