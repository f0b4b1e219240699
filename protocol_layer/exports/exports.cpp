// The 24 exported functions. Each finds the current device, returns its fixed
// result when there is none, and otherwise hands over to one device
// operation, the dispatcher, the receive path or the list and caption readers.
// An export whose work can fail by an exception (memory, a container's length
// limit) runs it guarded: the host, a C caller, never sees the exception.

#include "qv_media_protocol_layer.h"

#include "device/command_dispatcher.h"
#include "device/wait_times.h"
#include "exports/device_selection.h"
#include "exports/message_thread_check.h"
#include "links/data_layer_link.h"
#include "links/host_services_link.h"

#include <algorithm>

namespace qvlayer
{
namespace
{
constexpr int startupPortNumber = 5;
constexpr int startupBaud = 115200;
constexpr size_t portNameLength = 20;
constexpr size_t captionBufferLength = QV_CAPTION_BUFFER_LENGTH;
// Two of the 256 characters are held back, so a text takes at most 254 and at least two zeros
// follow it.
constexpr size_t captionTextLimit = captionBufferLength - 2;

/** Runs the work of an export that returns a value. No exception leaves an
    export (a C function): when the work fails by one (memory that cannot be
    had, a container's length limit), the export gives its result for "no
    device" instead. */
template <typename Work> int guarded(int failed, Work work) noexcept
{
    // What the work changed before it threw stays changed; only the exception stops here, and the
    // caller gets the failed value.
    try
    {
        return work();
    }
    catch (...)
    {
        return failed;
    }
}

/** As guarded, for the exports that return nothing. */
template <typename Work> void guardedVoid(Work work) noexcept
{
    try
    {
        work();
    }
    catch (...)
    {
    }
}
} // namespace
} // namespace qvlayer

// The exports stay global (they are the library's C interface) and call into the layer.
using namespace qvlayer;

QV_API int QV_CALL QV_ActiveDevice(int deviceId, int active)
{
    // Only the low byte of deviceId is passed on: 0x105 arrives as 5.
    return guarded(
        0,
        [&] { return currentDevice ? currentDevice->activeDevice(deviceId & 0xFF, active) : 0; });
}

QV_API int QV_CALL QV_ChangeBaud(int baud)
{
    // The baud rate goes straight to the data layer; the device is only tested for presence.
    return guarded(0, [&] { return currentDevice ? dataLayer::setBaud(baud) : 0; });
}

QV_API int QV_CALL QV_CloseSerial()
{
    return guarded(0, [&] { return currentDevice ? currentDevice->closeSerial() : 0; });
}

QV_API int QV_CALL QV_ConnectDevice()
{
    return currentDevice ? 0 : 1;
}

QV_API int QV_CALL QV_DacMute(int value)
{
    return guarded(0, [&] { return currentDevice ? currentDevice->dacMute(value) : 0; });
}

QV_API int QV_CALL QV_DisconnectDevice()
{
    // The order matters: the link closes first, the info bar is told while reportToInfoBar can
    // still be read, and only then is the device deleted. If a step before the delete throws, the
    // result is 0 and the device stays current.
    return guarded(0,
                   [&]
                   {
                       if (currentDevice == nullptr)
                           return 0;
                       currentDevice->closeSerial();
                       if (currentDevice->reportToInfoBar != 0)
                           hostServices().sendGeneralToInfoBar(QV_INFO_BAR_DEVICE_GOES, 1);
                       delete currentDevice;
                       // Cleared so that later exports take their path for no device instead of
                       // using the deleted object.
                       currentDevice = nullptr;
                       return 1;
                   });
}

