// Names of the Spanish module's codes: phone names of SYC_PHO items and the
// names written into annotations.
#include "sierrano/sierr/sierr_codes.h"

namespace sierr {

// Translates numeric codes of phones, word classes, propositions and word positions into fixed
// text. Phones, propositions and positions have consecutive codes, so a range check and a
// subtraction give the table index; word classes have gaps and are searched. An unknown phone
// gives a null pointer, which the caller must test for, whereas the other lookups give an empty
// string. The strings are static, so callers never free them.
const char* phone_name(int32_t code) {
  // Names are two characters wide, padded with a blank. Some codes share a name, such as "S " for
  // 5013 and 5014, so a name cannot be turned back into its code.
  static const char* const kNames[] = {
      "# ", "P ", "B ", "BB", "T ", "D ", "DD", "K ", "G ", "GG", "GV", "F ", "Z ", "S ", "S ", "X ", "CH",
      "R ", "RR", "L ", "LL", "Y ", "M ", "N ", "NN", "SH", "A ", "E ", "I ", "O ", "U ", "N ", "I ", "U ",
      "GH", "A:", "E:", "I:", "O:", "U:", "PA", "^ "};
  // The upper bound follows the table's 42 entries: 5041 - 5000 is 41, the last index. A new name
  // needs the bound raised with it.
  return code >= 5000 && code <= 5041 ? kNames[code - 5000] : nullptr;
}

const char* class_name(int32_t code) {
  static const struct {
    int32_t code;
    const char* name;
  } kClasses[] = {
      {4000, "Initialization of the category"}, {4001, "CATEGORIA_NULA"}, {4002, "CATEGORIA_AMBIGUA"},
      {4003, "CATEGORIA_PRINFRA"}, {4010, "CATEGORIA_PUN"}, {4011, "CATEGORIA_CIERRA_INT"},
      {4012, "CATEGORIA_CIERRA_EXCL"}, {4013, "CATEGORIA_PUN_COMA"}, {4014, "CATEGORIA_SUS"},
      {4015, "CATEGORIA_COMA"}, {4016, "CATEGORIA_PCOM"}, {4017, "CATEGORIA_FCOM"}, {4018, "CATEGORIA_DOSP"},
      {4019, "CATEGORIA_ABRE_INT"}, {4020, "CATEGORIA_ABRE_EXCL"}, {4021, "CATEGORIA_PORCIENTO"},
      {4022, "CATEGORIA_IGUAL"}, {4030, "CATEGORIA_PRC"}, {4031, "CATEGORIA_FIC"}, {4100, "AMB_SUST_VERB"},
      {4110, "AMB_SUST_ADJ"}, {4120, "AMB_ADJ_VERB"}, {4130, "AMB_PART_SUST"}, {4140, "AMB_DET_PRON"},
      {4141, "AMB_DET_PRON_VERB"}, {4150, "AMB_DET_SUST"}, {4160, "AMB_ADV_VERB"}, {4170, "AMB_GER_SUST"},
      {4180, "AMB_ADV_DET"}, {4190, "AMB_ADV_SUST"}, {4200, "AMB_PREP_VERB"}, {4210, "AMB_PREP_SUST"},
      {4300, "SUSTANTIVO"}, {4302, "CATEGORIA_NUM"}, {4305, "NOMBRE_PROPIO"}, {4310, "DETERMINANTE_ACENT"},
      {4311, "DETERMINANTE_NO_ACENT"}, {4320, "ADJETIVO"}, {4330, "VERBO"}, {4340, "ADV_NOMINAL"},
      {4341, "ADV_VERBAL"}, {4342, "ADVERBIO"}, {4343, "ADVERBIO_PREPOS"}, {4350, "INFINITIVO"},
      {4351, "INFINITIVO_PRON"}, {4355, "GERUNDIO"}, {4356, "GERUNDIO_PRON"}, {4358, "PARTICIPIO"},
      {4360, "HABER"}, {4361, "SER"}, {4362, "ESTAR"}, {4363, "PODER"}, {4364, "DEBER"}, {4365, "IR"},
      {4370, "PREPOSICION1"}, {4371, "PREPOSICION2"}, {4372, "PREP_Y_EL"}, {4373, "LOC_PREP1"},
      {4374, "LOC_PREP2"}, {4380, "CONJ_SUBOR_ADV"}, {4382, "CONJ_SUBOR_CON"}, {4383, "CONJ_SUBOR_CAUSAL"},
      {4384, "RELATIVO"}, {4385, "INTERROGATIVO"}, {4390, "CONJ_COORD"}, {4395, "INTERJECCION"},
      {4400, "PRONOMBRE"}, {4410, "PRONOMBRE_VERB"}, {4420, "CATEGORIA_SIN_ACENTO"}, {4899, "CATEGORIADEP"},
      {4901, "CATEGORIADEP1"}, {4902, "CATEGORIADEP2"},
  };
  // Every code in the table of sierr_tag_code has an entry here; 4330, for instance, gives
  // "VERBO".
  for (const auto& c : kClasses) {
    if (c.code == code) return c.name;
  }
  return "";
}

const char* proposition_name(int32_t code) {
  static const char* const kNames[] = {
      "Enumerative Proposition",          "Question Proposition",          "Suspensive Proposition",
      "Independent Isolated Proposition", "Independent Juxtaposed Proposition", "Parentetic Proposition",
      "Continuative With Pitch Ascending", "Continuative With Pitch Descending", "Pronominal Question"};
  // 15001 maps to index 0 and 15009 to index 8, the last of nine names, so their order must follow
  // the codes.
  return code >= 15001 && code <= 15009 ? kNames[code - 15001] : "";
}

const char* position_name(int32_t code) {
  static const char* const kNames[] = {"Initial Prosodic Word", "Internal Prosodic Word", "Final Prosodic Word"};
  // 10002 gives index 1, the internal word; codes outside the three give an empty string.
  return code >= 10001 && code <= 10003 ? kNames[code - 10001] : "";
}

}  // namespace sierr
