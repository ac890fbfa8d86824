// The tagging of a sentence's tokens: punctuation shapes, symbol words,
// lexicon lists and the guessed tags of unknown words with the state the
// guessing carries from word to word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arnello/etichettatore/ieti_tagging.h"
#include "tests/arnello/etichettatore/lexicon_engine.h"

namespace {

// A token as the sentence gives it: "p:" marks punctuation, "t=TAG:" a
// token that already holds a tag; anything else is a word.
IetiToken token(const std::string& text) {
  if (text.rfind("p:", 0) == 0) return {text.substr(2), std::nullopt, 'p'};
  if (text.rfind("t=", 0) == 0) {
    const size_t colon = text.find(':');
    return {text.substr(colon + 1), text.substr(2, colon - 2), 'n'};
  }
  return {text, std::nullopt, 'y'};
}

struct Case {
  const char* name;
  std::vector<std::string> tokens;
  std::vector<std::string> tags;  // "" for a token left without a tag
  const char* message;            // a message the tagging must give, or null
};

TEST(IetiTagging, Sentences) {
  const Case cases[] = {
      {"punctuation runs", {"p:...", "p:?!", "p:,,", "p:((", "p:\xab", "p::-", "p:--", "p:''", "p:``", "p:"},
       {":", ".", ":", ":", "", ":", ":", "''", "``", ":"}, nullptr},
      {"one-character punctuation", {"p:(", "p:]", "p:\"", "p:'", "p:`", "p:,", "p:-", "p:!", "p:;", "p:?"},
       {"(", ")", "\"", "''", "``", ",", ":", ".", ".", "?"}, nullptr},
      {"an unknown shape is a word", {"p:a+b", "p:%"}, {"CW", ""}, "\"a+b\" punctuation treated as a word by tagger\n"},
      {"symbols are not looked up", {"@", "$", "#", "&", "*", "=", "<", "\\"},
       {"@%", "$$", "##", "&&", "**", "==", "@%", "@%"}, nullptr},
      {"lexicon words", {"\xe8", "uno", "vuoto"}, {"FW", "A", "CW"}, nullptr},
      {"-ino after a word in e", {"bere", "parlino"}, {"CW", "CV"}, nullptr},
      {"-ino at the start", {"parlino"}, {"CW"}, nullptr},
      {"-ino after FR", {"fr", "parlino"}, {"FR", "CV"}, nullptr},
      {"-ano after S and C", {"xs", "cantano", "xc", "cantano"}, {"XS", "CN", "XC", "CW"}, nullptr},
      {"o keeps -ono off", {"piccolo", "suono"}, {"CW", "CW"}, nullptr},
      {"-ero after o", {"piccolo", "numero"}, {"CW", "CN"}, nullptr},
      {"a user tag keeps the state", {"bere", "t=USR:piccolo", "parlino"}, {"CW", "USR", "CV"}, nullptr},
      {"punctuation keeps the state", {"bere", "p:,", "parlino"}, {"CW", ",", "CV"}, nullptr},
      {"-ino after \xe0", {"citt\xe0", "dormino"}, {"CW", "CV"}, nullptr},
  };
  ieti_test::LexiconEngine engine;
  const SycStad* lexicon =
      engine.load_text("xs : (XS)\nxc : (XC)\nfr : (FR)\n\xe8 : (FW)\nuno : (A)\n@ : (LEX)\nvuoto : ()\n");
  ASSERT_NE(lexicon, nullptr) << engine.messages();
  for (const Case& c : cases) {
    std::vector<IetiToken> tokens;
    for (const std::string& text : c.tokens) tokens.push_back(token(text));
    ieti_punct_tags(engine.get(), tokens);
    ieti_guess_tags(engine.get(), ieti_lexicon_of(engine.get(), lexicon), tokens);
    ASSERT_EQ(tokens.size(), c.tags.size()) << c.name;
    for (size_t i = 0; i < tokens.size(); ++i) {
      EXPECT_EQ(tokens[i].tag.value_or(""), c.tags[i]) << c.name << ": " << c.tokens[i];
    }
    if (c.message != nullptr) {
      EXPECT_TRUE(engine.said(c.message)) << c.name << "\n" << engine.messages();
    }
  }
}

}  // namespace
