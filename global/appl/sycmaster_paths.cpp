// Path records of the controller: creation, release, counting, the
// controller's start, and the handlers that create, reactivate, end and
// purge a path.
#include <cstdlib>
#include <cstring>

#include "base/bounded.h"
#include "global/appl/sycmaster_internal.h"
#include "global/syc/sychost.h"

namespace {

// Keeps one path record per stream set, plus the two named stream entries those paths bind, in a
// controller block owned by the engine. master_connect allocates the block and has
// master_init_paths open the client path on kClientSet. After that the handlers move a record
// between states: Exchm and Rechm put a path to work, Purge takes it back to base, and Finch or a
// failed answer goes through EndPath, which frees the slot and may stop the engine. A slot is free
// exactly when its mode is SYC_PMODE_FREE.
constexpr int kClientSet = SYC_SET_OUT;  // client commands go to set 2's path 0

// Binds a named stream entry to a set: its index (0), -1 when the name is
// not the entry's, -2 when the entry belongs to another set.
int BindStream(SycStreamEntry* entry, const char* name, int set) {
  // A null or empty name binds nothing and gives -1, so a path may exist without a source or sink;
  // only -2 makes path_create fail.
  if (name == nullptr || name[0] == '\0' || std::strncmp(entry->name, name, SYC_STREAM_NAME_SIZE) != 0) return -1;
  // Zero in bound_set means unbound. Binding again for the same set succeeds, and
  // master_init_paths relies on it: NameStream has already written kClientSet here before
  // path_create runs.
  if (entry->bound_set != 0 && entry->bound_set != set) return -2;
  entry->bound_set = set;
  entry->path = 0;
  return 0;
}

void UnbindStream(SycStreamEntry* entry, int set) {
  // Frees the entry only if this set holds it, so path_release can call this for both entries
  // without knowing which ones the path bound.
  if (entry->bound_set == set) entry->bound_set = 0;
}

void NameStream(SycStreamEntry* entry, const SycChannel* channel) {
  std::memset(entry->name, 0, sizeof entry->name);
  if (channel != nullptr && channel->line_name != nullptr) {
    kvx::bounded_copy(entry->name, sizeof entry->name, channel->line_name);
  }
  entry->bound_set = kClientSet;
  entry->path = 0;
}

// The end of a path: tells its creator, releases it and, when no path is
// left and nothing else can drive the engine, stops the engine.
void EndPath(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  // A FLUXM that does not match the path is reported, yet the path ends all the same. A failed
  // CFLUX coming from Exchm gets no report here.
  if (msg->type == SYC_MSG_FLUXM && !mast_matches(msg, path)) mast_report_erroneous(engine, msg);
  // Creator code 0 means that nobody waits for the outcome, as with the client path.
  if (path->creator_code != 0) {
    mast_answer(engine, path, SYC_MSG_CFLUX, path->creator_reply_to, path->creator_code);
  }
  // A set holds one path at most, so no path lies below this one.
  path_release(engine, path->set);
  if (path_count(engine) < 0) {
    // The record can still be read after its release, because path_release changes its mode and
    // clears nothing else in it.
    SycMastMsg stop;
    mast_build(&stop, path, SYC_MSG_STOP, SYC_MAST_HEADER);
    stop_request(engine, &stop, nullptr);
  }
}

void DefaultToApplication(SycProcess* engine, const SycMastMsg* msg) { BridgeNotifyParam(engine, msg); }

}  // namespace

