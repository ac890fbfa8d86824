// The Dutch duration and pitch module ddvf.
#pragma once

#include "global/syc/sykimpl.h"

SycModuleDesc ddvf_module_desc();
