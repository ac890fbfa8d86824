// Loading the five table files of the French analysis into static data
// and binding them into a task's context.
#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "base/paths.h"
#include "global/appl/resource.h"
#include "seilune/file2sp/f2s_context.h"

namespace {

// Searched last by F2sLoadGlobal, after the directories from the engine switches and the RdmDir
// resource, and only once kvx::data_path has mapped it.
constexpr const char* kDefaultDir = "/usr/local/lib/synth/french/data";
constexpr int kGlobalBytes = 4 * F2S_GLOBAL_WORDS;

// A file read whole, or nothing.
struct FileBytes {
  // Tells a missing file from an empty one: both leave bytes empty, but only a file that could be
  // opened sets this, and the loaders give the two cases different messages.
  bool opened = false;
  std::vector<uint8_t> bytes;
};

// Reads in chunks of 64 KB until fread returns 0. A read error ends the loop just as the end of
// the file does, so it shows up as a file that is too short, which load_lexicon and load_records
// catch by comparing sizes.
FileBytes read_whole(const char* path) {
  FileBytes f;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return f;
  f.opened = true;
  uint8_t chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) f.bytes.insert(f.bytes.end(), chunk, chunk + n);
  std::fclose(file);
  return f;
}

// The format must take a string, an int and a string in that order: module name, line number and
// path. It is passed on as a run-time format, so a new message has to keep that order.
void loadfile_msg(SycProcess* process, const char* format, int line, const char* path) {
  SycMsg(process, SYC_LVL_INTERVENTION, format, F2S_NAME, line, path);
}

// "file2sp, loadfile, NAME %d: what".
void block_msg(SycProcess* process, const char* name, const char* what, int line) {
  // The name and the text become part of the format itself, so neither may contain a percent sign
  // of its own; the one %d takes the line number.
  std::string format = std::string("file2sp, loadfile, ") + name + " %d: " + what;
  SycMsg(process, SYC_LVL_INTERVENTION, format.c_str(), line);
}

constexpr const char* kSizeText = "incoherence de type avec le compilateur de regle \n";

// Turns the parser's error code and block index into a message. The size, initial and short_read
// cases read fields of the block entry, so for these the parser must have set g.block to a valid
// index; the header and too_long cases need no block.
void report_glofic_error(SycProcess* process, const F2sGlofic& g, const char* path) {
  const F2sBlock* block = g.block >= 0 ? &f2s_blocks[g.block] : nullptr;
  switch (g.error) {
    case F2sGloficError::header:
      loadfile_msg(process, "Module %s, loadfile.c ligne %d: probleme lecture tab_len dans le glofic %s\n", 293, path);
      break;
    case F2sGloficError::too_long:
      loadfile_msg(process, "Module %s, loadfile.c ligne %d: il est trop long, le glofic %s\n", 319, path);
      break;
    case F2sGloficError::idiom_size:
      SycMsg(process, SYC_LVL_INTERVENTION,
             "Module %s, loadfile.c ligne %d : Idiom_lexicon(sen1): incoherence de type avec le compilateur de regle \n",
             F2S_NAME, 960);
      break;
    case F2sGloficError::ambirl_size: block_msg(process, "DisambRuleType", kSizeText, 1457); break;
    case F2sGloficError::size:
      // The two jump tables have a wording of their own and are tested before size_name. A block
      // without a size_name is reported as an incomplete read, with its short_name and short_line.
      if (g.block == F2S_B_JUMP) {
        SycMsg(process, SYC_LVL_INTERVENTION, "file2sp, loadfile, %d JumpTbl (First) has incorrect length\n", 981);
      } else if (g.block == F2S_B_JUMPNP) {
        SycMsg(process, SYC_LVL_INTERVENTION, "file2sp, loadfile, %d JumpNP (First) has incorrect length\n", 1023);
      } else if (block->size_name != nullptr) {
        block_msg(process, block->size_name, kSizeText, block->size_line);
      } else {
        block_msg(process, block->short_name, "lecture incomplete\n", block->short_line);
      }
      break;
    case F2sGloficError::initial: block_msg(process, "InitialTable", kSizeText, block->size_line); break;
    case F2sGloficError::short_read:
      // Picks the most specific text there is: the first table has a fixed message, then
      // short_name is tried, then alloc_name, and a block with neither falls back to the message
      // for an unreadable header.
      if (g.block == F2S_B_INITIAL) {
        SycMsg(process, SYC_LVL_INTERVENTION,
               "file2sp, loadfile, char_idiom_lexicon %d(first in glofic) : lecture incomplete\n", 951);
      } else if (block->short_name != nullptr) {
        block_msg(process, block->short_name, "lecture incomplete\n", block->short_line);
      } else if (block->alloc_name != nullptr) {
        block_msg(process, block->alloc_name, "lecture incomplete\n", block->alloc_line);
      } else {
        loadfile_msg(process, "Module %s, loadfile.c ligne %d: probleme lecture tab_len dans le glofic %s\n", 293,
                     path);
      }
      break;
    case F2sGloficError::none: break;
  }
}

