#pragma once

// The 24 functions that QV_Media_ProtocolLayer exports to the host.
// All arguments and results are 32-bit; texts are UTF-16.

#include "qv_windows.h"

#ifdef _WIN32
#define QV_EXPORT extern "C" __declspec(dllexport)
#else
#define QV_EXPORT extern "C" __attribute__((visibility("default")))
#endif

struct ListEntry;

/** Switches the iPod source on (active nonzero) or off. */
QV_EXPORT int QV_ActiveDevice(int deviceId, int active);
/** Changes the serial baud rate through the data layer. */
QV_EXPORT int QV_ChangeBaud(int baud);
/** Closes the link to the board. */
QV_EXPORT int QV_CloseSerial();
/** 1 when there is no current device, 0 when there is one. */
QV_EXPORT int QV_ConnectDevice();
/** Sends the DAC mute value to the board. */
QV_EXPORT int QV_DacMute(int value);
/** Closes the link, reports to the info bar and destroys the device. */
QV_EXPORT int QV_DisconnectDevice();
/** Copies caption captionId into the 256-character buffer at *buffer. */
QV_EXPORT void QV_GetCaption(int captionId, WCHAR** buffer, int* number);
/** Copies the host list rows; the array must hold the QV_SetListInfo count. */
QV_EXPORT int QV_GetListData(int* count, ListEntry* rows);
/** The host entered (1) or left (0) this source. */
QV_EXPORT int QV_IfInDiscSrc(int inSource);
/** Opens the link on the given port at 115200 baud. */
QV_EXPORT int QV_OpenSerial(const WCHAR* port);
/** Runs a command code; see the command table. */
QV_EXPORT int QV_OperateCommand(int code, int arg);
/** Takes the packet the data layer announced with (handle, length). */
QV_EXPORT int QV_ReceiveDataFromUart(int handle, int length);
/** Does nothing for the iPod. */
QV_EXPORT int QV_ScanOrClearDeviceData(int a, int b);
/** The host wants (1) or does not want (0) info-bar updates. */
QV_EXPORT int QV_SendToInforbar(int enable);
/** Sends a screen position to the board. */
QV_EXPORT int QV_Send_X_Y_To_Mpeg(int x, int y, int flag);
/** One-time start-up: opens COM5:, stores the window and message ids. */
QV_EXPORT void QV_SetApplicationInfor(HWND hostWindow, UINT dataMessage, UINT notifyMessage,
                                      int extra);
/** Selects the device type (0: the iPod); nonzero when a device is current. */
QV_EXPORT int QV_SetDeviceType(int deviceType);
/** Ends mode 3. */
QV_EXPORT int QV_SetKey_Nothing();
/** Makes the host list of rowCount rows. */
QV_EXPORT int QV_SetListInfo(int rowCount, int reportToInfoBar);
/** Does nothing for the iPod. */
QV_EXPORT int QV_SetOSDHModule(int module);
/** Shows a page starting at the item. */
QV_EXPORT int QV_SetUpdateStartID(int id, int isFolder);
/** Sets the window that receives notifications, and stores a rectangle. */
QV_EXPORT void QV_SetViewHandAndRECT(HWND window, int left, int top, int right, int bottom);
/** Does nothing for the iPod. */
QV_EXPORT int QV_ShowOrHideVideo(int a, int b);
/** Does nothing. */
QV_EXPORT int QV_iPodIdentify();
