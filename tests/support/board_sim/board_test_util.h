#pragma once

// Helpers shared by the board simulator's tests: framing host packets, taking answers apart and
// reading their texts the way the head unit's readers do.

#include "boardsim/board_model.h"
#include "boardsim/library_entry.h"
#include "boardsim/wire_frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace boardtest
{

/** A host packet as it goes on the line, check value included. */
inline std::vector<uint8_t> hostFrame(uint8_t group, const std::vector<uint8_t>& body)
{
    return boardsim::encodeFrame(boardsim::makePacket(group, body));
}

/** A board answer taken apart. */
struct Answer
{
    uint8_t group = 0;
    uint8_t command = 0;
    uint8_t sub = 0;
    std::vector<uint8_t> data;  ///< bytes [7] .. [L+2]
    std::vector<uint8_t> frame; ///< the whole frame

    /** 16-bit value at data offset i (frame byte 7 + i), low byte first. */
    uint16_t word(std::size_t i) const
    {
        return static_cast<uint16_t>(data.at(i) | (data.at(i + 1) << 8));
    }
    /** Byte at frame position p, as the head unit's readers index it. */
    uint8_t at(std::size_t p) const { return p < frame.size() ? frame[p] : 0; }
};

/** Takes a checked frame apart; fails the test for a frame with a wrong check or size. */
Answer parse(const std::vector<uint8_t>& frame);

/** All frames the board has ready now, taken apart. */
std::vector<Answer> takeAnswers(boardsim::BoardModel& model);

/** The wide text the head unit reads at byte p with byte count n: at most 124 bytes, up to the
    first zero unit; bytes beyond the frame read as 0. */
std::u16string readWideText(const Answer& answer, std::size_t p, uint32_t n);

/** "group/command/sub" of each answer, such as "82/24/01", for comparing sequences. */
std::vector<std::string> keys(const std::vector<Answer>& answers);

/** A small library with every shape of folder:
    root: folders A (2), B (3); files r1 (1), r2 (2)
    A: folder AA (4); files a1 (3), a2 (4)
    B: empty
    AA: file x (5) */
boardsim::LibraryEntry smallLibrary();

/** A board on the small library, activated, with the activation answers taken. */
boardsim::BoardModel activatedBoard(const boardsim::BoardConfig& config = {});

} // namespace boardtest
