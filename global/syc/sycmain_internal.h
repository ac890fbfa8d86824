// Internals of the engine instance shared by its units (exec, pipeline,
// requests, traces) and the engine entry (global/appl/sycentry.cpp).
#pragma once

#include <vector>

#include "global/syc/sycbib_internal.h"

// Every task of the engine in pipeline order (sets IN, SYN, OUT, first to
// last), with or without the task of an empty channel.
std::vector<SycTask*> syc_pipeline_tasks(SycProcess* engine, bool with_empty);

// The task at (set, position) of a channel that has tasks, or null.
SycTask* syc_task_at(SycProcess* engine, int set, int position);

// The task playing a role (0 synchro, 1 mark, 2 memo, 3 fourth), or null.
SycTask* syc_role_task(SycProcess* engine, int role);

// Process options; the number of the argument that ended the scan, or -1.
int syc_parse_options(SycProcess* engine, int argc, char** argv, SycProcessOptions* options);

// Opens a task's ring input unless it is open already (the first task of a
// set has it from the moment the set before it was built). 1, or 0
// (reported).
int syc_open_ring_in(SycProcess* engine, SycTask* task);
// Opens the streams between the sets and sets the limits, activities and
// roles. 1 or 0 (reported).
int syc_open_pipeline(SycProcess* engine);
// Closes every task's streams and frees the tasks and channels.
void syc_free_channels(SycProcess* engine);

// Exec of an initialised engine: connects the controller, runs the exec
// loop until it ends, and closes the master link ends the engine opened.
void syc_exec(SycProcess* engine);

// The exec loop and the periodic sets.
void syc_exec_loop(SycProcess* engine);
void syc_run_periodic_sets(SycProcess* engine);

// Stops every running channel (a positive activity is negated), or starts
// every stopped one again (a negative activity is made positive).
void syc_stop_channels(SycProcess* engine);
void syc_resume_channels(SycProcess* engine);

// Mode names of the task table ("STANDARD", "CONTINUE" ...).
const char* syc_mode_name(int mode);

// The version listing of -w.
void syc_version_listing(SycProcess* engine);

// A new engine instance for the engine entry, every field zero (NULL when
// memory is short). The tests' leak suppressions name this function: it
// allocates the instance that a crashed engine thread abandons.
SycProcess* syc_new_engine();

// Frees what init allocated for the engine (used by close and by a failed
// init): request buffer, master state, sets, module table copy, argument
// words, the options record and the message stream; then the engine.
void syc_free_engine(SycProcess* engine);
