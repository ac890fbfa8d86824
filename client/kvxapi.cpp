// The flat function API: each function checks its handle and forwards to
// the server context, the channel, the voice cursor or the dispatcher.
#include "client/kvxapi.h"

#include <mutex>
#include <new>

#include "base/dispatch.h"
#include "client/castlist.h"
#include "client/hostsession.h"
#include "client/voicepipe.h"

// The asserts pin the record sizes that applications are compiled against, so a changed field or
// padding stops the build instead of shifting fields under the callers. Here six 32-bit words (24)
// and 255 + 255 + 258 characters make 792.
static_assert(sizeof(_KVX_CASTLIST_DATA) == 792);
static_assert(sizeof(_GET_SRVINFO_DATA) == 36);
// With 8-byte pointers the 4-byte word is followed by 4 bytes of padding, giving 4 + 4 + 8 = 16;
// with 4-byte pointers it is 4 + 4 = 8.
static_assert(sizeof(_KVX_SOUND_DATA) == (sizeof(void*) == 8 ? 16 : 8));
static_assert(sizeof(_KVX_EVENT_DATA) == (sizeof(void*) == 8 ? 16 : 8));
// On 64-bit: two callbacks 16, two reserved words 8, Sound 16, User 8. On 32-bit: 8 + 8 + 8 + 4.
static_assert(sizeof(_KVX_EXEC_DATA) == (sizeof(void*) == 8 ? 48 : 28));

namespace {

// A handle is the object's own address under an opaque pointer type. These casts check nothing, so
// the functions below test for null first and rely on the caller for a live handle of the right
// kind.
CHostSession* session(HSERVER h) { return reinterpret_cast<CHostSession*>(h); }
CDispatch* dispatcher(HDISPATCH h) { return reinterpret_cast<CDispatch*>(h); }
CVoicepipe* channel(HCHANNEL h) { return reinterpret_cast<CVoicepipe*>(h); }
CCastlist* cursor(HCASTLIST h) { return reinterpret_cast<CCastlist*>(h); }

// Dereferences the handle, so the null test must come before it. Any status other than 1 counts as
// down.
bool running(HSERVER h) { return session(h)->GetStatus() == 1; }

}  // namespace

