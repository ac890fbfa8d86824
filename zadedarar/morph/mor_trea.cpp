// dmor's sentence treatment: the pre-processor's tokens joined into words
// and separators, each word analysed by the two-level morphology.
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "global/appl/except.h"
#include "global/lib_ucs/ucs_codepage.h"
#include "zadedarar/morph/mor_context.h"

namespace {

// Empties the input queue of a sentence and writes words, separators and given transcriptions as
// results. Word characters gather in m_part until LookAhead finds no mark that holds the word
// open; AnalysePart then folds the part, has it analysed and writes what comes back. Helper
// records and exceptions with a transcription of their own bypass the analysis, but the pending
// part is written before them to keep the order. Each node ends in one call of Finish or Forward.
constexpr const char* kSource = "zadedarar/morph/mor_trea";
constexpr int kPartMax = 149;   // characters of a word part
constexpr int kTokenMax = 150;  // characters of a word token
constexpr int kSepMax = 9;      // characters of a separator

using Node = MorBuffer::Node;

// A token of the input: its text in code page 437.
struct Token {
  char text[kTokenMax + 1] = "";
  bool word = false;
};

// The fields of a helper record held in a node's copy area.
class HelperView {
 public:
  // A record shorter than its header leaves m_used at 0, and field then gives null whatever is
  // asked for. The record is zeroed first, so bytes that were not received read as zero.
  explicit HelperView(const Node& node) {
    const int size = SycItemSize(node.item);
    std::memset(&m_record, 0, sizeof m_record);
    if (size >= LNG_HLP_HEADER_SIZE) {
      std::memcpy(&m_record, node.copy, static_cast<size_t>(size));
      m_used = size - LNG_HLP_HEADER_SIZE;
    }
  }
  const char* field(int f) const { return m_used > 0 ? hlp_field(m_record, f, m_used) : nullptr; }

 private:
  LngHlpRecord m_record;
  int m_used = 0;
};

bool present(const char* s) { return s != nullptr && s[0] != '\0'; }

// Copies at most max characters of text and converts them to code page 437.
void take_text(char* out, size_t out_size, const char* text, size_t max) {
  kvx::bounded_copy_n(out, out_size, text, max);
  ucs_cp1252_to_cp437(out);
}

// The NUL-terminated payload text of an item, at most max characters.
void payload_text(const SycItem& item, char* out, size_t out_size, size_t max) {
  const size_t size = static_cast<size_t>(SycItemSize(item));
  const char* payload = reinterpret_cast<const char*>(SycItemPayload(item));
  if (payload == nullptr || size == 0) {
    out[0] = '\0';
    return;
  }
  take_text(out, out_size, payload, size < max ? size : max);
}

class SentenceTreatment {
 public:
  explicit SentenceTreatment(MorContext& ctx) : m_ctx(ctx), m_buffer(ctx.buffer), m_task(ctx.task) {}

  void Run() {
    while (Node* node = m_buffer.input.pop()) Treat(node);
    // A part is still held here when the last word was marked to go on but no further word came.
    // It is analysed now, without a preference, so that it is not lost.
    if (m_part_length > 0) {
      Message(__LINE__, "*** word part left over at end of sentence\n");
      AnalysePart("");
    }
  }

 private:
  void Treat(Node* node) {
    const int16_t kind = node->item.kind;
    if (kind == SYC_GER_HLP) {
      const HelperView helper(*node);
      if (present(helper.field(HLP_WORD)) && present(helper.field(HLP_XSC))) {
        // The pending part goes out first, so that its result stands before the given
        // transcription.
        AnalysePart("");
        const char* tag = helper.field(HLP_TAG);
        PutGiven(helper.field(HLP_XSC), "", tag != nullptr ? tag : "");
        m_buffer.Finish(m_task, node);
        return;
      }
      TreatToken(node, &helper);
    } else if (kind == SYC_EXCEPT) {
      AnalysePart("");
      PutGiven(exc_item_phon(node->item), exc_item_text(node->item), exc_item_cat(node->item));
      m_buffer.Finish(m_task, node);
    } else if (kind == SYC_ALL_PRE_WORD || kind == SYC_ALL_PRE_SEPR) {
      TreatToken(node, nullptr);
    } else {
      // A pending part is not analysed here, so a word held open can continue after such an item.
      m_buffer.Forward(node);
    }
  }

