// The breath groups and group marks of file2sp on the project's French
// tables: hand-built sentences (words with their categories, so that the
// cases do not hang on the lexicon or the category analysis) are cut,
// balanced and marked, and their group ends are compared with where a
// French reader breathes. The cases read the condition sets of
// data/breath.txt and data/marks.txt (subject nouns, verbs, clitics,
// prepositions, relative words, adverbs, acronyms ...): emptied or
// swapped sets move or lose these ends.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "seilune/file2sp/f2s_breath.h"
#include "seilune/file2sp/f2s_marks.h"
#include "tests/seilune/file2sp/f2s_task.h"

namespace kvx::test {
namespace {

// Categories of categories.csv.
constexpr int kVerb = 1, kEtre = 2, kAvoir = 3, kNoun = 9, kPrep = 11, kAdj = 18, kArt = 25, kIndef = 26,
              kPossessive = 27, kPron = 46, kPronPlural = 60, kNeg = 67, kAdv = 68, kParticiple = 104,
              kRelative = 52, kQue = 50, kCoord = 105, kSub = 91, kSpelled = 165, kProper = 109, kNumber = 86;

// A word: its text, its phonetic string ({XX} for the byte XX) and its
// category.
struct W {
  const char* text;
  const char* lex;
  int category;
};

const W kStop{"..", "", 0};

class F2sFrenchBreath : public F2sTask {
 protected:
  void Sentence(const std::vector<W>& words) {
    context_->wordCount = static_cast<int>(words.size());
    std::string sentence;
    for (size_t i = 0; i < words.size(); ++i) {
      F2sWord& w = context_->words[i];
      F2sSetEscapedWord(&w, words[i].text, words[i].lex, words[i].category, 0);
      context_->wordMarks[i] = WordMark{0, 0};
      if (!sentence.empty()) sentence += ' ';
      sentence += words[i].category != 0 ? words[i].text : std::string(words[i].text).substr(0, 1);
    }
    PStrFromC(context_->sentence, sizeof context_->sentence, sentence.c_str());
  }

  // The words with a label after the last word of each group.
  std::string Annotated(const std::vector<W>& words, const std::function<std::string(int group)>& label) const {
    std::string out;
    int g = 0;
    for (int w = 0; w < context_->wordCount; ++w) {
      if (!out.empty()) out += ' ';
      out += words[static_cast<size_t>(w)].text;
      for (; g <= context_->groupLast && context_->breathGroups[g].last == w; ++g) {
        out += " |";
        out += label(g);
      }
    }
    return out;
  }

  // The words with "|v" after the last word of each group (v its value
  // after balancing; a value from 1 to 97 is a breath pause).
  std::string Groups(const std::vector<W>& words) {
    Sentence(words);
    BreathGroupDriver(chain_->engine(), context_);
    return Annotated(words, [this](int g) { return std::to_string(context_->breathGroups[g].value); });
  }

