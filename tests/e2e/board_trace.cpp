/*
 * Turns a trace file into a list of frames that tests can filter and count. The constructor reads
 * the file once, line by line, and parseFrame picks out the lines whose second word is one of the
 * two directions. The queries work on that stored list and keep the order of the file, so lines
 * written after construction are not seen.
 */
#include "board_trace.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace e2e
{

namespace
{
const std::string hostToBoard = "host->board";
const std::string boardToHost = "board->host";

/** Parses "<time> <direction> <name> ... [<bytes>]"; false for other lines. */
bool parseFrame(const std::string& line, BoardTrace::Frame& frame)
{
    std::istringstream in(line);
    std::string time, direction;
    in >> time >> direction >> frame.name;
    // A blank or short line leaves direction empty and is turned away here too.
    if (direction != hostToBoard && direction != boardToHost)
        return false;
    frame.fromHost = direction == hostToBoard;
    const size_t open = line.rfind('[');
    const size_t close = line.rfind(']');
    if (open != std::string::npos && close != std::string::npos && close > open)
    {
        // The text between the last brackets is read as hexadecimal words: "0a ff" becomes the
        // bytes 10 and 255.
        std::istringstream hex(line.substr(open + 1, close - open - 1));
        std::string byte;
        while (hex >> byte)
            frame.bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    }
    // The marks are looked for only in front of the byte list.
    const std::string head = open == std::string::npos ? line : line.substr(0, open);
    frame.dropped = head.find(" DROPPED") != std::string::npos;
    frame.corrupted = head.find(" CORRUPTED") != std::string::npos;
    return true;
}
} // namespace

BoardTrace::BoardTrace(const std::string& path)
{
    // If the file cannot be opened, the first getline fails and the trace stays empty.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        Frame frame;
        if (parseFrame(line, frame))
            all.push_back(frame);
    }
}

std::vector<BoardTrace::Frame> BoardTrace::fromHost(const std::string& name) const
{
    std::vector<Frame> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const Frame& f) { return f.fromHost && f.name == name; });
    return out;
}

std::vector<BoardTrace::Frame> BoardTrace::fromBoard(const std::string& name) const
{
    std::vector<Frame> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [&](const Frame& f) { return !f.fromHost && f.name == name; });
    return out;
}

int BoardTrace::droppedCount() const
{
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const Frame& f) { return f.dropped; }));
}

int BoardTrace::corruptedCount() const
{
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const Frame& f) { return f.corrupted; }));
}

} // namespace e2e
