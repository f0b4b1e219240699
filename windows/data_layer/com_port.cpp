/*
 * Opens a serial device through Win32, puts the line into raw binary mode and reports each failure
 * as a result code. Opening closes a device still held, checks the rate, creates the handle,
 * probes it and configures it; a failure once the handle exists closes it again. The handle is the
 * only state, with INVALID_HANDLE_VALUE meaning closed. A later rate change edits the live
 * settings and leaves the timeouts alone.
 */
#include "com_port.h"

#include "qv_data_layer.h"

#include <algorithm>
#include <iterator>

namespace qvdl
{

namespace
{

const int standardBauds[] = {50,      75,      110,     134,     150,     200,    300,     600,
                             1200,    1800,    2400,    4800,    9600,    19200,  38400,   57600,
                             115200,  230400,  460800,  500000,  576000,  921600, 1000000, 1152000,
                             1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

/** The driver's own buffers, ample for a few frames of 256 bytes each way. */
constexpr DWORD driverBufferBytes = 4096;

/** A read waits for its bytes up to this long, then returns with what came. */
constexpr DWORD readWaitMilliseconds = 1000;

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
    // With software flow control on, frame bytes equal to the XON or XOFF character would be taken
    // as control signals instead of data.
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    // Zero bytes must be kept: the sync header A0 50 00 contains one.
    dcb.fNull = FALSE;
    // If this were set, a line error would end all transfers until ClearCommError is called.
    dcb.fAbortOnError = FALSE;
}

} // namespace

bool isStandardBaud(int baud)
{
    return std::find(std::begin(standardBauds), std::end(standardBauds), baud) !=
           std::end(standardBauds);
}

ComPort::~ComPort()
{
    close();
}

int ComPort::open(const std::wstring& path, int baud)
{
    close();
    if (!isStandardBaud(baud))
        return QV_DL_ERROR_BAD_BAUD;
    handle_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        return QV_DL_ERROR_OPEN_FAILED;
    // The path may name something other than a COM port, which CreateFileW can open just as well;
    // GetCommState fails on it.
    DCB probe{};
    probe.DCBlength = sizeof(probe);
    if (!GetCommState(handle_, &probe))
    {
        close();
        return QV_DL_ERROR_NOT_A_TERMINAL;
    }
    const int result = configure(baud);
    if (result != QV_DL_OK)
    {
        close();
        return result;
    }
    // Comes after the new settings, so bytes that arrived at the previous rate are dropped too.
    PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
    return QV_DL_OK;
}

int ComPort::configure(int baud)
{
    SetupComm(handle_, driverBufferBytes, driverBufferBytes);
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(handle_, &dcb))
        return QV_DL_ERROR_CONFIGURE_FAILED;
    setRawLine(dcb, baud);
    if (!SetCommState(handle_, &dcb))
        return QV_DL_ERROR_CONFIGURE_FAILED;
    // A read returns once bytes are there, or after the wait with none; writes
    // have no time limit (a close cancels them).
    COMMTIMEOUTS timeouts{};
    // Win32 treats MAXDWORD in both of these, with a constant between zero and MAXDWORD, as a
    // special case; otherwise the multiplier would scale with the number of bytes requested.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = readWaitMilliseconds;
    if (!SetCommTimeouts(handle_, &timeouts))
        return QV_DL_ERROR_CONFIGURE_FAILED;
    return QV_DL_OK;
}

int ComPort::setBaud(int baud)
{
    if (!isStandardBaud(baud))
        return QV_DL_ERROR_BAD_BAUD;
    if (!isOpen())
        return QV_DL_ERROR_NOT_CONNECTED;
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(handle_, &dcb))
        return QV_DL_ERROR_CONFIGURE_FAILED;
    dcb.BaudRate = static_cast<DWORD>(baud);
    return SetCommState(handle_, &dcb) ? QV_DL_OK : QV_DL_ERROR_CONFIGURE_FAILED;
}

void ComPort::close()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

} // namespace qvdl