// Copies n bytes into a new block of segment 0; its offset (0 for an empty
// block), or -1 when no memory could be had.
int32_t store(SycProcess* process, const uint8_t* bytes, size_t n) {
  // An empty block takes no memory and gets offset 0, which F2sBindTables later turns into a null
  // pointer. The allocator also returns 0, but for failure, so the next lines turn that into -1 to
  // keep the two cases apart.
  if (n == 0) return 0;
  const int32_t offset = SycStaticDataMalloc(process, SYC_STAD_EXEC, n);
  if (offset == 0) return -1;
  std::memcpy(SycStaticDataAddr(process, SYC_STAD_EXEC, offset), bytes, n);
  return offset;
}

// The segment-0 address of a GlobalData offset.
const uint8_t* at(SycProcess* process, int32_t offset) {
  return static_cast<const uint8_t*>(SycStaticDataAddr(process, SYC_STAD_EXEC, offset));
}

// A lexicon file whose size GlobalData gives, checked against its jump
// table.
int load_lexicon(SycProcess* process, SycStad* reference, const int32_t* global, int which) {
  // One routine serves both lexicons: which == 3 selects the size, jump table, messages and line
  // numbers of sen3, any other value those of sen2. The sizes and the jump table come from
  // GlobalData, so the glofic must have been loaded first.
  const bool np = which == 3;
  const int32_t size = global[np ? F2S_G_NP_BYTES : F2S_G_WORD_BYTES];
  const int32_t count = global[np ? F2S_G_JUMPNP_COUNT : F2S_G_JUMP_COUNT];
  const int32_t jump = global[np ? F2S_G_JUMPNP_OFFSET : F2S_G_JUMP_OFFSET];
  const FileBytes f = read_whole(reference->path);
  if (!f.opened) {
    loadfile_msg(process, np ? "Module %s, loadfile.c ligne %d: impossible d'ouvrir le sen3 %s\n"
                             : "Module %s, loadfile.c ligne %d: impossible d'ouvrir le sen2 %s\n",
                 np ? 569 : 465, reference->path);
    return 0;
  }
  // A file shorter than the size in GlobalData is an incomplete read, while a longer one is a
  // disagreement with the table. With a size of 1000, a file of 900 bytes fails here and one of
  // 1100 bytes fails at the next test.
  if (f.bytes.size() < static_cast<size_t>(size)) {
    loadfile_msg(process, np ? "Module %s, loadfile.c ligne %d: lecture incomplete du sen3 %s\n"
                             : "Module %s, loadfile.c ligne %d: lecture incomplete du sen2 %s\n",
                 np ? 586 : 482, reference->path);
    return 0;
  }
  // The content is checked against the jump table before anything is stored, so a rejected file
  // takes no static memory. With a count of 0 the check gets a null table instead of the address
  // of offset 0.
  if (f.bytes.size() != static_cast<size_t>(size) ||
      !f2s_check_lexicon(f.bytes.data(), f.bytes.size(), count > 0 ? at(process, jump) : nullptr, count)) {
    loadfile_msg(process, np ? "Module %s, loadfile.c ligne %d: size doesnt agree with table in sen3 %s\n"
                             : "Module %s, loadfile.c ligne %d: size doesnt agree with table in sen2 %s\n",
                 np ? 633 : 529, reference->path);
    return 0;
  }
  const int32_t offset = store(process, f.bytes.data(), f.bytes.size());
  if (offset < 0) {
    loadfile_msg(process, np ? "Module %s, loadfile.c ligne %d: memoire insuffisante pour le sen3 %s\n"
                             : "Module %s, loadfile.c ligne %d: memoire insuffisante pour le sen2 %s\n",
                 np ? 577 : 473, reference->path);
    return 0;
  }
  // The handle is an offset into segment 0, not a pointer; F2sBindTables resolves it. Handle and
  // state are set only after the last failure exit, because F2sLoadGlobal accepts a file only in
  // the loaded state.
  reference->handle = offset;
  reference->state = SYC_STAD_LOADED;
  return 1;
}

