/*
 * Builds complete answer frames from plain values, without keeping any state. Nearly all the work
 * is forwarded to the browsetest and boardsim builders, so the layout of those frames is decided
 * there; only the play status is put together here, from its payload bytes.
 */
#include "answer_frames.h"

#include "boardsim/board_answers.h"
#include "described_answers.h"
#include "qvtest/bytes.h"

namespace qvtest
{

AnswerFrames::Frame AnswerFrames::fileRecord(uint32_t file, uint32_t parent, uint8_t type,
                                             const std::u16string& name)
{
    // The initializer follows the description's field order, with the name ahead of the type,
    // unlike this method's parameters.
    return browsetest::fileRecordAnswer({file, parent, name, type});
}

AnswerFrames::Frame AnswerFrames::folderRecord(uint32_t folder, uint32_t parent,
                                               uint32_t childCount, uint32_t folderCount,
                                               uint32_t firstFolder, uint32_t firstFile,
                                               uint32_t lastFile, const std::u16string& name)
{
    return browsetest::folderRecordAnswer(
        {folder, parent, name, childCount, folderCount, firstFolder, firstFile, lastFile});
}

AnswerFrames::Frame AnswerFrames::emptyFolderRecord(uint32_t folder, uint32_t parent,
                                                    const std::u16string& name)
{
    // The counts and the first folder are 0, whereas the first and last file are noNumber: the two
    // ways of saying "none" are not interchangeable here.
    return folderRecord(folder, parent, 0, 0, 0, browsetest::noNumber, browsetest::noNumber, name);
}

AnswerFrames::Frame AnswerFrames::playTime(uint32_t seconds)
{
    return boardsim::BoardAnswers::playTime(0, seconds).frame();
}

AnswerFrames::Frame AnswerFrames::trackText(uint8_t sub, uint32_t number,
                                            const std::u16string& text)
{
    // The number is cut to 16 bits, so 65,535 is the largest that survives; 65,536 would become 0.
    return boardsim::BoardAnswers::trackText(sub, static_cast<uint16_t>(number), text).frame();
}

AnswerFrames::Frame AnswerFrames::currentItem(uint32_t file, uint32_t folder)
{
    return browsetest::currentItemAnswer(file, folder);
}

AnswerFrames::Frame AnswerFrames::playStatus(uint8_t playState, uint8_t statusE)
{
    // The simulator's play status leaves the status bytes after the state at zero; the
    // benchmark sets the fifth, which the layer keeps.
    return qvtest::response(0x82, 0x26, 1, {playState, 0, 0, 0, statusE});
}

} // namespace qvtest