int path_create(SycProcess* engine, int reply_to, int set, const char* source, const char* sink, int code,
                int awaited_seq) {
  SycMasterCtl* ctl = mast_ctl(engine);
  if (ctl == nullptr || set < 0 || set >= SYC_SET_COUNT) return -1;
  SycPath* path = &ctl->paths[set];
  if (path->mode != SYC_PMODE_FREE) return -1;
  const int source_index = BindStream(&ctl->source, source, set);
  const int sink_index = BindStream(&ctl->sink, sink, set);
  if (source_index == -2 || sink_index == -2) return -1;

  std::memset(path, 0, sizeof *path);
  path->set = set;
  path->source_index = source_index;
  path->sink_index = sink_index;
  // No path lies below this one. path_release returns this value, and Finmd takes a negative one
  // as the bottom of the stack.
  path->previous = -1;
  path->restore_state = SYC_PATH_INIT;
  path->creator_reply_to = reply_to;
  path->creator_code = static_cast<int16_t>(code);
  path->awaited_seq = static_cast<int16_t>(awaited_seq);
  path->state = SYC_PATH_INIT;
  // HOLD already counts as in use, so the slot cannot be claimed twice while the path waits in
  // INIT for the answer that Exchm or Rechm takes.
  path->mode = SYC_PMODE_HOLD;
  path->switch_state = SYC_SWITCH_NONE;
  return 0;
}

int path_release(SycProcess* engine, int set) {
  SycMasterCtl* ctl = mast_ctl(engine);
  if (ctl == nullptr || set < 0 || set >= SYC_SET_COUNT) return -1;
  SycPath* path = &ctl->paths[set];
  path->mode = SYC_PMODE_FREE;
  UnbindStream(&ctl->source, set);
  UnbindStream(&ctl->sink, set);
  return path->previous;
}

// Returns the number of slots in use. With none in use it returns 0 if master end 1 has a
// descriptor or a name, otherwise -1, the value on which EndPath stops the engine.
int path_count(SycProcess* engine) {
  SycMasterCtl* ctl = mast_ctl(engine);
  int live = 0;
  if (ctl != nullptr) {
    for (const SycPath& path : ctl->paths) live += path.mode != SYC_PMODE_FREE ? 1 : 0;
  }
  if (live > 0) return live;
  const bool has_master_end = engine->master_fd[1] >= 0 || engine->master_name[1] != nullptr;
  return has_master_end ? 0 : -1;
}

void master_init_paths(SycProcess* engine) {
  SycMasterCtl* ctl = mast_ctl(engine);
  if (ctl == nullptr) return;
  // Zeroed records must read as free, or path_create below would refuse the client set.
  std::memset(ctl->paths, 0, sizeof ctl->paths);
  NameStream(&ctl->source, engine->sets[SYC_SET_IN].channel);
  NameStream(&ctl->sink, engine->sets[SYC_SET_OUT].channel);
  if (path_create(engine, 0, kClientSet, ctl->source.name, ctl->sink.name, 0, 0) >= 0) {
    // The client path waits for no creation answer, so it skips INIT and HOLD and accepts commands
    // at once.
    ctl->paths[kClientSet].state = SYC_PATH_BASE;
    ctl->paths[kClientSet].mode = SYC_PMODE_STANDARD;
  }
  ctl->active = 1;
}

// Returns 1 once the controller block exists, 0 for a null engine or a failed allocation. A later
// call reuses the block but initialises the paths again, which drops any path then open.
int master_connect(SycProcess* engine) {
  if (engine == nullptr) return 0;
  if (engine->master_ctl == nullptr) {
    engine->master_ctl = static_cast<SycMasterCtl*>(std::calloc(1, sizeof(SycMasterCtl)));
    if (engine->master_ctl == nullptr) return 0;
    // Set only on allocation, so a callback installed later survives another master_connect.
    engine->master_ctl->to_application = DefaultToApplication;
  }
  master_init_paths(engine);
  const bool master_end = engine->master_fd[0] >= 0 || engine->master_fd[1] >= 0 ||
                          engine->master_name[0] != nullptr || engine->master_name[1] != nullptr;
  if (engine->host != nullptr) engine->client_commands = 1;
  if (engine->host != nullptr || master_end) engine->master_link = 1;
  return 1;
}

void master_release(SycProcess* engine) {
  if (engine == nullptr) return;
  std::free(engine->master_ctl);
  // With the pointer cleared, a second release does nothing and a later master_connect allocates
  // afresh.
  engine->master_ctl = nullptr;
}

