#pragma once

// Where a command of qv-trace writes: standard output or a file (-o), through
// a stream that remembers why a write failed (a full disk, a closed pipe), so
// that the command ends with a line that says so and a status that is not
// success.

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace linetools
{

class OutputStream : public std::ostream
{
public:
    /** Standard output. */
    OutputStream();
    ~OutputStream() override;
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    /** Writes to the file at path instead (made or emptied); false, with the reason in error,
        when it cannot be opened. */
    bool open(const std::string& path, std::string& error);

    /** Writes what waits; false when anything could not be written. */
    bool finish();

    /** "cannot write NAME: why", for the first write that failed. */
    std::string failure() const;

private:
    class Buffer : public std::streambuf
    {
    public:
        int fd = 1;
        int error = 0;
        bool flushOut();

    protected:
        int overflow(int c) override;
        std::streamsize xsputn(const char* data, std::streamsize size) override;
        int sync() override;

    private:
        bool writeAll(const char* data, size_t size);
        std::string pending;
    };

    Buffer buffer;
    std::string name = "standard output";
    bool owned = false;
};

} // namespace linetools
