#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest
{

/** Board answers as the layer receives them (group 0x82), whole frames with
    their two check bytes: the board simulator's own answers (boardsim::BoardAnswers). */
class AnswerFrames
{
public:
    /** A frame: its bytes. */
    using Frame = std::vector<uint8_t>;

    /** FileRecordAnswer: a file of the folder parent, its type byte and name. */
    static Frame fileRecord(uint32_t file, uint32_t parent, uint8_t type,
                            const std::u16string& name);

    /** FolderRecordAnswer of a folder inside parent with its description. */
    static Frame folderRecord(uint32_t folder, uint32_t parent, uint32_t childCount,
                              uint32_t folderCount, uint32_t firstFolder, uint32_t firstFile,
                              uint32_t lastFile, const std::u16string& name);

    /** FolderRecordAnswer of a folder that holds nothing. */
    static Frame emptyFolderRecord(uint32_t folder, uint32_t parent, const std::u16string& name);

    /** PlayTimeAnswer with the play time in seconds. */
    static Frame playTime(uint32_t seconds);

    /** TrackTextAnswer of sub-command sub (1 title, 2 artist, 3 album) with the text. */
    static Frame trackText(uint8_t sub, uint32_t number, const std::u16string& text);

    /** CurrentItemAnswer: the playing file and the folder that holds it. */
    static Frame currentItem(uint32_t file, uint32_t folder);

    /** PlayStatusAnswer with the play state and the fifth status byte. */
    static Frame playStatus(uint8_t playState, uint8_t statusE);
};

} // namespace qvtest
