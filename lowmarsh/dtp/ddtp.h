// The Dutch phoneme output module ddtp.
#pragma once

#include "global/syc/sykimpl.h"

SycModuleDesc ddtp_module_desc();
