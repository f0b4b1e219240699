#pragma once

// The decoder board's end of a pseudo-terminal pair, for tests of the data layer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dltest
{

/** A pseudo-terminal pair: the data layer opens devicePath(), the test plays
    the board on the master side. The test keeps its own descriptor of the
    terminal open so that the line stays up across the data layer's connects
    and its settings can be inspected; it never reads from it. */
class PtyBoard
{
public:
    PtyBoard();
    ~PtyBoard();
    PtyBoard(const PtyBoard&) = delete;
    PtyBoard& operator=(const PtyBoard&) = delete;

    /** The terminal's path, for DATALAYER_Connect. */
    const std::string& devicePath() const { return path; }

    /** The path as UTF-16, for DATALAYER_Connect. */
    std::u16string portName() const;

    /** The test's own descriptor of the terminal, for tcgetattr. */
    int terminalFd() const { return terminal; }

    /** Writes all bytes towards the data layer (in one write when they fit). */
    void send(const std::vector<uint8_t>& bytes);

    /** Writes bytes and waits, up to bound, until the data layer has read them all. */
    bool sendAndWaitUntilRead(const std::vector<uint8_t>& bytes, std::chrono::milliseconds bound);

    /** Reads what the data layer wrote until count bytes have come or bound has passed. */
    std::vector<uint8_t> receive(size_t count, std::chrono::milliseconds bound);

    /** Closes the board's side: the data layer sees the line hang up. */
    void hangUp();

    /** The board's descriptor; -1 after hangUp(). */
    int masterFd() const { return master; }

private:
    size_t unreadByDataLayer() const;

    int master = -1;
    int terminal = -1;
    std::string path;
};

/** A fixed device path that names one board's terminal after another, as a USB adapter that
    is unplugged and plugged in again comes back under its name: a symbolic link in a
    directory of its own, replaced in one step. */
class PortPath
{
public:
    /** A path that names no device yet. */
    PortPath();
    /** Removes the link and its directory. */
    ~PortPath();
    PortPath(const PortPath&) = delete;
    PortPath& operator=(const PortPath&) = delete;

    /** The path, as UTF-16, for DATALAYER_Connect. */
    std::u16string portName() const;

    /** From now on the path names the board's terminal. */
    void pointAt(const PtyBoard& board);

private:
    std::string directory;
    std::string path;
};

} // namespace dltest