  // The words with the mark of the boundary after each group end, as
  // "|kind code/sub-mark", after the whole marking.
  std::string Marks(const std::vector<W>& words) {
    Sentence(words);
    BreathGroupDriver(chain_->engine(), context_);
    ProsodicMarkingA(context_);
    return Annotated(words, [this](int g) {
      const GroupMark& m = context_->groupMarks[g];
      std::string label(1, m.kind != 0 ? m.kind : '?');
      label += std::to_string(m.code);
      label += '/';
      label += std::to_string(m.subMark);
      return label;
    });
  }
};

// Words of the cases.
const W le{"le", "l{B0}", kArt}, la{"la", "la", kArt}, les{"les", "le", kArt}, un{"un", "{B1}", 34},
    une{"une", "yn{B0}", kIndef}, de{"de", "d{B0}", kPrep}, dans{"dans", "d{B4}", 13}, sur{"sur", "syr", kPrep},
    vers{"vers", "v{AB}r", kPrep}, a{"a", "a", kAvoir}, il{"il", "il", kPron}, ils{"ils", "il", kPronPlural},
    se{"se", "s{B0}", kPron}, sont{"sont", "s{B3}", kEtre}, qui{"qui", "ki", kRelative},
    que{"que", "k{B0}", kQue}, et{"et", "e", kCoord}, mais{"mais", "m{AB}", kCoord},
    conseil{"conseil", "k{B3}s{AB}j", kNoun}, ville{"ville", "vil", kNoun}, vote{"voté", "vote", kParticiple},
    budget{"budget", "byd{B7}{AB}", kNoun}, voyageurs{"voyageurs", "vwaja{B7}{AC}r", kNoun},
    attendaient{"attendaient", "at{B4}d{AB}", kVerb}, partis{"partis", "parti", kParticiple},
    quai{"quai", "k{AB}", kNoun}, glace{"glacé", "glase", kAdj}, precipites{"précipités", "presipite", kParticiple},
    portes{"portes", "p{AD}rt{B0}", kNoun}, sncf{"SNCF", "{AB}s{AB}ns{AB}{AB}f", kSpelled},
    annonce{"annonce", "an{B3}s{B0}", kVerb}, greve{"grève", "gr{AB}v{B0}", kNoun},
    heureusement{"heureusement", "{AC}r{AC}z{B0}m{B4}", kAdv}, fait{"fait", "f{AB}", kVerb},
    beau{"beau", "bo", kAdj}, pluie{"pluie", "pl{BA}i", kNoun}, cesse{"cesse", "s{AB}s{B0}", kVerb}, pleut{"pleut", "pl{AC}", kVerb}, faut{"faut", "fo", kVerb},
    bien{"bien", "bj{B2}", kAdv}, tu{"tu", "ty", kPron}, viennes{"viennes", "vj{AB}n{B0}", kVerb},
    enfants{"enfants", "{B4}f{B4}", kNoun}, jouaient{"jouaient", "{B7}u{AB}", kVerb},
    jardin{"jardin", "{B7}ard{B2}", kNoun}, pendant{"pendant", "p{B4}d{B4}", kPrep},
    leurs{"leurs", "l{AC}r", kPossessive}, parents{"parents", "par{B4}", kNoun},
    preparaient{"préparaient", "prepar{AB}", kVerb}, repas{"repas", "r{B0}pa", kNoun},
    paul{"Paul", "p{AD}l", kProper}, habite{"habite", "abit{B0}", kVerb}, lyon{"Lyon", "lj{B3}", kProper},
    depuis{"depuis", "d{B0}p{BA}i", kPrep}, trois{"trois", "trwa", kNumber}, ans{"ans", "{B4}", kNoun},
    ne{"ne", "n{B0}", kNeg}, sait{"sait", "s{AB}", kVerb}, pas{"pas", "pa", kNeg},
    quand{"quand", "k{B4}", 92}, train{"train", "tr{B2}", kNoun}, arrive{"arrivé", "arive", kParticiple},
    est{"est", "{AB}", kEtre}, gare{"gare", "gar", kNoun}, reste{"reste", "r{AB}st{B0}", kVerb},
    difficile{"difficile", "difisil{B0}", kAdj}, situation{"situation", "sit{BA}asj{B3}", kNoun},
    bienque{"bien que", "bj{B2}k{B0}", kSub}, municipal{"municipal", "mynisipal", kAdj},
    voisine{"voisine", "vwazin{B0}", kAdj}, hier{"hier", "ij{AB}r", kAdv}, soir{"soir", "swar", kNoun},
    millions{"millions", "milj{B3}", kNoun}, dapos{"d'", "d", kPrep}, euros{"euros", "{AC}ro", kNoun};

TEST_F(F2sFrenchBreath, GroupsEndWhereAFrenchReaderBreathes) {
  struct Case {
    std::vector<W> words;
    const char* groups;
  };
  const Case cases[] = {
      // Ends without a pause inside a short sentence: after the noun of a
      // subject, before a prepositional phrase.
      {{le, conseil, de, la, ville, a, vote, un, budget, kStop},
       "le conseil |213 de la ville |208 a voté un budget .. |0"},
      // A stretch too long for one breath: a pause where the subject ends
      // on its adjective before the verb, the rest runs on.
      {{le, conseil, municipal, de, la, ville, voisine, a, vote, hier, soir, un, budget, de, trois, millions, dapos,
        euros, kStop},
       "le conseil |232 municipal |213 de la ville |232 voisine |49 a voté hier soir un budget |200 de trois millions |213 d' euros .. |0"},
      // A relative clause after its noun, its verb group before the main
      // verb.
      {{les, voyageurs, qui, attendaient, sont, partis, kStop}, "les voyageurs |199 qui attendaient sont partis .. |0"},
      // A phrase ending on an adjective before a clause of clitics and
      // verb; a group before the prepositional phrase.
      {{sur, le, quai, glace, ils, se, sont, precipites, vers, les, portes, kStop},
       "sur le quai |232 glacé |51 ils se sont précipités |213 vers les portes .. |0"},
      // An acronym subject.
      {{la, sncf, annonce, une, greve, kStop}, "la SNCF |33 annonce une grève .. |0"},
      // A fronted adverb.
      {{hier, le, conseil, a, vote, kStop}, "hier |41 le conseil |208 a voté .. |0"},
      // "il faut bien | que".
      {{il, faut, bien, que, tu, viennes, kStop}, "il faut bien |253 que tu viennes .. |0"},
      // A clause after a prepositional phrase.
      {{les, enfants, jouaient, dans, le, jardin, pendant, que, leurs, parents, preparaient, le, repas, kStop},
       "les enfants |208 jouaient |213 dans le jardin |213 pendant que leurs parents |208 préparaient le repas .. |0"},
      // A coordinator that no list names ends a group.
      {{il, pleut, mais, il, fait, beau, kStop}, "il pleut |4 mais il fait beau .. |0"},
      // A proper noun subject; no end inside "trois ans".
      {{paul, habite, lyon, depuis, trois, ans, kStop}, "Paul |208 habite Lyon |213 depuis trois ans .. |0"},
      // A short subject runs on into its verb.
      {{quand, le, train, est, arrive, kStop}, "quand le train |208 est arrivé .. |0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Groups(c.words), c.groups);
}

// Words of the cases that read the sets of the rule bodies beside their
// pairs.
const W ainsi{"ainsi", "{B2}si", kAdv}, pense{"pense", "p{B4}s{B0}", kVerb}, quapos{"qu'", "k", kQue},
    viendra{"viendra", "vj{B2}dra", kVerb}, travaille{"travaille", "travaj{B0}", kVerb},
    toujours{"toujours", "tu{B7}ur", kAdv}, dimanche{"dimanche", "dim{B4}{B6}{B0}", kNoun},
    maire{"maire", "m{AB}r{B0}", kNoun}, leur{"leur", "l{AC}r", kPron}, donne{"donne", "d{AD}n{B0}", kVerb},
    parole{"parole", "par{AD}l{B0}", kNoun}, selon{"selon", "s{B0}l{B3}", kPrep}, moi{"moi", "mwa", kPron},
    demain{"demain", "d{B0}m{B2}", kAdv};

// Each case ends a group through a set that only a rule body tests (the
// pair of its rule holds without it): with that set emptied the end moves
// or goes.
TEST_F(F2sFrenchBreath, TheRuleBodiesSetsPlaceTheirEnds) {
  struct Case {
    std::vector<W> words;
    const char* groups;
  };
  const Case cases[] = {
      // 324 (a verb after an adverb and its clitic) and 262 (que): rule 83
      // (the end after the fronted adverb is rule 51's).
      {{ainsi, il, pense, quapos, il, viendra, kStop}, "ainsi |52 il pense |84 qu' il viendra .. |0"},
      // 675 (an adverb before a determiner): rule 70.
      {{il, travaille, toujours, le, dimanche, kStop}, "il travaille toujours |71 le dimanche .. |0"},
      // 595 (an adverb) and 371 (a preposition): rule 43; 584 leaves the
      // adverb with its verb (rule 81).
      {{il, travaille, toujours, dans, le, jardin, kStop}, "il travaille toujours |44 dans le jardin .. |0"},
      // 596 (a preposition before a stressed pronoun) and 588 (the subject
      // pronoun after it): rule 80.
      {{selon, moi, il, viendra, demain, kStop}, "selon moi |81 il viendra demain .. |0"},
      // Category set 57 (the verb after a clitic): rule 47.
      {{le, maire, leur, donne, la, parole, kStop}, "le maire |48 leur donne la parole .. |0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Groups(c.words), c.groups);
}

TEST_F(F2sFrenchBreath, GroupEndsAreMarkedAsTheirPlaceAsks) {
  struct Case {
    std::vector<W> words;
    const char* marks;
  };
  const Case cases[] = {
      // The pause after the subject is weak (sub-mark 10) and rises as a
      // continuation (code 2, not the value 49 that the final-mark table
      // gives a falling end); the ends that run on carry no pause.
      {{le, conseil, municipal, de, la, ville, voisine, a, vote, hier, soir, un, budget, de, trois, millions, dapos,
        euros, kStop},
       "le conseil |+43/0 municipal |-8/0 de la ville |-43/0 voisine |+2/10 a voté hier soir un budget |+43/0 de trois millions |+43/0 d' euros .. |.0/0"},
      {{sur, le, quai, glace, ils, se, sont, precipites, vers, les, portes, kStop}, "sur le quai |-43/0 glacé |+60/10 ils se sont précipités |+43/0 vers les portes .. |.0/0"},
      // A short clause before a coordinator, a fronted adverb.
      {{il, pleut, mais, il, fait, beau, kStop}, "il pleut |+44/12 mais il fait beau .. |.0/0"},
      {{heureusement, la, pluie, cesse, kStop}, "heureusement |+60/10 la pluie |+43/0 cesse .. |.0/0"},
      // The end of a rule of the project's own (value set 46): a weak pause.
      {{il, travaille, toujours, le, dimanche, kStop}, "il travaille toujours |+44/12 le dimanche .. |.0/0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Marks(c.words), c.marks);
}

}  // namespace
}  // namespace kvx::test
