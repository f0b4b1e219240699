/* QV_Media_ProtocolLayer: the 24 functions that the library exports to the
   head unit's media application (the host). Plain C and C++.

   Calling convention: every export is __cdecl on Windows (the caller removes
   the arguments). Type function pointers with the QV_..._Fn types below, or
   with QV_CALL; a pointer typed WINAPI (__stdcall) unbalances the stack at the
   first call, and GetProcAddress cannot tell, since the names are undecorated.

   Threads: call every export on the thread of the JUCE MessageManager (the
   host's message thread). The layer's timers and notifications arrive there
   too; the layer has no locks and starts no threads.

   All arguments and results are 32-bit; texts are UTF-16 (WCHAR). "Without
   device" is the result when no device is current: before the first
   QV_SetDeviceType(0), QV_SetListInfo, QV_SetApplicationInfor or
   QV_OpenSerial, after QV_SetDeviceType with another type, and after
   QV_DisconnectDevice. Where a result is "the operation's", it means nothing
   beyond what is said. No export lets an exception out: when its work fails
   for want of memory, an export gives its without-device result. The codes of
   QV_OperateCommand, the notification codes and the caption ids are in
   qv_media_codes.h; the release's version is in qv_media_version.h. */
#ifndef QV_MEDIA_PROTOCOL_LAYER_H
#define QV_MEDIA_PROTOCOL_LAYER_H

#include "qv_list_entry.h"
#include "qv_media_codes.h"
#include "qv_media_version.h"

/* QV_CALL: the exports' calling convention. QV_API: C linkage, and the
   export marking while the layer itself is built. */
#ifdef __cplusplus
#define QV_EXTERN_C extern "C"
#else
#define QV_EXTERN_C
#endif
#ifdef _WIN32
#define QV_CALL __cdecl
#ifdef QV_MEDIA_PROTOCOL_LAYER_BUILD
#define QV_API QV_EXTERN_C __declspec(dllexport)
#else
#define QV_API QV_EXTERN_C
#endif
#else
#define QV_CALL
#define QV_API QV_EXTERN_C __attribute__((visibility("default")))
#endif

/** Switches the iPod source on (active non-zero) or off (0) for device number
    deviceId (its low byte). On: the full command set opens, the state and the
    browse tree are reset and the activation packets go out, the first of them
    (1/43/01) carrying the number's low byte. Off: the stop packet goes out and
    the call sleeps 100 ms. Nothing else reads the number: the head unit gives
    1, both times. Call after QV_SetApplicationInfor, and with 0 before
    QV_DisconnectDevice. Result 0; 0 without device. */
QV_API int QV_CALL QV_ActiveDevice(int deviceId, int active);
typedef int(QV_CALL* QV_ActiveDevice_Fn)(int deviceId, int active);

/** Changes the serial rate of the open link to baud. Result: the data layer's
    result (1 or 2 when it is not loaded or lacks the entry point); 0 without
    device. */
QV_API int QV_CALL QV_ChangeBaud(int baud);
typedef int(QV_CALL* QV_ChangeBaud_Fn)(int baud);

/** Closes and unloads the data layer; the device stays. Result 0; 0 without
    device. */
QV_API int QV_CALL QV_CloseSerial(void);
typedef int(QV_CALL* QV_CloseSerial_Fn)(void);

/** Result: 1 when there is no current device, 0 when there is one. Nothing
    else happens. */
QV_API int QV_CALL QV_ConnectDevice(void);
typedef int(QV_CALL* QV_ConnectDevice_Fn)(void);

/** Sends the DAC mute value (its low byte) to the board. Result: the data
    layer's send result; 0 without device. */
QV_API int QV_CALL QV_DacMute(int value);
typedef int(QV_CALL* QV_DacMute_Fn)(int value);

/** Shut-down: closes and unloads the data layer, tells the info bar that the
    source ends (when the device reports to it) and destroys the device with
    its timers. Call after QV_ActiveDevice(id, 0). Result non-zero; 0 without
    device. QV_SetApplicationInfor does not run again in this process. */
