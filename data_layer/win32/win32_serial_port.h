#pragma once

// A serial device through the Win32 COM port calls.

#include "qv_windows.h"
#include "serial_port.h"

namespace qvdl
{

/** A COM device opened for overlapped I/O and set to raw 8N1 without flow
    control. COM port n is "\\.\COMn" (which also reaches the ports above
    COM9); a device path is opened as it stands. Each read and write waits on
    its own transfer event and on the cancel event. */
class Win32SerialPort final : public SerialPort
{
public:
    Win32SerialPort();
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    int open(const PortName& port, int baud) override;
    int setBaud(int baud) override;
    PortStatus read(uint8_t* buffer, size_t capacity, std::chrono::milliseconds timeout,
                    size_t& received) override;
    PortStatus write(const uint8_t* data, size_t size, size_t& written) override;
    void cancel() override;
    void close() override;
    bool isOpen() const override { return handle != INVALID_HANDLE_VALUE; }
    /** A COM port keeps its number: an adapter plugged in again comes back under it. */
    bool comesBackUnderItsName() const override { return true; }

private:
    int openDevice(const std::wstring& path, int baud);
    int configure(int baud);
    bool setReadWait(std::chrono::milliseconds timeout);
    DWORD bytesWaiting() const;
    PortStatus finishTransfer(BOOL started, OVERLAPPED& transfer, DWORD& bytes);

    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE cancelEvent = nullptr; // manual reset; set by cancel(), cleared by open()
    HANDLE readEvent = nullptr;   // the reader thread's transfers
    HANDLE writeEvent = nullptr;  // the writer thread's transfers
    DWORD readWaitMs = 0;         // the read wait the driver is set to
};

} // namespace qvdl
