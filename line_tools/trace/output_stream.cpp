/*
 * Gathers what is written to the stream in memory and hands it to a file descriptor in large
 * pieces, keeping the errno of the first write that fails. Text enters the buffer through overflow
 * and xsputn; at 64 KiB, on a flush or at the end, flushOut passes it to writeAll. Once error is
 * set nothing more is written, so finish and failure report the first cause.
 */
#include "output_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace linetools
{
namespace
{

/** Bytes gathered before they are written. */
constexpr size_t bufferBytes = 64 * 1024;

} // namespace

OutputStream::OutputStream() : std::ostream(nullptr)
{
    // The base is built before the buffer member exists, so it starts with none; setting it here
    // also clears the badbit a null buffer leaves.
    rdbuf(&buffer);
}

OutputStream::~OutputStream()
{
    buffer.flushOut();
    if (owned)
        ::close(buffer.fd);
}

bool OutputStream::open(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    buffer.fd = fd;
    owned = true;
    name = path;
    return true;
}

bool OutputStream::finish()
{
    flush();
    return buffer.flushOut() && buffer.error == 0 && good();
}

std::string OutputStream::failure() const
{
    return "cannot write " + name +
           (buffer.error != 0 ? std::string(": ") + std::strerror(buffer.error) : std::string());
}

bool OutputStream::Buffer::writeAll(const char* data, size_t size)
{
    while (size > 0 && error == 0)
    {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A write of 0 bytes sets no errno, so EIO stands in and error is non-zero after a
            // failure of either sort.
            error = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return error == 0;
}

bool OutputStream::Buffer::flushOut()
{
    const bool good = writeAll(pending.data(), pending.size());
    // Emptied after a failure too, so that pending does not keep growing when the disk is full.
    pending.clear();
    return good;
}

int OutputStream::Buffer::overflow(int c)
{
    if (c == traits_type::eof())
        return traits_type::not_eof(c);
    pending += static_cast<char>(c);
    if (pending.size() >= bufferBytes && !flushOut())
        return traits_type::eof();
    return c;
}

std::streamsize OutputStream::Buffer::xsputn(const char* data, std::streamsize size)
{
    pending.append(data, static_cast<size_t>(size));
    if (pending.size() >= bufferBytes && !flushOut())
        return 0;
    return size;
}

int OutputStream::Buffer::sync()
{
    return flushOut() ? 0 : -1;
}

} // namespace linetools
