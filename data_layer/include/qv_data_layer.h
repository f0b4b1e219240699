#pragma once

// The entry points of QV_Media_DataLayer, the library that owns the serial link
// to the decoder board. The protocol layer looks them up by name at run time;
// hosts and tests may also link the library and call them directly.
//
// Results: 0 is success; the other codes are listed in QvDataLayerResult.
// data_layer/README.md describes the line, the queues and the store;
// wire/WIRE.md the frame.

#include "qv_windows.h"

#include <cstdint>

#ifdef _WIN32
// The module definition file QV_Media_DataLayer.def names the DLL's exports.
#define QV_DATA_LAYER_API
#else
#define QV_DATA_LAYER_API __attribute__((visibility("default")))
#endif

/** Results of the entry points. */
enum QvDataLayerResult : int
{
    /** Done. */
    QV_DL_OK = 0,
    /** A null pointer or an unusable port name. */
    QV_DL_ERROR_BAD_ARGUMENT = 10,
    /** A baud rate that the serial driver has no setting for. */
    QV_DL_ERROR_BAD_BAUD = 11,
    /** The device could not be opened (missing, busy, no permission). */
    QV_DL_ERROR_OPEN_FAILED = 12,
    /** The device opened but is not a terminal. */
    QV_DL_ERROR_NOT_A_TERMINAL = 13,
    /** The terminal refused raw 8N1 at the requested rate. */
    QV_DL_ERROR_CONFIGURE_FAILED = 14,
    /** A pipe or a thread could not be made. */
    QV_DL_ERROR_RESOURCES = 15,
    /** No link is open. */
    QV_DL_ERROR_NOT_CONNECTED = 20,
    /** The packet is not A0 50 00, group, L, ... of exactly L + 3 bytes with L in 2 .. 251. */
    QV_DL_ERROR_MALFORMED_PACKET = 21,
    /** The send queue of that kind is full; the frame was not taken. */
    QV_DL_ERROR_QUEUE_FULL = 22,
    /** The device reported an error or hung up; the port is closed and opened again every
        second until it opens, the link is disconnected or another is connected. */
    QV_DL_ERROR_LINK_FAILED = 23,
    /** No stored frame has this handle (never issued, already fetched, or released). */
    QV_DL_ERROR_UNKNOWN_HANDLE = 30,
};

/** Counts of the current link, or of the last one after a disconnect; every
    DATALAYER_Connect sets them back to zero. */
struct QvDataLayerStatistics
{
    /** Good frames taken from the line. */
    uint64_t framesReceived;
    /** Frames copied out by DATALAYER_GetCommandData. */
    uint64_t framesFetched;
    /** Sync headers dropped because the length byte was outside 2 .. 251. */
    uint64_t droppedBadLength;
    /** Frames dropped because the check value did not match. */
    uint64_t droppedBadCheck;
    /** Bytes passed over while resynchronising (line noise). */
    uint64_t noiseBytes;
    /** Stored frames released unfetched to make room for a newer one. */
    uint64_t storeOverflows;
    /** Good frames discarded because no window was set or the post failed. */
    uint64_t framesUnannounced;
    /** Fetches refused for an unknown or already fetched handle. */
    uint64_t fetchesRefused;
    /** Frames written to the line completely (normal and quick). */
    uint64_t framesSent;
    /** Of framesSent, the quick ones. */
    uint64_t quickFramesSent;
    /** Sends refused: link closed or failed, malformed packet, queue full. */
    uint64_t sendsRefused;
    /** Frames taken for sending but never written (link failed or closed first). */
    uint64_t framesNotSent;
    /** Frames waiting in the store for the host now. */
    uint32_t storedFrames;
    /** 1 from a connect that opened the port until the disconnect, also while a lost port is
        being opened again. */
    int32_t connected;
    /** 1 while the line is down: the device reported an error or hung up, its port is closed
        and is being opened again every second. 0 again once it opened. */
    int32_t linkFailed;
    /** The last value given to DATALAYER_ServiceActive (0 at load). */
    int32_t serviceActive;
    /** 1 when the library records a trace of the line (QV_DATALAYER_TRACE names its file). */
    int32_t tracing;
    /** Events of the trace dropped because its writer fell behind, and lines that could not be
        written (a full disk), since the library was loaded. */
    uint64_t traceEventsLost;
    /** Times the line of the current link went down (the device reported an error or hung
        up). */
    uint64_t lineFailures;
    /** Times a port that went down was opened again, and the line came back. */
    uint64_t reopens;
};

/** Opens the port ("COMn:" or a device path) raw 8N1 at baud and starts the
    reader and writer; closes a link that was open first. */
extern "C" QV_DATA_LAYER_API int DATALAYER_Connect(const WCHAR* port, int baud);

/** Gives queued frames a moment to go out, stops both threads, closes the port
    and releases every stored frame. Always 0; safe without a link. */
extern "C" QV_DATA_LAYER_API int DATALAYER_Disconnect();

/** Queues a packet (L + 3 bytes) for sending behind every frame sent before it. */
extern "C" QV_DATA_LAYER_API int DATALAYER_SendCommandToMPEG(uint8_t* packet, int length);

/** Queues a packet (L + 3 bytes) for sending behind every frame sent before it, in the room
    that quick frames have of their own, and counts it among the quick frames sent. */
extern "C" QV_DATA_LAYER_API int DATALAYER_QuickSendCommand(uint8_t* packet, int length);

/** Names the window and message by which received frames are announced
    (wParam the handle, lParam the length); a null window stops announcing. */
extern "C" QV_DATA_LAYER_API int DATALAYER_SetWindowMessage(HWND window, UINT message);

/** Copies the frame stored under handle into buffer (room for 256 bytes),
    sets *length to its size and releases it. */
extern "C" QV_DATA_LAYER_API int DATALAYER_GetCommandData(int handle, uint8_t* buffer, int* length);

/** Records whether the media service is in use (nonzero) or not; traffic flows
    in both states. Always 0. */
extern "C" QV_DATA_LAYER_API int DATALAYER_ServiceActive(int active);

/** Changes the baud rate of the open port. */
extern "C" QV_DATA_LAYER_API int DATALAYER_SetBaud(int baud);

/** Copies the counts of the link into out. */
extern "C" QV_DATA_LAYER_API int DATALAYER_GetStatistics(QvDataLayerStatistics* out);

/** Writes a host's call into the layer (such as "QV_OperateCommand(19, 1)") into the trace of
    the line, when one is recorded; the protocol layer never calls it. A host calls it just
    before each call into the layer, so that a replay of the trace can make the same calls.
    0, or 10 for a null text. */
extern "C" QV_DATA_LAYER_API int DATALAYER_TraceCall(const char* call);
