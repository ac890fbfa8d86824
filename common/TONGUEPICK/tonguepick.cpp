// Language recognition.
#include "common/TONGUEPICK/tonguepick.h"

#include <cstring>

#include "common/TONGUEPICK/idiomscan.h"

namespace {

bool admitted(int language, unsigned long candidates) {
  // The range test comes first because it guards both the shift and the callers' use of the
  // language as an index into the scores.
  return language >= 0 && language < kMailLanguageRows && ((candidates >> language) & 1UL) != 0;
}

}  // namespace

// A word found in several lexicons counts for each of their languages, while scores[0] grows only
// when no admitted lexicon has it.
void CTonguepick::tonguepick_word(unsigned char* word, lexList* lexicons, int scores[9], unsigned long candidates) {
  CTools tools;
  bool found = false;
  for (lexList* node = lexicons; node != nullptr; node = node->next) {
    if (!admitted(node->language, candidates)) continue;
    if (tools.search_word(word, node->words) != 0) {
      ++scores[node->language];
      found = true;
    }
  }
  if (!found) ++scores[0];
}

void CTonguepick::sort_lang(const int scores[9], int ranking[9]) {
  for (int i = 0; i < kMailLanguageRows; ++i) ranking[i] = i;
  // Starts at 1 so that the unknown-word count never competes with the languages.
  for (int i = 1; i < kMailLanguageRows; ++i) {
    for (int j = i + 1; j < kMailLanguageRows; ++j) {
      if (scores[ranking[j]] > scores[ranking[i]]) {
        const int t = ranking[i];
        ranking[i] = ranking[j];
        ranking[j] = t;
      }
    }
  }
}

int CTonguepick::StreamTonguepick(lexList* lexicons, std::istream& in, unsigned long candidates) {
  int scores[kMailLanguageRows] = {};
  int ranking[kMailLanguageRows] = {};
  MailNullStream discard;
  langdFlexLexer scanner(in, discard);
  CTools tools;
  bool more = true;
  try {
    while (more && scanner.yylex() == kLangWord) {
      char word[kWordMax + 1];
      tools.StrLowNCpy(word, scanner.YYText(), kWordMax);
      word[kWordMax] = '\0';
      const size_t len = std::strlen(word);
      if (len > 0 && (word[len - 1] == ',' || word[len - 1] == '.')) word[len - 1] = '\0';
      tonguepick_word(reinterpret_cast<unsigned char*>(word), lexicons, scores, candidates);
      sort_lang(scores, ranking);
      const int best = scores[ranking[1]];
      const int second = scores[ranking[2]];
      const int lead = best - second;
      // Reading stops once the leader is clear. With no runner-up that takes a lead of 16;
      // otherwise the lead must be at least 11 times the second score: 23 against 2 gives 21 / 2 =
      // 10 and goes on, 24 against 2 gives 11 and stops. Testing second for zero first also avoids
      // a division by zero.
      more = second == 0 ? lead <= 15 : lead / second <= 10;
    }
  } catch (const MailScanError&) {
    // the scanner could not go on: rank what was read
  }
  // Ranks again because the loop may have ended before any word was scored, with ranking still all
  // zeros.
  sort_lang(scores, ranking);
  // A tie for first place gives 0, which also covers a text where no word was recognised.
  return scores[ranking[1]] == scores[ranking[2]] ? 0 : ranking[1];
}
