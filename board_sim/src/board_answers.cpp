/*
 * Turns the board's values into answer packets. Each BoardAnswers method lays its data out as
 * bytes, low byte first, and the local answer() puts the command and sub-command bytes in front,
 * taking them from the catalogue row where the row fixes them. makePacket then adds sync, group
 * and length, and the result travels with its row's name as a BoardAnswer. The check value is not
 * part of that packet; it is added when frame() is called. No state is kept between calls.
 */
#include "boardsim/board_answers.h"

#include "boardsim/wire_frame.h"
#include "qvwire/text_codec.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace boardsim
{
namespace
{

using qvwire::answers::AnswerId;

/** Any sub-command but 3 (which reports a mode) makes 0x43 a tree reset. */
constexpr uint8_t treeResetSub = 1;

// Writes the low 16 bits of value and drops the rest: 0x1234 becomes 34 12.
void putWord(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The low word goes first, so 0x00012345 becomes 45 23 01 00.
void putLong(std::vector<uint8_t>& out, uint32_t value)
{
    putWord(out, value & 0xFFFF);
    putWord(out, value >> 16);
}

/** A text with its length in units before it and, when terminated, a zero unit after it. */
void putText(std::vector<uint8_t>& out, const std::u16string& text, bool terminated)
{
    // One byte holds the length, so the text must be cut to at most 255 units beforehand; 256
    // would be written as 0. The terminating zero unit is not counted, and a character outside the
    // basic plane counts as two units.
    out.push_back(static_cast<uint8_t>(text.size()));
    qvwire::TextCodec::appendUtf16Le(out, text);
    if (terminated)
        putWord(out, 0);
}

/** The header byte of a field: its constant when it has one, else the value given. */
uint8_t headerByte(const qvwire::answers::Field& field, uint8_t value)
{
    return field.kind == qvwire::answers::FieldKind::fixed ? field.value : value;
}

/** The answer of a catalogue row, its data in the order of the row's fields. command and sub
    fill the header bytes that the row leaves open. */
BoardAnswer answer(AnswerId id, const std::vector<uint8_t>& data, uint8_t sub = 1,
                   uint8_t command = 0)
{
    const qvwire::answers::AnswerDefinition& row = qvwire::answers::definitionOf(id);
    std::vector<uint8_t> body = {headerByte(row.command, command), headerByte(row.subCommand, sub)};
    body.insert(body.end(), data.begin(), data.end());
    return {row.name, makePacket(row.group, body)};
}

/** The row of the answer to group-5 query command (1 to 7). */
AnswerId group5Row(uint8_t command)
{
    // The look-up passes 0 as the sub-command whatever the answer will carry; group5Byte and
    // group5Text hand their real one to answer() afterwards.
    const qvwire::answers::AnswerDefinition* row = qvwire::answers::route(0x85, command, 0);
    if (row == nullptr)
        throw std::invalid_argument("no group-5 query " + std::to_string(command));
    return qvwire::answers::idOf(*row);
}

} // namespace

// Encodes afresh on each call and throws std::invalid_argument when the packet is not well formed.
std::vector<uint8_t> BoardAnswer::frame() const
{
    return encodeFrame(packet);
}

// Values are matched to members by position, so their order matters. A folder with 2 sub-folders
// and 3 files from number 10 gets child count 5 and last file 12; without files the last file is
// 0xFFFF.
FolderRecordFields FolderRecordFields::of(const FolderInfo& folder)
{
    return {folder.number,      folder.parent,    folder.childCount(), folder.folderCount,
            folder.firstFolder, folder.firstFile, folder.lastFile(),   folder.name};
}

BoardAnswer BoardAnswers::currentItem(uint16_t file, uint16_t folder)
{
    std::vector<uint8_t> data;
    putWord(data, file);
    putWord(data, folder);
    return answer(AnswerId::CurrentItemAnswer, data);
}

BoardAnswer BoardAnswers::playStatus(uint8_t state)
{
    // The four status bytes after the state carry nothing this board models.
    const std::vector<uint8_t> data = {state, 0, 0, 0, 0};
    return answer(AnswerId::PlayStatusAnswer, data);
}

BoardAnswer BoardAnswers::trackNumbers(uint16_t track, uint16_t count)
{
    std::vector<uint8_t> data;
    putWord(data, track);
    putWord(data, count);
    return answer(AnswerId::TrackNumberAnswer, data);
}

BoardAnswer BoardAnswers::trackText(uint8_t sub, uint16_t file, const std::u16string& text)
{
    // Cutting comes before putText so that the length byte describes the text actually sent.
    const std::u16string cut = qvwire::TextCodec::cutToUnits(text, maxTrackTextUnits);
    std::vector<uint8_t> data;
    putWord(data, file);
    putText(data, cut, true);
    return answer(AnswerId::TrackTextAnswer, data, sub);
}

BoardAnswer BoardAnswers::playingTitle(uint16_t file, const std::u16string& text)
{
    const std::u16string cut = qvwire::TextCodec::cutToUnits(text, maxTrackTextUnits);
    std::vector<uint8_t> data;
    putWord(data, file);
    putText(data, cut, true);
    return answer(AnswerId::PlayingTitleAnswer, data);
}

BoardAnswer BoardAnswers::playTime(uint32_t lengthSeconds, uint32_t playedSeconds)
{
    std::vector<uint8_t> data;
    putLong(data, lengthSeconds);
    putLong(data, playedSeconds);
    return answer(AnswerId::PlayTimeAnswer, data);
}

BoardAnswer BoardAnswers::folderRecord(const FolderInfo& folder, bool queued)
{
    return folderRecord(FolderRecordFields::of(folder), queued);
}

BoardAnswer BoardAnswers::folderRecord(const FolderRecordFields& record, bool queued)
{
    const std::u16string name = qvwire::TextCodec::cutToUnits(record.name, maxFolderNameUnits);
    std::vector<uint8_t> data;
    // This order is the record's layout: seven words, 14 bytes, ahead of the name.
    for (uint16_t word : {record.number, record.parent, record.childCount, record.folderCount,
                          record.firstFolder, record.firstFile, record.lastFile})
        putWord(data, word);
    putText(data, name, true);
    return answer(queued ? AnswerId::QueuedFolderRecordAnswer : AnswerId::FolderRecordAnswer, data);
}

// The parent written is the argument, not file.parent, so the caller decides which folder the
// record names. Unlike a folder's name, the file's has no zero unit after it.
BoardAnswer BoardAnswers::fileRecord(const FileInfo& file, uint16_t parent)
{
    const std::u16string name = qvwire::TextCodec::cutToUnits(file.name, maxFileNameUnits);
    std::vector<uint8_t> data;
    putWord(data, file.number);
    putWord(data, parent);
    data.push_back(static_cast<uint8_t>(file.type));
    putText(data, name, false);
    return answer(AnswerId::FileRecordAnswer, data);
}

BoardAnswer BoardAnswers::folderPath(uint16_t item, const std::vector<uint16_t>& folders,
                                     bool unasked)
{
    // The same limited count goes into the count byte and the loop, so the two agree. A root-first
    // path that is too long loses its deepest folders. Item 7 with folders 1 and 3 gives 02 07 00
    // 01 00 03 00.
    const std::size_t count = std::min(folders.size(), maxPathFolders);
    std::vector<uint8_t> data = {static_cast<uint8_t>(count)};
    putWord(data, item);
    for (std::size_t i = 0; i < count; ++i)
        putWord(data, folders[i]);
    return answer(unasked ? AnswerId::UnaskedFolderPathAnswer : AnswerId::FolderPathAnswer, data);
}

BoardAnswer BoardAnswers::ipodState(uint8_t state)
{
    // The state travels in the sub-command byte, with no data behind it.
    return answer(AnswerId::IpodStateAnswer, {}, state);
}

BoardAnswer BoardAnswers::flatList(uint16_t item, uint16_t count)
{
    std::vector<uint8_t> data;
    putWord(data, item);
    putWord(data, count);
    return answer(AnswerId::FlatListAnswer, data);
}

BoardAnswer BoardAnswers::treeReset()
{
    return answer(AnswerId::TreeResetAnswer, {}, treeResetSub);
}

BoardAnswer BoardAnswers::setting(uint8_t number, uint8_t sub, uint8_t value)
{
    // The setting's number becomes the command byte; answer() takes the sub-command before the
    // command.
    return answer(AnswerId::SettingAnswer, {value}, sub, number);
}

BoardAnswer BoardAnswers::allSettings(const std::array<uint8_t, 24>& values)
{
    return answer(AnswerId::AllSettingsAnswer, std::vector<uint8_t>(values.begin(), values.end()));
}

BoardAnswer BoardAnswers::group5Word(uint8_t command, uint16_t value)
{
    std::vector<uint8_t> data;
    putWord(data, value);
    return answer(group5Row(command), data);
}

BoardAnswer BoardAnswers::group5Byte(uint8_t command, uint8_t sub)
{
    return answer(group5Row(command), {}, sub);
}

BoardAnswer BoardAnswers::group5Text(uint8_t command, const std::string& text)
{
    // Narrow texts are read up to 64 bytes.
    const std::string cut = text.substr(0, 64);
    // The sub-command byte is the text's length, taken after the cut: 70 bytes are sent as 64, and
    // an empty text gives 0 with no data.
    return answer(group5Row(command), std::vector<uint8_t>(cut.begin(), cut.end()),
                  static_cast<uint8_t>(cut.size()));
}

} // namespace boardsim