QV_API void QV_CALL QV_GetCaption(int captionId, WCHAR** buffer, int* number)
{
    guardedVoid(
        [&]
        {
            // The caller supplies the buffer through *buffer; nothing is allocated for it, and a
            // null at either level leaves the buffer and number untouched.
            if (currentDevice == nullptr || buffer == nullptr || *buffer == nullptr)
                return;
            int32_t storedNumber = 0;
            // The text is fetched before the buffer is touched, so an exception here leaves the
            // caller's old caption whole.
            const std::u16string text =
                currentDevice->getCaption(captionId, number ? &storedNumber : nullptr);
            // Ids 0 to 3 are the ones with a number; for other ids the caller's variable keeps its
            // value.
            if (number != nullptr && captionId >= 0 && captionId <= 3)
                *number = storedNumber;
            // A text of 300 units is cut to 254, which leaves elements 254 and 255 zero; a text of
            // 10 is copied whole.
            const size_t n = std::min(text.size(), captionTextLimit);
            WCHAR* out = *buffer;
            // The whole buffer is cleared, not just the part in use, so it must hold 256
            // characters, and no rest of a longer earlier caption remains.
            std::fill(out, out + captionBufferLength, WCHAR(0));
            std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
        });
}

QV_API int QV_CALL QV_GetListData(int* count, ListEntry* rows)
{
    return guarded(-1,
                   [&]
                   {
                       if (currentDevice == nullptr)
                           return -1;
                       // The count goes in and out through a local, so a null count is accepted
                       // and read as 0. Without a device the caller's count is not changed.
                       int32_t rowCount = count ? *count : 0;
                       const int32_t result = currentDevice->getListData(&rowCount, rows);
                       if (count != nullptr)
                           *count = rowCount;
                       return result;
                   });
}

QV_API int QV_CALL QV_IfInDiscSrc(int inSource)
{
    return guarded(0, [&] { return currentDevice ? currentDevice->setInDiscSource(inSource) : 0; });
}

QV_API int QV_CALL QV_OpenSerial(const WCHAR* port)
{
    return guarded(1,
                   [&]
                   {
                       // Opening the port makes the iPod device current when there is none, so
                       // this export can be the host's first call. As in the start-up loop, a
                       // result of 0 means the link is open.
                       if (currentDevice == nullptr)
                           currentDevice = selectDevice(0);
                       if (currentDevice == nullptr)
                           return 1;
                       return currentDevice->openSerial(port, startupBaud);
                   });
}

QV_API int QV_CALL QV_OperateCommand(int code, int arg)
{
    // The 1 for no device is not unique: some codes return 1 as their answer, such as code 24 when
    // the first page is shown.
    return guarded(1,
                   [&] { return currentDevice ? operateCommand(*currentDevice, code, arg) : 1; });
}

QV_API int QV_CALL QV_ReceiveDataFromUart(int handle, int length)
{
    return guarded(0,
                   [&]
                   {
                       if (currentDevice == nullptr)
                           return 0;
                       // The device takes both values by address; with these copies, changes it
                       // makes to them do not reach the host.
                       int32_t h = handle;
                       int32_t n = length;
                       return currentDevice->receiveDataFromUart(&h, &n);
                   });
}

QV_API int QV_CALL QV_ScanOrClearDeviceData(int a, int b)
{
    return guarded(0,
                   [&] { return currentDevice ? currentDevice->scanOrClearDeviceData(a, b) : 0; });
}

QV_API int QV_CALL QV_SendToInforbar(int enable)
{
    // Here 0 reports success and 1 no device, the reverse of QV_SetDeviceType.
    return guarded(1,
                   [&]
                   {
                       if (currentDevice == nullptr)
                           return 1;
                       currentDevice->setInfoBarEnabled(enable);
                       return 0;
                   });
}

QV_API int QV_CALL QV_Send_X_Y_To_Mpeg(int x, int y, int flag)
{
    return guarded(0, [&] { return currentDevice ? currentDevice->sendXYToMpeg(x, y, flag) : 0; });
}