  void TreatToken(Node* node, const HelperView* helper) {
    // Both settings belong to one token: a mark seen by LookAhead for an earlier word must not
    // affect this one.
    m_glue = true;
    m_ptag = "";
    if (node->item.kind == SYC_ALL_PRE_SEPR) {
      char text[kTokenMax + 1];
      payload_text(node->item, text, sizeof text, kTokenMax);
      m_sep_length = 0;
      for (const char* c = text; *c != '\0'; ++c) AddSep(*c);
      EmitSep();
      m_buffer.Finish(m_task, node);
      return;
    }
    Token token;
    if (helper == nullptr) {
      payload_text(node->item, token.text, sizeof token.text, kTokenMax);
      token.word = true;
    } else {
      const char* comment = helper->field(HLP_COMMENT);
      if (comment != nullptr && std::strcmp(comment, "+") == 0) m_ptag = "+";
      if (const char* word = helper->field(HLP_WORD); present(word)) {
        take_text(token.text, sizeof token.text, word, kTokenMax);
        token.word = true;
      } else if (const char* punct = helper->field(HLP_PUNCT); present(punct)) {
        take_text(token.text, sizeof token.text, punct, kSepMax);
      }
    }
    const size_t length = std::strlen(token.text);
    // A lone mark has done its work already, because LookAhead saw it while the token before was
    // treated. Dropping it here leaves the part untouched, so the tokens ab, _ and cd are analysed
    // as the one word abcd.
    if (token.word && length == 1 && (token.text[0] == '_' || token.text[0] == '+')) {
      m_buffer.Finish(m_task, node);
      return;
    }
    if (token.word) {
      for (const char* c = token.text; *c != '\0'; ++c) AddPartChar(*c);
    } else if (length > 0) {
      m_sep_length = 0;
      if (IsEllipsis(token.text)) {
        AddSep(',');
      } else {
        for (const char* c = token.text; *c != '\0'; ++c) AddSep(PunctuationChar(*c));
      }
      EmitSep();
    }
    const bool non_empty_helper = helper != nullptr && length > 0;
    if (token.word || non_empty_helper) {
      // This must come before the analysis, as it can hold the part back or change its preference.
      // The current node has already left the queue, so the head is the token that follows.
      LookAhead();
      if (m_glue) AnalysePart(m_ptag);
    }
    if (non_empty_helper && m_glue) {
      m_sep[0] = ' ';
      m_sep_length = 1;
    }
    m_buffer.Finish(m_task, node);
  }

  // An ellipsis is a pause, as a comma's: read as one, the three full stops
  // would be taken for a word of three phonemes.
  static bool IsEllipsis(const char* text) {
    // Three or more full stops and nothing else: both ".." and "...a" give false.
    const size_t stops = std::strspn(text, ".");
    return stops >= 3 && text[stops] == '\0';
  }

  static char PunctuationChar(char c) {
    if (c == '-' || c == '/' || c == ')') return ',';
    // As the first character this blank makes EmitSep write nothing, so a lone opening bracket
    // leaves no result.
    if (c == '(') return ' ';
    return c;
  }

  // The first character of the next word token decides whether the word
  // goes on ("_") or is preferred as a noun ("+").
  void LookAhead() {
    const Node* next = m_buffer.input.head;
    if (next == nullptr) return;
    char first[2] = "";
    if (next->item.kind == SYC_ALL_PRE_WORD) {
      payload_text(next->item, first, sizeof first, 1);
    } else if (next->item.kind == SYC_GER_HLP) {
      const HelperView helper(*next);
      const char* word = helper.field(HLP_WORD);
      // A helper with its own transcription is not searched for a mark.
      if (present(word) && !present(helper.field(HLP_XSC))) take_text(first, sizeof first, word, 1);
    }
    if (first[0] == '_') m_glue = false;
    if (first[0] == '+') m_ptag = "+";
  }

  void AddPartChar(char c) {
    m_part[m_part_length++] = c;
    m_part[m_part_length] = '\0';
    // The split comes as soon as character 149 is stored, which leaves the last byte for the NUL.
    // Starting from an empty part, a token of 150 characters is analysed as 149 without a
    // preference, and 1 stays in the part.
    if (m_part_length >= kPartMax) {
      Message(__LINE__, "*** very long input word has been split\n");
      AnalysePart("");
    }
  }

  void AddSep(char c) {
    // The tenth character first sends out the nine before it and then starts a new separator.
    if (m_sep_length >= kSepMax) {
      Message(__LINE__, "*** very long input spearator has been split\n");
      EmitSep();
      m_sep_length = 0;
    }
    m_sep[m_sep_length++] = c;
  }

