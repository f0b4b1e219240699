#include "board_trace.h"

#include "qvwire/frame_description.h"
#include "qvwire/trace.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace e2e
{

namespace
{
const std::string droppedMark = "dropped on purpose: ";
const std::string corruptedMark = "(corrupted on purpose";

BoardTrace::Frame frameOf(qvtrace::Direction direction, std::vector<uint8_t> bytes)
{
    BoardTrace::Frame frame;
    frame.fromHost = direction == qvtrace::Direction::hostToBoard;
    frame.name = qvwire::describeFrame(direction, bytes.data(), bytes.size()).name;
    frame.bytes = std::move(bytes);
    return frame;
}

/** The bytes of a note "dropped on purpose: A0 50 ... (comment)". */
std::vector<uint8_t> droppedBytes(const std::string& text)
{
    std::vector<uint8_t> bytes;
    // The length runs from the mark's end to the comment: in "dropped on purpose: A0 50 (lost)"
    // the mark takes 20 characters and " (" is at 25, so the 5 characters "A0 50" are read.
    // Without a comment the length is huge and substr stops at the end of the text.
    std::istringstream hex(text.substr(droppedMark.size(), text.find(" (") - droppedMark.size()));
    std::string byte;
    while (hex >> byte)
        bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return bytes;
}
} // namespace

BoardTrace::BoardTrace(const std::string& path)
{
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const qvtrace::TraceLine& line : qvtrace::parseTrace(text).lines)
    {
        if (line.kind == qvtrace::LineKind::frame)
        {
            all.push_back(frameOf(line.direction, line.bytes));
            // The mark has no closing bracket, so it matches whatever detail follows it.
            all.back().corrupted = line.comment.find(corruptedMark) != std::string::npos;
        }
        else if (line.kind == qvtrace::LineKind::note && line.text.rfind(droppedMark, 0) == 0)
        {
            // A dropped frame is filed as board to host, so fromBoard returns it among the others;
            // its dropped flag tells them apart.
            all.push_back(frameOf(qvtrace::Direction::boardToHost, droppedBytes(line.text)));
            all.back().dropped = true;
        }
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