// A file of fixed records whose byte count GlobalData gives.
int load_records(SycProcess* process, SycStad* reference, int32_t bytes, const char* const messages[3],
                 const int lines[3]) {
  const FileBytes f = read_whole(reference->path);
  if (!f.opened) {
    loadfile_msg(process, messages[0], lines[0], reference->path);
    return 0;
  }
  // Unlike load_lexicon, this accepts a file that is longer than expected: only the first `bytes`
  // bytes are stored and the rest is ignored.
  if (f.bytes.size() < static_cast<size_t>(bytes)) {
    loadfile_msg(process, messages[2], lines[2], reference->path);
    return 0;
  }
  const int32_t offset = store(process, f.bytes.data(), static_cast<size_t>(bytes));
  if (offset < 0) {
    loadfile_msg(process, messages[1], lines[1], reference->path);
    return 0;
  }
  reference->handle = offset;
  reference->state = SYC_STAD_LOADED;
  return 1;
}

}  // namespace

// Fills two places: the GlobalData words go into the segment passed in, the tables themselves into
// segment 0 through store. The last parameter is unused, although F2sLoadGlobal passes the context
// in it.
int file2sp_load_glofic(SycProcess* process, int segment, SycStad* reference, intptr_t) {
  const FileBytes f = read_whole(reference->path);
  if (!f.opened) {
    loadfile_msg(process, "Module %s, loadfile.c ligne %d: impossible d'ouvrir le glofic %s\n", 275, reference->path);
    return 0;
  }
  const int32_t global_offset = SycStaticDataMalloc(process, segment, kGlobalBytes);
  if (global_offset == 0) {
    SycMsg(process, SYC_LVL_INTERVENTION,
           "Module %s, loadfile.c ligne %d: memoire insuffisante pour la table GlobalData\n", F2S_NAME, 284);
    return 0;
  }
  const F2sGlofic g = f2s_parse_glofic(f.bytes.data(), f.bytes.size());
  if (g.error != F2sGloficError::none) {
    report_glofic_error(process, g, reference->path);
    return 0;
  }
  auto* global = static_cast<int32_t*>(SycStaticDataAddr(process, segment, global_offset));
  // Cleared first so that a word no block writes reads as 0, which stands for an empty table both
  // as a count and as an offset.
  std::memset(global, 0, kGlobalBytes);
  for (int b = 0; b < F2S_BLOCK_COUNT; ++b) {
    const F2sBlock& block = f2s_blocks[b];
    // A negative record size marks a block that has no table to copy from this file.
    if (block.record < 0) continue;
    const int32_t length = g.tab_len[block.tab];
    const int32_t offset = store(process, f.bytes.data() + g.at[b], static_cast<size_t>(length));
    if (offset < 0) {
      block_msg(process, block.alloc_name, "malloc impossible\n", block.alloc_line);
      return 0;
    }
    // The count is the byte length divided by the record size, so a table of 96 bytes with records
    // of 12 counts 8 entries. Blocks with a negative count_word record only their offset.
    if (block.count_word >= 0) global[block.count_word] = length / block.record;
    global[block.offset_word] = offset;
  }
  // These sizes describe the other four files, not tables in this one. The later loaders use them
  // to tell how many bytes to expect, which is why the glofic has to come first.
  global[F2S_G_IDIOM_COUNT] = g.tab_len[F2S_TAB_IDIOM_BYTES] / F2S_IDIOM_RECORD;
  global[F2S_G_WORD_BYTES] = g.tab_len[F2S_TAB_WORD_BYTES];
  global[F2S_G_NP_BYTES] = g.tab_len[F2S_TAB_NP_BYTES];
  global[F2S_G_AMBIRL_COUNT] = g.tab_len[F2S_TAB_AMBIRL_BYTES] / F2S_AMBIRL_RECORD;
  global[F2S_G_IDIOM_BYTES] = g.tab_len[F2S_TAB_IDIOM_BYTES];
  reference->handle = global_offset;
  reference->state = SYC_STAD_LOADED;
  return 1;
}

