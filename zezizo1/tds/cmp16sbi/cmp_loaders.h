// Static-data loaders of the decompression descriptor and its nine side
// files (layouts in cmp_layout.h). Each is a SycStadLoader: it reads the
// text file named by the access record, checks every count against what it
// fills, stores the block and returns 1, or reports and returns 0.
//
// Files (whitespace-separated numbers):
//   descriptor   nine file names (QMLT, QNF, QRms, Huffman MLT, Huffman RMS,
//                QVec 1, QVec 2, noise, sequence), then Pa Pb Pc Pd, four
//                unused values, R W
//   sequence     "%hd" F, "%hd" E, three "%hd" header values, F x E "%hd"
//                category bytes
//   QMLT         "%hd" N, then per record "%hd" d (at most 32), d "%lf"
//                centroids (stored Q13), d - 1 "%lf" values read and dropped
//   QVec 1       "%hd" count (= N), one "%hd" per record
//   QVec 2       "%hd" count (= N), per record "%hd" dimension, "%hd" vectors
//   QRms         "%hd" count (at most 32), count "%lf" levels in dB
//   noise        "%hd" count, count "%lf" levels (stored Q15)
//   QNF          "%d" count, count "%f" values
//   Huffman MLT  "%hd" T (at most 16), per table "%hd" size s, s "%lf" code
//                lengths, s "%lf" code values
//   Huffman RMS  "%hd" T (at most 16), per table "%hd" size s, s "%f" code
//                lengths, s "%f" code values, s "%d" symbol values; entries
//                of length 0 are dropped
#pragma once

#include <cstdint>

#include "global/syc/sycdata.h"

// The descriptor, into the 4640-byte record of the segment it is given.
int tds_load_cmp_descriptor(SycProcess* engine, int segment, SycStad* stad, intptr_t user);

int tds_load_cmp_seq(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int tds_load_cmp_qmlt(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// user: the access record (SycStad*) of the loaded QMLT file, whose count
// the QVec files must repeat and whose records receive their values.
int tds_load_cmp_qvec1(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int tds_load_cmp_qvec2(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int tds_load_cmp_qrms(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int tds_load_cmp_noise(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int tds_load_cmp_qnf(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int tds_load_cmp_huffman_mlt(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
int tds_load_cmp_huffman_rms(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