void Crchm(SycProcess* engine, SycMastMsg* msg, SycPath* /*path*/) {
  mast_trace(engine, "Creation de chemin impossible\n");
  mast_report_erroneous(engine, msg);
  msg->result = -2;
  if (msg->ack) msg->msg_class = SYC_MSG_RAK;
  master_reply(engine, msg);
}

void Gdchm(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Gdchm", path, false);
  const int32_t mark = mast_get32(msg, 40);
  // Rechm reads a memo of 0 as nothing to replay, so a mark that is zero or does not match is
  // stored as 0.
  path->replay_memo = mast_matches(msg, path) && mark != 0 ? mark : 0;
  // The guided path asks for a stream of its own; none is ever created.
  const SycMasterCtl* ctl = mast_ctl(engine);
  msg->length = SYC_MAST_HEADER + 20;
  msg->type = SYC_MSG_CFLUX;
  msg->msg_class = SYC_MSG_RQT;
  std::memset(msg->payload, 0, 20);
  mast_put16(msg, 40, 1);
  mast_put16(msg, 46, 6);
  // The name takes the last 6 of the 20 payload bytes: 14 + 6 = 20.
  kvx::bounded_copy(reinterpret_cast<char*>(msg->payload) + 14, 6, ctl->sink.name);
  // Crchm turns the message into a RAK only when ack is set, so a request without a code gets
  // none.
  msg->ack = msg->code != 0 ? 1 : 0;
  path->state = SYC_PATH_HOLD;
  path->awaited_seq = 0;
  Crchm(engine, msg, path);
  mast_trace_path(engine, "Gdchm", path, true);
}

void Exchm(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Exchm", path, false);
  if (!mast_matches(msg, path)) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "pas de flux Syc disponible pour le chemin\n");
    EndPath(engine, msg, path);
    return;
  }
  path->state = SYC_PATH_BASE;
  path->mode = SYC_PMODE_STANDARD;
  path->stream_id = msg->dest_alt;
  msg->ack = msg->code != 0 ? 1 : 0;
  master_reply(engine, msg);
  resume(engine, path);
  mast_trace_path(engine, "Exchm", path, true);
}

void Rechm(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Rechm", path, false);
  if (!mast_matches(msg, path)) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "flux Syc non reactive pour le chemin\n");
    EndPath(engine, msg, path);
    return;
  }
  if (path->replay_memo == 0) {
    path->state = path->restore_state;
    resume(engine, path);
  } else {
    // There is no resume on this branch: the MEMO answer reaches Rpmod in REPLAY_2, and Rpmod
    // resumes once the mode is switched.
    pause_once(engine, path);
    mast_request_memo(engine, path, MEMO_PLAIN, path->replay_memo);
    path->state = SYC_PATH_REPLAY_2;
    path->mode = SYC_PMODE_REPLAY;
    path->saved_state = path->restore_state;
  }
  mast_trace_path(engine, "Rechm", path, true);
}

void Finch(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Finch", path, false);
  EndPath(engine, msg, path);
}

void Purge(SycProcess* engine, SycMastMsg* msg, SycPath* path) {
  mast_trace_path(engine, "Purge", path, false);
  path->state = SYC_PATH_BASE;
  path->mode = SYC_PMODE_STANDARD;
  path->replay_memo = 0;
  mast_clear_client(path);
  path->mark_counter = 0;
  path->awaited_seq = 0;
  // Drops a stored or running switch. Swack then ignores a FLUSW answer still on its way, and
  // Swsgn can store a new request.
  path->switch_state = SYC_SWITCH_NONE;
  path->saved_state = SYC_PATH_BASE;
  path->where_state = SYC_PATH_BASE;
  // The pause and resume around the forwarded purge are used only once a CINIT has been seen;
  // before that the message goes out alone.
  const bool cinit = mast_ctl(engine)->cinit_seen != 0;
  if (cinit) pause_once(engine, path);
  forward_request(engine, msg, path);
  if (cinit) resume(engine, path);
  mast_trace_path(engine, "Purge", path, true);
}