QV_API int QV_CALL QV_DisconnectDevice(void);
typedef int(QV_CALL* QV_DisconnectDevice_Fn)(void);

/** Copies caption captionId (QV_Caption) into the caller's buffer *buffer of
    QV_CAPTION_BUFFER_LENGTH (256) wide characters: all 256 are written, at
    most 254 of text, then zeros. For ids 0 to 3 the caption's number is also
    written to *number when number is not null. Call when a notification says
    that the caption changed. No result; without device, or with a null
    buffer, nothing is written. */
QV_API void QV_CALL QV_GetCaption(int captionId, WCHAR** buffer, int* number);
typedef void(QV_CALL* QV_GetCaption_Fn)(int captionId, WCHAR** buffer, int* number);

/** Copies the host list into rows, an array of as many ListEntry rows as the
    last QV_SetListInfo asked for, and the number of rows copied into *count:
    the rows of the page shown, up to the first empty one of the layer's list.
    Only those count rows are written; the rest of the caller's array stays as
    it was. Call after QV_NOTIFY_LIST_READY. Result: 0 when the folder is the
    one last published,
    1 when its number is lower, 2 when higher; 0 (count untouched) when there is
    no host list; -1 without device. */
QV_API int QV_CALL QV_GetListData(int* count, ListEntry* rows);
typedef int(QV_CALL* QV_GetListData_Fn)(int* count, ListEntry* rows);

/** The host entered (1) or left (0) this source. Leaving stops the play-retry
    timer and the record polling; the info bar is told only while in the
    source. Result 0; 0 without device. */
QV_API int QV_CALL QV_IfInDiscSrc(int inSource);
typedef int(QV_CALL* QV_IfInDiscSrc_Fn)(int inSource);

/** Loads the data layer and opens the link on port (such as L"COM5:") at
    115200 baud; makes the device when there is none. QV_SetApplicationInfor
    opens COM5: itself: call this for another port. A data layer already
    loaded stays loaded, and keeps announcing received packets to the window
    it was given. Result: 0 when the link
    is open, 1 when the data layer or its entry point is missing or no device
    could be made, otherwise the data layer's result. */
QV_API int QV_CALL QV_OpenSerial(const WCHAR* port);
typedef int(QV_CALL* QV_OpenSerial_Fn)(const WCHAR* port);

/** Runs command code (QV_Command) with arg: user actions and queries. Result:
    the code's result for the query codes, otherwise 0; 1 for a code refused
    while the source is inactive; 1 without device. */
QV_API int QV_CALL QV_OperateCommand(int code, int arg);
typedef int(QV_CALL* QV_OperateCommand_Fn)(int code, int arg);

/** Takes one received packet. Call it each time the data layer posts the data
    message (QV_SetApplicationInfor's dataMessage) to the host window, with the
    message's wParam as handle and lParam as length. Result 0; 0 without
    device. */
QV_API int QV_CALL QV_ReceiveDataFromUart(int handle, int length);
typedef int(QV_CALL* QV_ReceiveDataFromUart_Fn)(int handle, int length);

/** Does nothing for the iPod. Result 0; 0 without device. */
QV_API int QV_CALL QV_ScanOrClearDeviceData(int a, int b);
typedef int(QV_CALL* QV_ScanOrClearDeviceData_Fn)(int a, int b);

/** The host wants (non-zero) or does not want (0) the layer's info-bar
    updates of the media record. Result 0; 1 without device. */
QV_API int QV_CALL QV_SendToInforbar(int enable);
typedef int(QV_CALL* QV_SendToInforbar_Fn)(int enable);

/** Sends a screen position (x and y, 16 bits each) to the board; flag non-zero
    and 0 send different sub-commands. Result: the data layer's send result;
    0 without device. */
