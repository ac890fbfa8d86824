// The steps that tag one English sentence, in the order the tagger runs
// them: punctuation and symbols, lexicon tags, guesses for unknown words,
// lexical rules, contextual rules, the cut to the first tag.
#pragma once

#include "global/syc/sykimpl.h"
#include "thamwick3/tagger/tag_lexicon.h"
#include "thamwick3/tagger/tag_list.h"

// Reports (level 1) each "/"-separated tag of a given tag that the
// lexicon's list for the word lacks; changes nothing.
void etag_check_lexicon_tags(SycProcess* engine, const TagLexicon& lexicon, const char* word, const char* tag);
// Fixed tags of single-character symbols and of punctuation.
void etag_tag_punctuation(SycProcess* engine, TagSentence& sentence);
// The lexicon's tag lists of the words still to tag.
void etag_lexicon_tags(const TagLexicon& lexicon, TagSentence& sentence);
// Candidate lists of unknown words from their form.
void etag_guess_unknown(TagSentence& sentence);
// The lexical rules on every unknown word; on one word.
void etag_apply_lexical_rules(SycProcess* engine, const TagLexicon& lexicon, TagSentence& sentence, bool verbose);
void etag_lexical_rules_word(SycProcess* engine, const TagLexicon& lexicon, TagSentence& sentence, size_t index,
                             bool verbose);
// The contextual rules over the seven-token window.
void etag_apply_contextual_rules(TagSentence& sentence);
// Cuts every list at its first "/".
void etag_keep_first_tag(SycProcess* engine, TagSentence& sentence, bool verbose);

// All the steps in order.
void etag_tag_tokens(SycProcess* engine, const TagLexicon& lexicon, TagSentence& sentence, bool verbose);