QV_API void QV_CALL QV_SetApplicationInfor(HWND hostWindow, UINT dataMessage, UINT notifyMessage,
                                           int extra)
{
    guardedVoid(
        [&]
        {
            if (currentDevice == nullptr)
                currentDevice = selectDevice(0);
            if (currentDevice == nullptr || applicationInfoSet == 1)
                return;
            // Set before the work, so start-up is not repeated by a later call, even when the port
            // could not be opened.
            applicationInfoSet = 1;
            tellWhenOffTheMessageThread();

            WCHAR portName[portNameLength] = {};
            StringCchPrintfW(portName, portNameLength, TEXT("COM%d:"), startupPortNumber);
            int result = currentDevice->openSerial(portName, startupBaud);
            // The first attempt is made above, so the loop adds at most 10 for a total of 11. Each
            // of them follows a 100 ms sleep, which blocks the host for up to about a second
            // besides the attempts themselves. Start-up goes on whatever the last result is.
            for (int attempt = 1; result != 0 && attempt < waits::startupAttempts; ++attempt)
            {
                Sleep(waits::startupRetryMs);
                result = currentDevice->openSerial(portName, startupBaud);
            }

            currentDevice->hostWindow = hostWindow;
            currentDevice->dataMessageId = dataMessage;
            currentDevice->notifyMessageId = notifyMessage;
            currentDevice->appInfoExtra = extra;
            // The data layer needs the window and message id to announce packets, which the host
            // then passes to QV_ReceiveDataFromUart.
            if (selectedDeviceType == 0)
                dataLayer::setWindowMessage(hostWindow, dataMessage);
            hostServices().setDiscSetupDataCallBack(currentDevice);
            // Last, so that the window, the message ids and the setup callback are in place before
            // the board is asked anything.
            currentDevice->runInitialQueries();
        });
}

QV_API int QV_CALL QV_SetDeviceType(int deviceType)
{
    return guarded(0,
                   [&]
                   {
                       // Any type but 0 leaves no current device, and the other exports then give
                       // their results for no device. The device object is not deleted by this;
                       // selecting type 0 finds it again.
                       currentDevice = selectDevice(deviceType);
                       return currentDevice ? 1 : 0;
                   });
}

QV_API int QV_CALL QV_SetKey_Nothing()
{
    return guarded(0, [&] { return currentDevice ? currentDevice->setKeyNothing() : 0; });
}

QV_API int QV_CALL QV_SetListInfo(int rowCount, int reportToInfoBar)
{
    return guarded(1,
                   [&]
                   {
                       // Selects the iPod unconditionally, so it also brings the device back after
                       // QV_SetDeviceType was given another type.
                       currentDevice = selectDevice(0);
                       if (currentDevice == nullptr)
                           return 1;
                       currentDevice->setListInfo(rowCount, reportToInfoBar);
                       return 0;
                   });
}

QV_API int QV_CALL QV_SetOSDHModule(int module)
{
    return guarded(0, [&] { return currentDevice ? currentDevice->setOsdhModule(module) : 0; });
}

QV_API int QV_CALL QV_SetUpdateStartID(int id, int isFolder)
{
    return guarded(0, [&]
                   { return currentDevice ? currentDevice->setUpdateStartId(id, isFolder) : 0; });
}

QV_API void QV_CALL QV_SetViewHandAndRECT(HWND window, int left, int top, int right, int bottom)
{
    if (currentDevice == nullptr)
        return;
    // Replaces the window stored by QV_SetApplicationInfor, but the data layer is not told and
    // keeps the one it was given at start-up.
    currentDevice->hostWindow = window;
    currentDevice->viewRect = {{left, top, right, bottom}};
}

QV_API int QV_CALL QV_ShowOrHideVideo(int a, int b)
{
    return guarded(0, [&] { return currentDevice ? currentDevice->showOrHideVideo(a, b) : 0; });
}

QV_API int QV_CALL QV_iPodIdentify()
{
    return guarded(0, [&] { return currentDevice ? currentDevice->identifyDevice() : 0; });
}