QV_API int QV_CALL QV_Send_X_Y_To_Mpeg(int x, int y, int flag);
typedef int(QV_CALL* QV_Send_X_Y_To_Mpeg_Fn)(int x, int y, int flag);

/** Start-up, once per process (later calls do nothing, even after
    QV_DisconnectDevice): makes the device when there is none, opens COM5: at
    115200 baud (up to 11 attempts, 100 ms apart; a failure is not reported),
    keeps hostWindow and the two message ids, asks the data layer to post
    dataMessage to hostWindow for every received packet, registers the device
    with the host's disc service and sends the initial queries. notifyMessage
    is the message of the layer's notifications (wParam a QV_Notification,
    lParam its value); extra is only kept. Call after QV_SetListInfo and
    before QV_ActiveDevice. No result. */
QV_API void QV_CALL QV_SetApplicationInfor(HWND hostWindow, UINT dataMessage, UINT notifyMessage,
                                           int extra);
typedef void(QV_CALL* QV_SetApplicationInfor_Fn)(HWND hostWindow, UINT dataMessage,
                                                 UINT notifyMessage, int extra);

/** Selects the device type: 0, the iPod, makes its device (or takes the one
    that exists, with its state); any other type leaves no current device
    without destroying it. The first call of a host. Result: non-zero when a
    device is now current, 0 otherwise. */
QV_API int QV_CALL QV_SetDeviceType(int deviceType);
typedef int(QV_CALL* QV_SetDeviceType_Fn)(int deviceType);

/** Ends mode 3, which QV_CMD_START_SOURCE begins and whose request goes out
    again every 9 s for 90 s. Result 0; 0 without device. */
QV_API int QV_CALL QV_SetKey_Nothing(void);
typedef int(QV_CALL* QV_SetKey_Nothing_Fn)(void);

/** Makes the host list of rowCount rows (also the rows per page) and sets
    whether the device reports to the info bar (reportToInfoBar, its low
    byte). Makes the device when there is none and makes the iPod current.
    Call after QV_SetDeviceType(0), before QV_SetApplicationInfor; a later
    call replaces the list. A count that cannot be made (negative, above
    8,073,246, or more rows than the memory holds) leaves no host list.
    Result 0; 1 when no device could be made. */
QV_API int QV_CALL QV_SetListInfo(int rowCount, int reportToInfoBar);
typedef int(QV_CALL* QV_SetListInfo_Fn)(int rowCount, int reportToInfoBar);

/** Does nothing for the iPod. Result 0; 0 without device. */
QV_API int QV_CALL QV_SetOSDHModule(int module);
typedef int(QV_CALL* QV_SetOSDHModule_Fn)(int module);

/** Shows a page of the shown folder that starts at the item numbered id
    (isFolder 1: a folder, 0: a file). Result: 1 when the page cannot be shown
    or, complete, had nothing to prefetch; otherwise the send result of the
    last request; 0 without device. */
QV_API int QV_CALL QV_SetUpdateStartID(int id, int isFolder);
typedef int(QV_CALL* QV_SetUpdateStartID_Fn)(int id, int isFolder);

/** Makes window the window that receives the notifications from now on, and
    keeps the rectangle (which nothing reads). No result; nothing without
    device. */
QV_API void QV_CALL QV_SetViewHandAndRECT(HWND window, int left, int top, int right, int bottom);
typedef void(QV_CALL* QV_SetViewHandAndRECT_Fn)(HWND window, int left, int top, int right,
                                                int bottom);

/** Does nothing for the iPod. Result 0; 0 without device. */
QV_API int QV_CALL QV_ShowOrHideVideo(int a, int b);
typedef int(QV_CALL* QV_ShowOrHideVideo_Fn)(int a, int b);

/** Does nothing. Result 0; 0 without device. */
QV_API int QV_CALL QV_iPodIdentify(void);
typedef int(QV_CALL* QV_iPodIdentify_Fn)(void);

#endif /* QV_MEDIA_PROTOCOL_LAYER_H */
