// Tables shared by the item text form and the plain-line reader.
#pragma once

// The three letters of a SYC_SGM unit, or null.
const char* syc_sgm_unit_name(int unit);
// The unit of three letters, or -1.
int syc_sgm_unit_code(const char* letters);
// The kind of a kind name, or -1.
int syc_kind_by_name(const char* name);