  void EmitSep() {
    // The first character decides for the whole separator: blanks and control characters write
    // nothing. As the comparison is signed, characters from 128 up are negative and are held back
    // too. The length is not cleared here, so callers set it to 0 before they gather the next
    // separator.
    if (m_sep_length > 0 && static_cast<signed char>(m_sep[0]) > ' ') {
      m_buffer.PutResult(m_task, SYC_ALL_MOR_WORD, m_sep, m_sep_length);
    }
  }

  void AnalysePart(const char* preference) {
    if (m_part_length == 0) return;
    char word[kPartMax + 1];
    for (int i = 0; i < m_part_length; ++i) word[i] = static_cast<char>(dmor_fold_char(static_cast<uint8_t>(m_part[i])));
    word[m_part_length] = '\0';
    // The part is emptied before the analysis, so the next token starts afresh even when the word
    // gives no result.
    m_part_length = 0;
    m_part[0] = '\0';
    char result[MOR_RESULT_SIZE];
    const MorAnalysis analysis{m_ctx.data, m_ctx.work.get(), m_task};
    mor_analyse_word(analysis, word, result, preference, 1);
    const int n = static_cast<int>(std::strlen(result));
    // A word that cannot be analysed leaves nothing in the output, not even the blank separator,
    // which follows only a stored word.
    if (n == 0) return;
    if (m_buffer.PutResult(m_task, SYC_ALL_MOR_WORD, result, n)) m_buffer.PutResult(m_task, SYC_ALL_MOR_SEPR, " ", 1);
  }

  // A transcription given by the pre-processor or a user exception; without
  // one, the replacement text analysed with the category as preference.
  void PutGiven(const char* transcription, const char* text, const char* category) {
    char reduced[EXC_CAT_SIZE + 1];
    kvx::bounded_copy(reduced, sizeof reduced, category);
    // Only the last "$" or "+" of the category is kept, so "N$+" becomes "+"; without either the
    // category stays as it is. This concerns given transcriptions only: the replacement text is
    // analysed with the full category.
    if (const char* last = std::strpbrk(category, "$+")) {
      for (const char* c = last; *c != '\0'; ++c) {
        if (*c == '$' || *c == '+') last = c;
      }
      reduced[0] = *last;
      reduced[1] = '\0';
    }
    if (transcription[0] != '\0') {
      std::string out = transcription;
      out += ' ';
      // The transcription abc with category "$" gives "abc $ ", and without a category "abc ".
      if (reduced[0] != '\0') out.append(reduced).append(" ");
      if (out.size() > 32767) out.resize(32767);
      if (m_buffer.PutResult(m_task, SYC_ALL_MOR_WORD, out.data(), static_cast<int>(out.size()))) {
        m_buffer.PutResult(m_task, SYC_ALL_MOR_SEPR, " ", 1);
      }
      return;
    }
    if (text[0] == '\0') return;
    char converted[EXC_TEXT_SIZE + 1];
    take_text(converted, sizeof converted, text, EXC_TEXT_SIZE);
    // Both callers have analysed the pending part before, so the text starts a new word. If it is
    // long enough to be split, only the rest after the split gets the category as preference.
    for (const char* c = converted; *c != '\0'; ++c) AddPartChar(*c);
    AnalysePart(category);
  }

  void Message(int line, const char* text) {
    SycMsgWhere(m_task, kSource, line);
    SycMsg(m_task->engine, SYC_LVL_TRACE, "%s", text);
  }

  MorContext& m_ctx;
  MorBuffer& m_buffer;
  SycTask* m_task;
  char m_part[kPartMax + 1] = "";
  int m_part_length = 0;
  char m_sep[kSepMax + 1] = "";
  int m_sep_length = 0;
  bool m_glue = true;
  const char* m_ptag = "";
};

}  // namespace

// Folds one byte of code page 437 to lower case. Accented letters become a plain letter or one of
// the umlauts 129, 132 and 148, which stay distinct: capital U umlaut, 154, gives 129. Bytes not
// listed, such as digits and sharp s, pass unchanged. Folding a second time changes nothing more.
uint8_t dmor_fold_char(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 'a');
  switch (c) {
    case 128: case 135: return 's';
    case 129: case 150: case 151: case 152: case 154: case 163: return 129;
    case 130: case 137: case 144: return 'e';
    case 131: case 133: case 138: case 145: case 146: case 160: return 'a';
    case 132: case 136: case 142: return 132;
    case 134: case 143: case 147: case 149: case 155: case 162: return 'o';
    case 139: case 140: case 141: case 161: return 'i';
    case 148: case 153: return 148;
    case 164: case 165: return 'n';
    default: return c;
  }
}

void dmor_treat_sentence(MorContext& ctx) { SentenceTreatment(ctx).Run(); }
