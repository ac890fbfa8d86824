// The compiler's error table.
#include <iterator>

#include "zezizo1/app/analyser.h"

namespace {

// Maps the compiler's error numbers to the French texts of its messages. Each entry carries its
// own number and rule_error_text scans for it, so the position of an entry does not matter.
// RuleCompiler::error prints the text found after "ERR" and the number.
struct ErrorText {
  int number;
  const char* text;
};

// The numbers run from 3 to 33, each once. A call such as error(26) is tied to its text by the
// number alone, so renumbering an entry changes what its callers report.
constexpr ErrorText kErrors[] = {
    {3, "Ouverture fichier regles (.rgl) impossible"},
    {4, "Caractere non reconnu"},
    {5, "Identificateur de groupe attendu"},
    {6, "Accolade ouvrante attendue"},
    {7, "Accolade fermante attendue"},
    {8, "Delimiteur de contexte '<' attendu"},
    {9, "Delimit. contexte '>' attendu ou ',' manquant ds contexte"},
    {10, "Identificateur d'objet attendu"},
    {11, "Operateur ':=' attendu dans le corps de la regle"},
    {12, "Nouvel objet attendu apres signe :="},
    {13, "Parenthese ouvrante (infos prosodiques) attendue"},
    {14, "Valeur constante attendue dans les infos prosod."},
    {15, "Parenthese fermante (infos prosodiques) attendue"},
    {16, "Virgule attendue"},
    {17, "Erreur dans l'expression du facteur de modif. prosod."},
    {18, "SAUF est le seul autorise ici"},
    {19, "Separateur '|' ou ',' attendu dans le corps de l'objet"},
    {20, "Virgule attendue dans le corps du nouvel objet"},
    {21, "Operateur '+' ou '-' ou valeur constante attendue ds la refObjet"},
    {22, "Identificateur de groupe attendu apres SAUF"},
    {23, "Crochet ouvrant '[' attendu ds les infos pros."},
    {24, "Crochet fermant ']' attendu ds les infos pros."},
    {25, "Ouverture fichier descripteur (.DSC) impossible"},
    {26, "Identificateur de groupe/variable deja utilise"},
    {27, "Identificateur non defini"},
    {28, "Le groupe defini est vide"},
    {29, "Phonemes non trouves dans le fichier descripteur"},
    {30, "Le contexte est mal defini ou vide"},
    {31, "Objet apres genere est trop gros cf. FACTEUR_DILATATION"},
    {32, "Identificateur de variable deja utilise pour cette regle."},
    {33, "Modification prosodique impossible avec variable globale."},
};

}  // namespace

// The result is never null and points to a string constant, which the caller must not free. For
// example, 2 has no entry and gives the default text.
const char* rule_error_text(int number) {
  for (const ErrorText& e : kErrors)
    if (e.number == number) return e.text;
  return "non identifiee";
}
