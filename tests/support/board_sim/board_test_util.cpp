/*
 * Takes the simulator's frames apart for the tests and supplies the small board they run on.
 * Frames leave the model through takeFrames, and parse splits each into an Answer that
 * readWideText and keys then read. activatedBoard builds its model from smallLibrary and empties
 * its output before handing it over.
 */
#include "board_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace boardtest
{

Answer parse(const std::vector<uint8_t>& frame)
{
    Answer answer;
    answer.frame = frame;
    // A failed check does not stop the function; a frame too short for the fields below still
    // comes back, with those fields zero.
    EXPECT_TRUE(boardsim::isValidFrame(frame)) << "frame with a wrong check or size";
    if (frame.size() < 7)
        return answer;
    answer.group = frame[3];
    answer.command = frame[5];
    answer.sub = frame[6];
    // The length byte counts from the group byte on, so the data ends at L + 3: with L = 6 it is
    // bytes 7 and 8, and with L = 4 there is none.
    const std::size_t end = static_cast<std::size_t>(frame[4]) + 3;
    if (end > 7 && end <= frame.size())
        answer.data.assign(frame.begin() + 7, frame.begin() + static_cast<std::ptrdiff_t>(end));
    return answer;
}

std::vector<Answer> takeAnswers(boardsim::BoardModel& model)
{
    std::vector<Answer> answers;
    for (const std::vector<uint8_t>& frame : model.takeFrames())
        answers.push_back(parse(frame));
    return answers;
}

std::u16string readWideText(const Answer& answer, std::size_t p, uint32_t n)
{
    const uint32_t count = n > 124 ? 124 : n;
    std::u16string text;
    // Only whole units are read: n = 5 gives two, and the odd byte is left out.
    for (uint32_t i = 0; i + 1 < count; i += 2)
    {
        // Past the frame's end at gives 0, so a text cut short stops there.
        const char16_t unit = static_cast<char16_t>(answer.at(p + i) | (answer.at(p + i + 1) << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

std::vector<std::string> keys(const std::vector<Answer>& answers)
{
    std::vector<std::string> out;
    for (const Answer& a : answers)
    {
        char key[16];
        std::snprintf(key, sizeof key, "%02X/%02X/%02X", a.group, a.command, a.sub);
        out.push_back(key);
    }
    return out;
}

namespace
{

boardsim::LibraryEntry entry(std::u16string name, bool isFolder,
                             std::vector<boardsim::LibraryEntry> children = {})
{
    boardsim::LibraryEntry e;
    e.name = std::move(name);
    e.isFolder = isFolder;
    e.type = isFolder ? boardsim::MediaType::other : boardsim::MediaType::mp3Audio;
    e.durationSeconds = isFolder ? 0 : 3;
    e.children = std::move(children);
    return e;
}

} // namespace

boardsim::LibraryEntry smallLibrary()
{
    // Files listed before folders on purpose: numbering puts sub-folders first anyway.
    return entry(u"", true,
                 {entry(u"r1", false),
                  entry(u"A", true,
                        {entry(u"a1", false), entry(u"AA", true, {entry(u"x", false)}),
                         entry(u"a2", false)}),
                  entry(u"B", true), entry(u"r2", false)});
}

boardsim::BoardModel activatedBoard(const boardsim::BoardConfig& config)
{
    boardsim::BoardModel model(boardsim::ContentTree(smallLibrary()), config);
    model.receive(hostFrame(0x01, {0x43, 0x01, 0x00}));
    model.receive(hostFrame(0x01, {0x42, 0x01}));
    // Drops the activation answers, so a test sees only what its own requests bring.
    model.takeFrames();
    return model;
}

} // namespace boardtest