// The user argument carries the address of GlobalData. The segment argument is ignored because
// store writes to segment 0, the segment F2sLoadGlobal names for this file.
int file2sp_load_sen1(SycProcess* process, int, SycStad* reference, intptr_t user) {
  static const char* const kMessages[3] = {
      "Module %s, loadfile.c ligne %d: impossible d'ouvrir le sen1 %s\n",
      "Module %s, loadfile.c ligne %d: memoire insuffisante pour le sen1 %s\n",
      "Module %s, loadfile.c ligne %d: lecture incomplete du sen1 %s\n"};
  static const int kLines[3] = {367, 375, 386};
  const auto* global = reinterpret_cast<const int32_t*>(user);
  return load_records(process, reference, global[F2S_G_IDIOM_BYTES], kMessages, kLines);
}

int file2sp_load_sen2(SycProcess* process, int, SycStad* reference, intptr_t user) {
  return load_lexicon(process, reference, reinterpret_cast<const int32_t*>(user), 2);
}

int file2sp_load_sen3(SycProcess* process, int, SycStad* reference, intptr_t user) {
  return load_lexicon(process, reference, reinterpret_cast<const int32_t*>(user), 3);
}

int file2sp_load_disambrules(SycProcess* process, int, SycStad* reference, intptr_t user) {
  static const char* const kMessages[3] = {
      "Module %s, loadfile.c ligne %d: impossible d'ouvrir le disambrules %s\n",
      "Module %s, loadfile.c ligne %d: memoire insuffisante pour le disambrules %s\n",
      "Module %s, loadfile.c ligne %d: lecture incomplete du DisambRuleFile %s\n"};
  static const int kLines[3] = {667, 676, 686};
  const auto* global = reinterpret_cast<const int32_t*>(user);
  const int32_t count = global[F2S_G_AMBIRL_COUNT];
  // The byte count is rebuilt from the rounded-down entry count, so it covers whole records only.
  if (load_records(process, reference, count * F2S_AMBIRL_RECORD, kMessages, kLines) == 0) return 0;
  if (!f2s_check_ambirl(at(process, reference->handle), count, global[F2S_G_DISTABLE_COUNT])) {
    // load_records has already marked the file as loaded, so a failed check must take that back;
    // otherwise the state would claim a usable rule table.
    reference->state = SYC_STAD_NOT_LOADED;
    block_msg(process, "DisambTableType", kSizeText, 1467);
    return 0;
  }
  return 1;
}

const uint8_t* f2s_list_word(const F2sTables& tables, int list, int r) {
  // Record sizes in bytes of the five lists, in the order in which F2sBindTables fills them. Entry
  // 3 of list 2 starts at 3 * 16 = 48 bytes. Neither list nor r is checked against its range or
  // listCount.
  static constexpr int kRecord[5] = {12, 8, 16, 12, 12};
  return tables.list[list] + static_cast<size_t>(r) * kRecord[list];
}