extern "C" {

int kvxCreateServerContext(int af, int port, const char* address, HSERVER* server) {
  if (server == nullptr) return KVX_ERR_HANDLE;
  if (af != 0 && af != 2) return KVX_ERR_UNSUPPORTED;
  // The nothrow form turns a failed allocation into null, which can be reported as a result code
  // to C callers.
  auto* context = new (std::nothrow) CHostSession(af, port, address);
  if (context == nullptr) return KVX_ERR_MEMORY;
  // The result of Finit decides who owns the context: on 1 and 0 it passes to the caller through
  // *server, otherwise it is deleted here and *server is not written.
  switch (context->Finit()) {
    case 1:
      *server = reinterpret_cast<HSERVER>(context);
      return KVX_OK;
    // The caller owns the context in this case too, although the result is not KVX_OK, and must
    // release it.
    case 0:
      *server = reinterpret_cast<HSERVER>(context);
      return KVX_SERVER_DOWN;
    case -2:
      delete context;
      return KVX_ERR_UNSUPPORTED;
    default:
      delete context;
      return KVX_ERR_MEMORY;
  }
}

int kvxReleaseServerContext(HSERVER server) {
  if (server == nullptr) return KVX_ERR_HANDLE;
  delete session(server);
  return KVX_OK;
}

int kvxGetServerType(HSERVER server, int* type) {
  if (server == nullptr) return KVX_ERR_HANDLE;
  // The status is tested before the output pointer, so a null type on a stopped server gives
  // KVX_SERVER_DOWN, not KVX_ERR_PARAM.
  if (!running(server)) return KVX_SERVER_DOWN;
  if (type == nullptr) return KVX_ERR_PARAM;
  *type = static_cast<int>(session(server)->GetSrvType());
  return KVX_OK;
}

int kvxGetServerInfo(HSERVER server, _GET_SRVINFO_DATA* info) {
  if (server == nullptr) return KVX_ERR_HANDLE;
  if (info == nullptr) return KVX_ERR_PARAM;
  const _GET_SRVINFO_DATA* current = session(server)->GetServerInfo();
  if (current == nullptr) return KVX_ERR_SRVINFO;
  *info = *current;
  // The record has been copied whatever the status: with Status 2 the caller gets a filled record
  // together with KVX_SERVER_DOWN.
  return current->Status == 1 ? KVX_OK : KVX_SERVER_DOWN;
}

int kvxFindFirstVoice(HSERVER server, const char* voice, int rate, int language, int gender,
                      _KVX_CASTLIST_DATA* record, HCASTLIST* out) {
  if (server == nullptr || out == nullptr) return KVX_ERR_HANDLE;
  if (!running(server)) return KVX_SERVER_DOWN;
  if (record == nullptr) return KVX_ERR_PARAM;
  // The search object lives on the heap because it must outlast this call: kvxFindNextVoice
  // continues on it and kvxCloseCastlist deletes it.
  auto* search = new (std::nothrow) CCastlist();
  if (search == nullptr) return KVX_ERR_MEMORY;
  search->Enumerate(session(server));
  // SearchVoice takes language, gender, rate, while this function receives rate, language, gender.
  // All three are ints, so the compiler would not notice a mix-up.
  const _KVX_CASTLIST_DATA* found = search->SearchVoice(voice, language, gender, rate);
  if (found == nullptr) {
    // Without a match no handle is given out, so the search is deleted here and the caller has
    // nothing to close.
    delete search;
    return KVX_NOMATCH;
  }
  *record = *found;
  *out = reinterpret_cast<HCASTLIST>(search);
  return KVX_OK;
}

int kvxFindNextVoice(HCASTLIST search, _KVX_CASTLIST_DATA* record) {
  if (search == nullptr) return KVX_ERR_HANDLE;
  if (record == nullptr) return KVX_ERR_PARAM;
  // The criteria of the first search are not passed again; the cursor object is all that links the
  // two calls. After KVX_NOMATCH it still exists and still has to be closed.
  const _KVX_CASTLIST_DATA* found = cursor(search)->SearchVoice(nullptr, 0, 0, 0);
  if (found == nullptr) return KVX_NOMATCH;
  *record = *found;
  return KVX_OK;
}

int kvxCloseCastlist(HCASTLIST search) {
  if (search == nullptr) return KVX_ERR_HANDLE;
  delete cursor(search);
  return KVX_OK;
}

int kvxCreateDispatcher(HDISPATCH* out) {
  if (out == nullptr) return KVX_ERR_HANDLE;
  auto* created = new (std::nothrow) CDispatch();
  if (created == nullptr) return KVX_ERR_MEMORY;
  *out = reinterpret_cast<HDISPATCH>(created);
  return KVX_OK;
}

int kvxDeleteDispatcher(HDISPATCH d) {
  if (d == nullptr) return KVX_ERR_HANDLE;
  // A dispatcher with a nonzero count is kept and its handle stays usable, so the caller can close
  // what still uses it and try again.
  if (dispatcher(d)->GetCount() != 0) return KVX_DISPATCH_IN_USE;
  delete dispatcher(d);
  return KVX_OK;
}

int kvxGetEvent(HDISPATCH d, int ms) {
  if (d == nullptr) return KVX_ERR_HANDLE;
  return dispatcher(d)->GetEvent(ms) ? KVX_OK : KVX_NO_EVENT;
}

int kvxProcessEvent(HDISPATCH d) {
  if (d == nullptr) return KVX_ERR_HANDLE;
  // Nothing is reported back from the dispatcher: the result is KVX_OK whether or not an event was
  // handled.
  dispatcher(d)->ProcessEvent();
  return KVX_OK;
}

int kvxGetandProcess(HDISPATCH d, int ms) {
  if (d == nullptr) return KVX_ERR_HANDLE;
  return dispatcher(d)->GetandProcess(ms) ? KVX_OK : KVX_NO_EVENT;
}

int kvxInitChannel(HSERVER server, const char* voice, int, int, HDISPATCH d, unsigned long* id) {
  if (server == nullptr) return KVX_ERR_HANDLE;
  if (!running(server)) return KVX_SERVER_DOWN;
  // The channel pumps this dispatcher while it waits for the server's start
  // acknowledgement: it cannot open without one.
  if (d == nullptr) return KVX_ERR_HANDLE;
  if (id == nullptr) return KVX_ERR_PARAM;
  return session(server)->InitChannel(voice, dispatcher(d), id);
}

int kvxCloseChannel(HSERVER server, unsigned long id) {
  if (server == nullptr) return KVX_ERR_HANDLE;
  // There is no status test here, so a channel can be closed after the server has gone down.
  // KVX_OK does not confirm that the identifier was known.
  session(server)->ReleaseChannel(id);
  return KVX_OK;
}

int kvxLockChannel(HSERVER server, unsigned long id, HDISPATCH, HCHANNEL* out) {
  if (server == nullptr || out == nullptr) return KVX_ERR_HANDLE;
  if (!running(server)) return KVX_SERVER_DOWN;
  CHostSession* context = session(server);
  // The table lock is held over both the state query and the locking, so another thread using the
  // same lock cannot take the channel between the two steps.
  std::lock_guard<critsec> guard(context->TableLock());
  const int state = context->GetLockInfo(id);
  // State 6 is the one that lets the locking go on. Other states are returned unchanged because
  // they already read as result codes: 5 is KVX_LOCKED, -3 is KVX_ERR_NOCONN.
  if (state != 6) return state;  // -3 unknown, 5 already locked
  CVoicepipe* locked = nullptr;
  const int result = context->LockChannel(id, &locked);
  if (result == 0) *out = reinterpret_cast<HCHANNEL>(locked);
  return result;
}

int kvxUnlockChannel(HCHANNEL ch) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  channel(ch)->UnlockChannel();
  return KVX_OK;
}

