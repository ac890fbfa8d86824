/*
 * korvex client library (libkorvex): the flat function API.
 *
 * An application creates a server context, a dispatcher and one or more
 * channels, queues texts on a channel and receives the synthesised audio
 * and the text events through its callbacks. The library creates no thread:
 * callbacks run inside kvxExecChannel, kvxProcessEvent and kvxGetandProcess,
 * in the thread that calls them.
 *
 * Calling order:
 *   kvxCreateServerContext, kvxCreateDispatcher;
 *   optionally kvxGetServerInfo / kvxGetServerType and kvxFindFirstVoice,
 *   kvxFindNextVoice, kvxCloseCastlist to choose a voice identifier;
 *   kvxInitChannel, then kvxLockChannel for the channel handle;
 *   synchronous: kvxAddText ..., kvxExecChannel (returns when all is spoken);
 *   asynchronous: kvxStartChannel, kvxAddText at any time and a loop of
 *   kvxGetandProcess (or kvxGetEvent + kvxProcessEvent);
 *   kvxUnlockChannel, kvxCloseChannel, kvxDeleteDispatcher,
 *   kvxReleaseServerContext.
 *
 * ABI. The records below use the natural layout of the platform. The
 * records that hold pointers (_KVX_SOUND_DATA, _KVX_EXEC_DATA,
 * _KVX_EVENT_DATA) are 8, 28 and 8 bytes on 32-bit platforms and 16, 48 and
 * 16 bytes on 64-bit platforms (LP64), where the pointers are 8 bytes wide
 * and aligned to 8. The event callback receives the size of _KVX_EVENT_DATA
 * (sizeof) as its size argument, and the record's size field holds the size
 * of the tag (sizeof(void *)). _KVX_CASTLIST_DATA (792 bytes) and
 * _GET_SRVINFO_DATA (36 bytes) hold no pointer and have the same layout
 * everywhere.
 */
#ifndef KORVEX_KVXAPI_H
#define KORVEX_KVXAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KVX_API __attribute__((visibility("default")))
#else
#define KVX_API
#endif

/* Result codes. */
#define KVX_OK 0                  /* done */
#define KVX_NOMATCH 1             /* no voice matches, or a voice name is not known */
#define KVX_ALREADY_RUNNING 2     /* the channel is already running (a paused one was resumed) */
#define KVX_NOT_RUNNING 3         /* nothing was queued, or the channel is not running */
#define KVX_NO_EVENT 4            /* no event within the wait */
#define KVX_LOCKED 5              /* the channel is already locked */
#define KVX_DISPATCH_IN_USE 8     /* the dispatcher is still used by a channel or transport */
#define KVX_STOPPED 9             /* the execution was stopped */
#define KVX_EMPTY_START 10        /* started with an empty queue */
#define KVX_PAUSED 11             /* the execution was paused */
#define KVX_SERVER_DOWN 12        /* the server is not running or could not be reached */
#define KVX_ERR_MEMORY (-1)       /* no memory, all channel slots in use, or a frame could not be built */
#define KVX_ERR_HANDLE (-2)       /* null handle */
#define KVX_ERR_NOCONN (-3)       /* no connection, no channel with that identifier, or the slot was lost */
#define KVX_ERR_SRVINFO (-4)      /* the server information could not be obtained */
#define KVX_ERR_NOVOICE (-6)      /* the channel has no voice record */
#define KVX_ERR_NOSTART (-7)      /* the server did not start the channel */
#define KVX_ERR_SYNC_RUNNING (-9) /* a synchronous execution is running on the channel */
#define KVX_ERR_PARAM (-10)       /* null execution data or an unknown parameter */
#define KVX_ERR_REFUSED (-13)     /* the server refused a text */
#define KVX_ERR_CONNECT (-14)     /* no connection to the server */
#define KVX_ERR_NOACK (-15)       /* no start acknowledgement within the wait */
#define KVX_ERR_LOST (-16)        /* the notification connection was lost */
#define KVX_ERR_NOTIFYPORT (-17)  /* the server refused the notification port */
#define KVX_ERR_UNSUPPORTED (-50) /* an argument is not supported */

/* Channel parameters. */
#define KVX_PARAM_PITCH 1
#define KVX_PARAM_SPEED 2
#define KVX_PARAM_VOLUME 3

/* Text events. */
#define KVX_EVID_TEXT_STARTED 0
#define KVX_EVID_TEXT_DONE 1

/* Handle kinds of isValid. */
#define KVX_HANDLE_SERVER 1
#define KVX_HANDLE_DISPATCH 2
#define KVX_HANDLE_CHANNEL 3
#define KVX_HANDLE_CASTLIST 4

typedef struct kvx_server_handle *HSERVER;
typedef struct kvx_dispatch_handle *HDISPATCH;
typedef struct kvx_channel_handle *HCHANNEL;
typedef struct kvx_castlist_handle *HCASTLIST;

/* The server's information: nine 32-bit words. */
typedef struct _GET_SRVINFO_DATA {
  uint32_t ServerType;      /* 0 or 2 standalone, 1 master, 3 master and slave */
  uint32_t Status;          /* 1 running; 0 off, 2 shutting down */
  uint32_t Version;
  uint32_t InstalledVoices;
  uint32_t RateMode;        /* 0 real time, any other value batch */
  uint32_t MaxChannels;
  uint32_t MaxRealTimeRate;
  uint32_t CurrentRate;
  uint32_t RunningChannels;
} _GET_SRVINFO_DATA;

