// The loaded French analysis tables: loading the five table files of the
// table set once per engine into static data, and the addresses and counts
// each task binds at open.
#pragma once

#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"
#include "seilune/file2sp/f2s_rdm.h"

// The tables as a task sees them (addresses into static data).
struct F2sTables {
  int32_t listCount[5];           // Rule7, Rule8, Rule12, RuleAdj, RuleJour
  const uint8_t* list[5];
  int32_t initialCount;
  const uint8_t* initial;
  int32_t idiomCount;
  const uint8_t* idioms;
  int32_t wordBytes;
  const uint8_t* words;
  int32_t npBytes;
  const uint8_t* names;
  int32_t jumpCount;
  const uint8_t* jump;
  int32_t jumpNpCount;
  const uint8_t* jumpNp;
  int32_t rootCount;
  const uint8_t* roots;
  int32_t prefixCount;
  const uint8_t* prefixes;
  int32_t suffixCount;
  const uint8_t* suffixes;
  int32_t ruleCount;
  const uint8_t* rules;
  const uint8_t* letters;
  const uint8_t* phones;
  int32_t setCount;
  const uint8_t* sets;
  int32_t condSetCount;
  const uint8_t* condSets;
  int32_t secondCount;
  const uint8_t* second;
  int32_t analysisCount;
  const uint8_t* analysis;
  int32_t semFieldCount;
  const uint8_t* semFields;
  int32_t ambirlCount;
  const uint8_t* ambirl;
  int32_t disTableCount;
  const uint8_t* disTable;
};

// The record r (from 0) of a word list, as a length-prefixed string.
const uint8_t* f2s_list_word(const F2sTables& tables, int list, int r);

// Locates and loads the five files of the engine's table set and binds
// them; false after reporting.
struct F2sContext;
bool F2sLoadGlobal(F2sContext* context);

// The static-data loaders.
int file2sp_load_glofic(SycProcess* process, int segment, SycStad* reference, intptr_t context);
int file2sp_load_sen1(SycProcess* process, int segment, SycStad* reference, intptr_t globalData);
int file2sp_load_sen2(SycProcess* process, int segment, SycStad* reference, intptr_t globalData);
int file2sp_load_sen3(SycProcess* process, int segment, SycStad* reference, intptr_t globalData);
int file2sp_load_disambrules(SycProcess* process, int segment, SycStad* reference, intptr_t globalData);

// Fills the task's table references from GlobalData and the lexicon files.
bool F2sBindTables(F2sTables* tables, SycProcess* process, const int32_t* globalData, const SycStad* sen1,
                   const SycStad* sen2, const SycStad* sen3, const SycStad* ambirl);

// The user dictionary of a voice (f2s_userdic.cpp).
struct UserDicRef;
int file2sp_load_userdic(SycProcess* process, int segment, SycStad* reference, intptr_t user);
// Loads the voice's dictionary when needed and fills userDic; false after
// reporting when it cannot be loaded.
bool F2sBindUserDic(int voice, UserDicRef* userDic, SycProcess* process);
// Copies an entry's value into a zero-ended buffer (at least 16 bytes).
void UserDicValue(const uint8_t* entry, char* buffer);