int kvxNbVoice(HCHANNEL ch, int* count) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  if (count == nullptr) return KVX_ERR_PARAM;
  *count = channel(ch)->NVoiceChannel();
  return KVX_OK;
}

int kvxInfoVoice(HCHANNEL ch, int index, _KVX_CASTLIST_DATA* record) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  // Index 0 is the one accepted value; another index is refused before the record pointer is
  // looked at.
  if (index != 0) return KVX_ERR_UNSUPPORTED;
  if (record == nullptr) return KVX_ERR_PARAM;
  const _KVX_CASTLIST_DATA* voice = channel(ch)->InfoVoice(index);
  if (voice == nullptr) return KVX_ERR_NOVOICE;
  *record = *voice;
  return KVX_OK;
}

int kvxSwitchVoice(HCHANNEL, const char*) { return KVX_ERR_UNSUPPORTED; }

int kvxAddText(HCHANNEL ch, const char* text, void* tag) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  // Text and tag go on exactly as given, and the channel's own result comes back unchanged.
  return channel(ch)->AddText(text, tag);
}

int kvxExecChannel(HCHANNEL ch, _KVX_EXEC_DATA* data) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  if (data == nullptr) return KVX_ERR_PARAM;
  return channel(ch)->Execute(data);
}

int kvxStartChannel(HCHANNEL ch, _KVX_EXEC_DATA* data) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  if (data == nullptr) return KVX_ERR_PARAM;
  return channel(ch)->Start(data);
}

int kvxExitChannel(HCHANNEL ch) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  return channel(ch)->Exit();
}

int kvxPauseChannel(HCHANNEL ch) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  return channel(ch)->Pause();
}

int kvxGetParamChannel(HCHANNEL ch, int param, int* value) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  return channel(ch)->GetParam(param, value);
}

int kvxSetParamChannel(HCHANNEL ch, int param, int value) {
  if (ch == nullptr) return KVX_ERR_HANDLE;
  return channel(ch)->SetParam(param, value);
}

// Checks the two values separately and never looks at the object: a channel handle passed with
// kind 1 also gives 1.
int isValid(void* handle, int kind) { return handle != nullptr && kind >= 1 && kind <= 4 ? 1 : 0; }

}  // extern "C"
