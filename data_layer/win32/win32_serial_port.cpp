/*
 * Runs a Win32 COM port with overlapped transfers that another thread can cancel. open() makes the
 * transfer events, clears the cancel event, then opens and configures the device. read() and
 * write() each start one transfer on their own event and leave the waiting to finishTransfer(),
 * which watches that event and the shared cancel event. A cancel therefore reaches both directions
 * and stays in force until the next open(). A read and a write may overlap, but each direction has
 * one event and so allows one transfer at a time.
 */
#include "win32_serial_port.h"

#include "qv_data_layer.h"
#include "standard_bauds.h"

#include <algorithm>
#include <string>

namespace qvdl
{

namespace
{

/** The driver's own buffers, ample for a few frames of 256 bytes each way. */
constexpr DWORD driverBufferBytes = 4096;

/** The read wait set at open; each read sets its own before it starts. */
constexpr std::chrono::milliseconds openingReadWait(1000);

void setRawLine(DCB& dcb, int baud)
{
    dcb.BaudRate = static_cast<DWORD>(baud);
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    // With aborting on, a line error would fail further transfers until ClearCommError() was
    // called.
    dcb.fAbortOnError = FALSE;
}

std::wstring devicePathFor(const PortName& port)
{
    if (port.comNumber == 0)
        return std::wstring(port.text.begin(), port.text.end());
    return L"\\\\.\\COM" + std::to_wstring(port.comNumber);
}

HANDLE makeEvent()
{
    // Manual reset keeps a signalled event set, so one cancel reaches both a waiting read and a
    // waiting write.
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

void closeEvent(HANDLE& event)
{
    if (event != nullptr)
        CloseHandle(event);
    event = nullptr;
}

} // namespace

std::unique_ptr<SerialPort> makeSerialPort()
{
    return std::make_unique<Win32SerialPort>();
}

Win32SerialPort::Win32SerialPort() : cancelEvent(makeEvent()) {}

Win32SerialPort::~Win32SerialPort()
{
    close();
    closeEvent(cancelEvent);
}

int Win32SerialPort::open(const PortName& port, int baud)
{
    close();
    if (cancelEvent == nullptr)
        return QV_DL_ERROR_RESOURCES;
    readEvent = makeEvent();
    writeEvent = makeEvent();
    if (readEvent == nullptr || writeEvent == nullptr)
    {
        close();
        return QV_DL_ERROR_RESOURCES;
    }
    // A cancel left from the previous session would otherwise end new transfers before they had a
    // chance to complete.
    ResetEvent(cancelEvent);
    // openDevice() may fail with the handle already open; the close() below covers all its error
    // returns.
    const int result = openDevice(devicePathFor(port), baud);
    if (result != QV_DL_OK)
        close();
    return result;
}

int Win32SerialPort::openDevice(const std::wstring& path, int baud)
{
    if (!isStandardBaud(baud))
        return QV_DL_ERROR_BAD_BAUD;
    // Share mode 0 gives exclusive use, and the overlapped flag lets a read and a write be pending
    // together.
    handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return QV_DL_ERROR_OPEN_FAILED;
    DCB probe{};
    probe.DCBlength = sizeof(probe);
    // A communications device answers this call; anything else that could be opened is turned away
    // here.
    if (!GetCommState(handle, &probe))
        return QV_DL_ERROR_NOT_A_TERMINAL;
    const int result = configure(baud);
    if (result != QV_DL_OK)
        return result;
    PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    return QV_DL_OK;
}

int Win32SerialPort::configure(int baud)
{
    SetupComm(handle, driverBufferBytes, driverBufferBytes);
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(handle, &dcb))
        return QV_DL_ERROR_CONFIGURE_FAILED;
    setRawLine(dcb, baud);
    if (!SetCommState(handle, &dcb))
        return QV_DL_ERROR_CONFIGURE_FAILED;
    return setReadWait(openingReadWait) ? QV_DL_OK : QV_DL_ERROR_CONFIGURE_FAILED;
}

bool Win32SerialPort::setReadWait(std::chrono::milliseconds timeout)
{
    // A read returns once bytes are there, or after the wait with none; writes
    // have no time limit (a cancel ends them).
    const DWORD waitMs = static_cast<DWORD>(std::max<long long>(1, timeout.count()));
    if (waitMs == readWaitMs)
        return true;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = waitMs;
    if (!SetCommTimeouts(handle, &timeouts))
        return false;
    readWaitMs = waitMs;
    return true;
}

int Win32SerialPort::setBaud(int baud)
{
    if (!isStandardBaud(baud))
        return QV_DL_ERROR_BAD_BAUD;
    if (!isOpen())
        return QV_DL_ERROR_NOT_CONNECTED;
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(handle, &dcb))
        return QV_DL_ERROR_CONFIGURE_FAILED;
    // Only the rate changes here; the read wait, the buffers and the queued bytes stay as they
    // are.
    dcb.BaudRate = static_cast<DWORD>(baud);
    return SetCommState(handle, &dcb) ? QV_DL_OK : QV_DL_ERROR_CONFIGURE_FAILED;
}