bool F2sBindTables(F2sTables* t, SycProcess* process, const int32_t* g, const SycStad* sen1, const SycStad* sen2,
                   const SycStad* sen3, const SycStad* ambirl) {
  // Offset 0 means an empty table and becomes a null pointer, so a reader must look at the count
  // before following it. The pointers lead into static data that the tables struct does not own.
  auto address = [process](int32_t offset) { return offset != 0 ? at(process, offset) : nullptr; };
  for (int i = 0; i < 5; ++i) {
    // The five counts lie in consecutive words from F2S_G_RULE7_COUNT and the five offsets from
    // F2S_G_RULE7_OFFSET, so list i pairs the i-th word of each group.
    t->listCount[i] = g[F2S_G_RULE7_COUNT + i];
    t->list[i] = address(g[F2S_G_RULE7_OFFSET + i]);
  }
  t->initialCount = g[F2S_G_INITIAL_COUNT];
  t->initial = address(g[F2S_G_INITIAL_OFFSET]);
  t->idiomCount = g[F2S_G_IDIOM_COUNT];
  t->idioms = address(sen1->handle);
  t->wordBytes = g[F2S_G_WORD_BYTES];
  t->words = address(sen2->handle);
  t->npBytes = g[F2S_G_NP_BYTES];
  t->names = address(sen3->handle);
  t->jumpCount = g[F2S_G_JUMP_COUNT];
  t->jump = address(g[F2S_G_JUMP_OFFSET]);
  t->jumpNpCount = g[F2S_G_JUMPNP_COUNT];
  t->jumpNp = address(g[F2S_G_JUMPNP_OFFSET]);
  t->rootCount = g[F2S_G_ROOT_COUNT];
  // For this table and several below, the offset word directly follows the count word, hence the +
  // 1. Changing the layout of GlobalData means changing these pairs too.
  t->roots = address(g[F2S_G_ROOT_COUNT + 1]);
  t->prefixCount = g[F2S_G_PREFIX_COUNT];
  t->prefixes = address(g[F2S_G_PREFIX_COUNT + 1]);
  t->suffixCount = g[F2S_G_SUFFIX_COUNT];
  t->suffixes = address(g[F2S_G_SUFFIX_COUNT + 1]);
  t->ruleCount = g[F2S_G_RULE_COUNT];
  t->rules = address(g[F2S_G_RULE_COUNT + 1]);
  t->letters = address(g[F2S_G_LETTERS_OFFSET]);
  t->phones = address(g[F2S_G_PHONES_OFFSET]);
  t->setCount = g[F2S_G_SETS_COUNT];
  t->sets = address(g[F2S_G_SETS_OFFSET]);
  t->condSetCount = g[F2S_G_CONDSET_COUNT];
  t->condSets = address(g[F2S_G_CONDSET_OFFSET]);
  t->secondCount = g[F2S_G_SECOND_COUNT];
  t->second = address(g[F2S_G_SECOND_COUNT + 1]);
  t->analysisCount = g[F2S_G_ANALYSIS_COUNT];
  t->analysis = address(g[F2S_G_ANALYSIS_COUNT + 1]);
  t->semFieldCount = g[F2S_G_SEMFIELD_COUNT];
  t->semFields = address(g[F2S_G_SEMFIELD_COUNT + 1]);
  t->ambirlCount = g[F2S_G_AMBIRL_COUNT];
  t->ambirl = address(ambirl->handle);
  t->disTableCount = g[F2S_G_DISTABLE_COUNT];
  t->disTable = address(g[F2S_G_DISTABLE_OFFSET]);
  return true;
}

