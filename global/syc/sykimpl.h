// Chief header of the engine framework: what a module includes.
//
// An engine instance (SycProcess) runs a pipeline of module instances
// (SycTask) in three sets of channels (IN, SYN, OUT). Tasks pass items
// (SycItem) to one another through item streams chosen by a transfer
// method. This header gathers the parts a module works with:
//   sycitems.h    item kinds, sub-codes and payload layouts
//   sycitem.h     the item header and the transfer methods
//   sycmodule.h   the module contract, the task, module services, item
//                 streams and turn control
//   sycmsg.h      the message function and the master messages
//   sycprocess.h  the engine instance as a module sees it
//   sycmodkit.h   the module kit (standard item loop, task context, row)
// The engine's own state is private to the framework (sycengine.h); the
// link to the channel that runs the engine is sychost.h.
//
// The engine is procedural: plain structs, tables of function pointers,
// integer results. Records that stay in memory keep the field order of their
// description but use natural sizes (pointers, 64-bit value words).
#pragma once

#include "global/syc/sycitem.h"
#include "global/syc/sycitems.h"
#include "global/syc/sycmodkit.h"
#include "global/syc/sycmodule.h"
#include "global/syc/sycmsg.h"
#include "global/syc/sycprocess.h"