PortStatus Win32SerialPort::finishTransfer(BOOL started, OVERLAPPED& transfer, DWORD& bytes)
{
    bytes = 0;
    // A transfer that finished at once sets its event too, so both cases go through the same wait.
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return PortStatus::failed;
    const HANDLE waits[2] = {transfer.hEvent, cancelEvent};
    // With both events set the lower index is reported, so a transfer that has completed counts as
    // done despite a cancel.
    const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    // CancelIo() reaches only transfers started by the calling thread, which leaves the other
    // direction alone.
    if (woken == WAIT_OBJECT_0 + 1)
    {
        // Cancelled: the transfer is stopped and waited for, so that its
        // buffer and event may be used again.
        CancelIo(handle);
        GetOverlappedResult(handle, &transfer, &bytes, TRUE);
        return PortStatus::cancelled;
    }
    if (woken != WAIT_OBJECT_0 || !GetOverlappedResult(handle, &transfer, &bytes, FALSE))
        return PortStatus::failed;
    return PortStatus::done;
}

PortStatus Win32SerialPort::read(uint8_t* buffer, size_t capacity,
                                 std::chrono::milliseconds timeout, size_t& received)
{
    received = 0;
    if (!setReadWait(timeout))
        return PortStatus::failed;
    // Ask for what the driver already holds, or else for one byte: a read
    // completes when all it asked for is there (or its wait runs out), so it
    // never sits on bytes that arrived.
    const DWORD waiting = bytesWaiting();
    const DWORD most = static_cast<DWORD>(std::min<size_t>(capacity, MAXDWORD));
    // With nothing waiting this asks for 1 byte; with 10 waiting and room for 4 it asks for 4.
    const DWORD wanted = waiting == 0 ? 1 : std::min(waiting, most);
    OVERLAPPED transfer{};
    transfer.hEvent = readEvent;
    ResetEvent(readEvent);
    DWORD bytes = 0;
    const PortStatus status =
        finishTransfer(ReadFile(handle, buffer, wanted, nullptr, &transfer), transfer, bytes);
    // A wait that ran out is also done, with received at 0.
    if (status == PortStatus::done)
        received = bytes;
    return status;
}

DWORD Win32SerialPort::bytesWaiting() const
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(handle, &errors, &status))
        return 0;
    return status.cbInQue;
}

PortStatus Win32SerialPort::write(const uint8_t* data, size_t size, size_t& written)
{
    written = 0;
    OVERLAPPED transfer{};
    transfer.hEvent = writeEvent;
    ResetEvent(writeEvent);
    const DWORD asked = static_cast<DWORD>(std::min<size_t>(size, MAXDWORD));
    DWORD bytes = 0;
    const PortStatus status =
        finishTransfer(WriteFile(handle, data, asked, nullptr, &transfer), transfer, bytes);
    if (status != PortStatus::done)
        return status;
    // Completing without progress counts as failure, or a caller looping until all is written
    // might never end.
    if (bytes == 0)
        return PortStatus::failed;
    written = bytes;
    return PortStatus::done;
}

void Win32SerialPort::cancel()
{
    if (cancelEvent != nullptr)
        SetEvent(cancelEvent);
}

void Win32SerialPort::close()
{
    // No transfer may still be running here, since the handle and both transfer events go away.
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    readWaitMs = 0;
    closeEvent(readEvent);
    closeEvent(writeEvent);
}

} // namespace qvdl