/* One voice of the server (792 bytes). */
typedef struct _KVX_CASTLIST_DATA {
  uint32_t Gender;
  uint32_t Language;
  uint32_t SamplesPerSec;
  uint32_t FormatTag;       /* 1: 16-bit linear samples */
  uint32_t SamplesPerSec2;  /* the same value again */
  uint32_t FormatTag2;      /* the same value again */
  char Speaker[255];        /* NUL-terminated */
  char ModeName[255];       /* NUL-terminated */
  char VoiceId[258];        /* the name kvxInitChannel takes; NUL-terminated */
} _KVX_CASTLIST_DATA;

/* Where the next audio block goes. */
typedef struct _KVX_SOUND_DATA {
  uint32_t FreeSpace;       /* bytes of audio the application can take next (low 24 bits; 0: 16000) */
  unsigned char *Buffer;    /* where the next block is received; null: the library's buffer */
} _KVX_SOUND_DATA;

typedef struct _KVX_EVENT_DATA {
  uint32_t Size;            /* sizeof(Tag) */
  void *Tag;                /* the tag given with the text */
} _KVX_EVENT_DATA;

/* Audio: data and size; 16-bit samples are in the machine's byte order. The
 * callback may change *sound: its free space is what the library reports to
 * the server next, its buffer where the next block is received (it must hold
 * FreeSpace bytes). The result is not used. */
typedef int (*pfnSpeechData)(const unsigned char *data, unsigned int size, _KVX_SOUND_DATA *sound,
                             void *user);
/* Text events: KVX_EVID_TEXT_STARTED or KVX_EVID_TEXT_DONE; size and data
 * are 0 and null when the text had no tag. The result is not used. */
typedef int (*pfnSpeechEvent)(unsigned int event, unsigned int size, _KVX_EVENT_DATA *data,
                              void *user);

typedef struct _KVX_EXEC_DATA {
  pfnSpeechData SpeechData;
  pfnSpeechEvent SpeechEvent;
  uint32_t Reserved1;       /* not used by the library */
  uint32_t Reserved2;       /* not used by the library */
  _KVX_SOUND_DATA Sound;
  void *User;               /* passed back to both callbacks */
} _KVX_EXEC_DATA;

/* Server context. af 0: the server named in kvxapi.conf; af 2 (IPv4): the
 * given port (0: 6666) and address (null: 127.0.0.1). 0 with *server; 12
 * with *server when no server answered (release it; later calls retry);
 * -50 unsupported family; -1 no memory. */
KVX_API int kvxCreateServerContext(int af, int port, const char *address, HSERVER *server);
KVX_API int kvxReleaseServerContext(HSERVER server);
KVX_API int kvxGetServerType(HSERVER server, int *type);
KVX_API int kvxGetServerInfo(HSERVER server, _GET_SRVINFO_DATA *info);

/* Voice search (null or 0 criteria match everything). */
KVX_API int kvxFindFirstVoice(HSERVER server, const char *voice, int rate, int language, int gender,
                              _KVX_CASTLIST_DATA *record, HCASTLIST *cursor);
KVX_API int kvxFindNextVoice(HCASTLIST cursor, _KVX_CASTLIST_DATA *record);
KVX_API int kvxCloseCastlist(HCASTLIST cursor);

/* Dispatcher: serves the sockets of the channels opened with it. */
KVX_API int kvxCreateDispatcher(HDISPATCH *dispatcher);
KVX_API int kvxDeleteDispatcher(HDISPATCH dispatcher);
KVX_API int kvxGetEvent(HDISPATCH dispatcher, int ms);
KVX_API int kvxProcessEvent(HDISPATCH dispatcher);
KVX_API int kvxGetandProcess(HDISPATCH dispatcher, int ms);

/* Channels. The two int arguments of kvxInitChannel are not used; the
 * dispatcher must be given. */
KVX_API int kvxInitChannel(HSERVER server, const char *voice, int unused1, int unused2,
                           HDISPATCH dispatcher, unsigned long *id);
KVX_API int kvxCloseChannel(HSERVER server, unsigned long id);
KVX_API int kvxLockChannel(HSERVER server, unsigned long id, HDISPATCH dispatcher,
                           HCHANNEL *channel);
KVX_API int kvxUnlockChannel(HCHANNEL channel);
KVX_API int kvxNbVoice(HCHANNEL channel, int *count);
KVX_API int kvxInfoVoice(HCHANNEL channel, int index, _KVX_CASTLIST_DATA *record);
/* Voice switching is not supported: always -50. */
KVX_API int kvxSwitchVoice(HCHANNEL channel, const char *voice);
KVX_API int kvxAddText(HCHANNEL channel, const char *text, void *tag);
KVX_API int kvxExecChannel(HCHANNEL channel, _KVX_EXEC_DATA *data);
KVX_API int kvxStartChannel(HCHANNEL channel, _KVX_EXEC_DATA *data);
KVX_API int kvxExitChannel(HCHANNEL channel);
KVX_API int kvxPauseChannel(HCHANNEL channel);
KVX_API int kvxGetParamChannel(HCHANNEL channel, int param, int *value);
KVX_API int kvxSetParamChannel(HCHANNEL channel, int param, int value);

/* 1 when handle is not null and kind is 1 to 4. */
KVX_API int isValid(void *handle, int kind);

#ifdef __cplusplus
}
#endif

#endif /* KORVEX_KVXAPI_H */
