#pragma once

// One Win32 serial device, opened for overlapped I/O.

#include "qv_windows.h"

#include <string>

namespace qvdl
{

/** Owns the handle of one COM device, set to raw 8N1 without flow control.
    The handle is overlapped, so that the link's reader and writer threads can
    each wait on their own transfer and on the link's stop event. */
class ComPort
{
public:
    ComPort() = default;
    ~ComPort();
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    /** Opens the device raw 8N1 at baud and discards anything the driver held
        before; a QvDataLayerResult. On failure nothing stays open. */
    int open(const std::wstring& path, int baud);

    /** Changes the rate of the open device; a QvDataLayerResult. */
    int setBaud(int baud);

    /** Closes the device; harmless when closed. */
    void close();

    /** True while a device is open. */
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

    /** The device handle, INVALID_HANDLE_VALUE when closed. */
    HANDLE handle() const { return handle_; }

private:
    int configure(int baud);

    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

/** True for the standard rates from 50 to 4000000 baud. */
bool isStandardBaud(int baud);

} // namespace qvdl