namespace {

struct TableFile {
  const char* base;
  const char* title;
  const char* failure;
  SycStadLoader loader;
};

// The order matters: the glofic must be entry 0 because the others need its sizes, and entries 1
// to 4 are handed to F2sBindTables by position. Entry 0 has no failure text, since F2sLoadGlobal
// writes that message itself.
constexpr TableFile kFiles[5] = {
    {"glofic.rdm", "\tglofic\t\t\t", nullptr, file2sp_load_glofic},
    {"sen1.rdm", "\tsen1\t\t\t", "Module %s, loadfile : impossible de lire le sen1 %s\n", file2sp_load_sen1},
    {"sen2.rdm", "\tsen2\t\t\t", "Module %s, loadfile : impossible de lire le sen2 %s\n", file2sp_load_sen2},
    {"sen3.rdm", "\tsen3\t\t\t", "Module %s, loadfile : impossible de lire le sen3 %s\n", file2sp_load_sen3},
    {"ambirl.rdm", "\tdisambrule\t\t", "Module %s, loadfile : impossible de lire le disambrules %s\n",
     file2sp_load_disambrules},
};

}  // namespace

bool F2sLoadGlobal(F2sContext* context) {
  SycProcess* process = context->task->engine;
  SycMsg(process, SYC_LVL_TRACE, "Module %s, Acces et chargements globaux :\n", F2S_NAME);
  const char* rsrc = rsrc_get(process, nullptr, "Syc", "File2sp", "RdmDir", nullptr);
  const std::string rdm_dir = rsrc != nullptr ? rsrc : "";
  const std::string fallback = kvx::data_path(kDefaultDir);
  const SycEngineSwitches* switches = SycEngineSwitchesOf(process);
  // One letter is chosen for the five files, so the tables of one load belong to the same set:
  // with 'a' the names are aglofic.rdm, asen1.rdm and so on, with 'n' nglofic.rdm, nsen1.rdm.
  const char prefix = f2s_full_typography(process) ? 'a' : 'n';
  const int32_t* global = nullptr;
  SycStad* found[5] = {};
  for (int i = 0; i < 5; ++i) {
    SycMsg(process, SYC_LVL_TRACE, "%s", kFiles[i].title);
    const std::string name = std::string(1, prefix) + kFiles[i].base;
    const int segment = i == 0 ? SYC_STAD_INIT : SYC_STAD_EXEC;
    // The list holds bare pointers into the switches, rdm_dir and fallback, which outlive the call
    // below; the null pointer pushed last ends it. Empty entries are left out.
    std::vector<const char*> dirs;
    for (const char* d : switches->rdm_dirs) {
      if (d[0] != '\0') dirs.push_back(d);
    }
    if (!rdm_dir.empty()) dirs.push_back(rdm_dir.c_str());
    dirs.push_back(fallback.c_str());
    dirs.push_back(nullptr);
    SycStad* stad = SycGetStadList(process, segment, SYC_STAD_LOAD_FOUND, name.c_str(), dirs.data());
    if (stad == nullptr) {
      SycMsg(process, SYC_LVL_INTERVENTION,
             "Module %s, loadfile : impossible de localiser le fichier de donnees %s\n", F2S_NAME, name.c_str());
      if (i > 0) SycMsg(process, SYC_LVL_INTERVENTION, kFiles[i].failure, F2S_NAME, name.c_str());
      return false;
    }
    SycMsg(process, SYC_LVL_TRACE, "%s\n", stad->path);
    const intptr_t user = i == 0 ? reinterpret_cast<intptr_t>(context) : reinterpret_cast<intptr_t>(global);
    // Both the return value and the state are tested, so a loader has to report success and also
    // leave the file marked as loaded.
    if (SycLoadStad(kFiles[i].loader, process, segment, stad, user) == 0 || stad->state != SYC_STAD_LOADED) {
      if (i == 0) {
        SycMsg(process, SYC_LVL_INTERVENTION, "Module %s, loadfile : impossible de lire le glofic %s\n", F2S_NAME,
               stad->path);
      } else {
        SycMsg(process, SYC_LVL_INTERVENTION, kFiles[i].failure, F2S_NAME, stad->path);
      }
      return false;
    }
    found[i] = stad;
    // Set in the first round and used as the user argument in the four later ones and in the final
    // binding.
    if (i == 0) global = static_cast<const int32_t*>(SycStaticDataAddr(process, SYC_STAD_INIT, stad->handle));
    if (global == nullptr) return false;
  }
  return F2sBindTables(&context->tables, process, global, found[1], found[2], found[3], found[4]);
}
