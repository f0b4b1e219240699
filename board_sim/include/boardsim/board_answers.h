#pragma once

// The board's answers, built byte by byte from the rows of the answer catalogue and framed as on
// the line: the one builder of them, for the simulator, the layer's tests, the benchmarks and the
// fuzz seeds.

#include "boardsim/content_tree.h"
#include "qvwire/answer_catalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace boardsim
{

/** One packet the board sends, before framing. */
struct BoardAnswer
{
    /** Name of the answer, its row's in the answer catalogue, such as "FileRecordAnswer". */
    std::string name;
    /** A0 50 00, group, length byte, command, sub-command, data (no check value). */
    std::vector<uint8_t> packet;

    /** The answer as the board sends it on the line: the packet and its check value. */
    std::vector<uint8_t> frame() const;
};

/** The fields of a folder record in the order it carries them. The board makes them from the
    folder it numbered (of); the layer's tests and the benchmarks also give descriptions that
    no numbering makes, such as a child count that the folder and file counts do not add up
    to. */
struct FolderRecordFields
{
    uint16_t number = noNumber;    ///< the folder's number
    uint16_t parent = 0;           ///< the folder holding it; 0 for the root
    uint16_t childCount = 0;       ///< sub-folders and files
    uint16_t folderCount = 0;      ///< sub-folders
    uint16_t firstFolder = 0;      ///< number of the first sub-folder
    uint16_t firstFile = noNumber; ///< number of the first file, or none
    uint16_t lastFile = noNumber;  ///< number of the last file, or none
    std::u16string name;           ///< display name

    /** The fields of a numbered folder's record. */
    static FolderRecordFields of(const FolderInfo& folder);
};

/** Builds the board's answers byte by byte, each from its row of the answer catalogue
    (qvwire/answer_catalogue.inc): its name, group and header bytes, and its data in the
    order of the row's fields. Numbers go low byte first; texts are UTF-16LE and
    are cut (never inside a surrogate pair) so that every frame stays within 256 bytes. Texts
    whose reader takes its byte count from the length byte end with a zero unit, so the reader
    stops before the check value. */
class BoardAnswers
{
public:
    /** Most UTF-16 units of a folder record name. */
    static constexpr std::size_t maxFolderNameUnits = 115;
    /** Most UTF-16 units of a file record name. */
    static constexpr std::size_t maxFileNameUnits = 120;
    /** Most UTF-16 units of a track text or playing title. */
    static constexpr std::size_t maxTrackTextUnits = 121;
    /** Most folder numbers in one folder path. */
    static constexpr std::size_t maxPathFolders = 122;

    /** `CurrentItemAnswer` (0x24): the playing file and the folder that holds it. */
    static BoardAnswer currentItem(uint16_t file, uint16_t folder);
    /** `PlayStatusAnswer` (0x26 sub 1): the play state and four status bytes. */
    static BoardAnswer playStatus(uint8_t state);
    /** `TrackNumberAnswer` (0x28): the track's place in its folder and the folder's track count. */
    static BoardAnswer trackNumbers(uint16_t track, uint16_t count);
    /** `TrackTextAnswer` (0x25) with sub-command 1 (title), 2 (artist) or 3 (album). */
    static BoardAnswer trackText(uint8_t sub, uint16_t file, const std::u16string& text);
    /** `PlayingTitleAnswer` (0x27): the playing file's title. */
    static BoardAnswer playingTitle(uint16_t file, const std::u16string& text);
    /** `PlayTimeAnswer` (0x61): the track's length and the time played, in seconds. */
    static BoardAnswer playTime(uint32_t lengthSeconds, uint32_t playedSeconds);
    /** `FolderRecordAnswer` (0x31 sub 1), or `QueuedFolderRecordAnswer` when queued is set
        (0x31 sub 3). */
    static BoardAnswer folderRecord(const FolderInfo& folder, bool queued);
    /** `FolderRecordAnswer` or `QueuedFolderRecordAnswer` carrying the fields as given. */
    static BoardAnswer folderRecord(const FolderRecordFields& record, bool queued);
    /** `FileRecordAnswer` (0x32) naming parent as the file's folder. */
    static BoardAnswer fileRecord(const FileInfo& file, uint16_t parent);
    /** `FolderPathAnswer` as answer to a request (0x34), or `UnaskedFolderPathAnswer`
        (0x31 sub 2) when unasked is set: the folders from the root down to the item's folder. */
    static BoardAnswer folderPath(uint16_t item, const std::vector<uint16_t>& folders,
                                  bool unasked);
    /** `IpodStateAnswer` (0x44): the state in the sub-command byte. */
    static BoardAnswer ipodState(uint8_t state);
    /** `FlatListAnswer` (0x62): the current item of the flat list and the list's length. */
    static BoardAnswer flatList(uint16_t item, uint16_t count);
    /** `TreeResetAnswer` (0x43 with a sub-command other than 3): the content changed. */
    static BoardAnswer treeReset();
    /** `SettingAnswer` (0x83, command = setting number): one setting's value. */
    static BoardAnswer setting(uint8_t number, uint8_t sub, uint8_t value);
    /** `AllSettingsAnswer` (0x83 0x20): settings 1 to 24 in order. */
    static BoardAnswer allSettings(const std::array<uint8_t, 24>& values);
    /** The answer to group-5 query `command` (0x85), carrying a 16-bit value. */
    static BoardAnswer group5Word(uint8_t command, uint16_t value);
    /** The answer to group-5 query `command` (0x85), carrying only its sub-command byte. */
    static BoardAnswer group5Byte(uint8_t command, uint8_t sub);
    /** The answer to group-5 query `command` (0x85), carrying a narrow text (code page
        bytes); its length goes in the sub-command byte. */
    static BoardAnswer group5Text(uint8_t command, const std::string& text);
};

} // namespace boardsim
