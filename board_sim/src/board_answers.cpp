#include "boardsim/board_answers.h"

#include "boardsim/text_codec.h"
#include "boardsim/wire_frame.h"

#include <algorithm>
#include <cstdio>

namespace boardsim
{
namespace
{

constexpr uint8_t kCurrentItem = 0x24;
constexpr uint8_t kTrackText = 0x25;
constexpr uint8_t kPlayStatus = 0x26;
constexpr uint8_t kPlayingTitle = 0x27;
constexpr uint8_t kTrackNumber = 0x28;
constexpr uint8_t kFolderRecords = 0x31;
constexpr uint8_t kFileRecord = 0x32;
constexpr uint8_t kFolderPath = 0x34;
constexpr uint8_t kModeOrReset = 0x43;
constexpr uint8_t kIpodState = 0x44;
constexpr uint8_t kPlayTime = 0x61;
constexpr uint8_t kFlatList = 0x62;
constexpr uint8_t kAllSettings = 0x20;

constexpr uint8_t kFolderRecordSub = 1;
constexpr uint8_t kUnaskedPathSub = 2;
constexpr uint8_t kQueuedRecordSub = 3;
/** Any sub-command but 3 (which reports a mode) makes 0x43 a tree reset. */
constexpr uint8_t kTreeResetSub = 1;

void putWord(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void putLong(std::vector<uint8_t>& out, uint32_t value)
{
    putWord(out, value & 0xFFFF);
    putWord(out, value >> 16);
}

/** A text with its length in units before it and, when terminated, a zero unit after it. */
void putText(std::vector<uint8_t>& out, const std::u16string& text, bool terminated)
{
    out.push_back(static_cast<uint8_t>(text.size()));
    TextCodec::appendUtf16Le(out, text);
    if (terminated)
        putWord(out, 0);
}

std::string format(const char* pattern, unsigned a, unsigned b = 0, unsigned c = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

std::string quoted(const std::u16string& text)
{
    return " '" + TextCodec::toUtf8(text) + "'";
}

/** A narrow text for the trace: Latin-1 letters as such, the rest of the upper half as \xNN. */
std::string quotedNarrow(const std::string& text)
{
    std::u16string wide;
    std::string escaped;
    for (unsigned char c : text)
    {
        if (c >= 0x80 && c < 0xA0)
        {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            wide += TextCodec::fromUtf8(hex);
        }
        else
        {
            wide.push_back(static_cast<char16_t>(c));
        }
    }
    return quoted(wide);
}

BoardAnswer answer(const char* name, std::string detail, AnswerGroup group, uint8_t command,
                   uint8_t sub, const std::vector<uint8_t>& data = {})
{
    std::vector<uint8_t> body = {command, sub};
    body.insert(body.end(), data.begin(), data.end());
    return {name, std::move(detail), makePacket(static_cast<uint8_t>(group), body)};
}

} // namespace

BoardAnswer BoardAnswers::currentItem(uint16_t file, uint16_t folder)
{
    std::vector<uint8_t> data;
    putWord(data, file);
    putWord(data, folder);
    return answer("CurrentItemAnswer", format("file=%u folder=%u", file, folder), AnswerGroup::Ipod,
                  kCurrentItem, 1, data);
}

BoardAnswer BoardAnswers::playStatus(uint8_t state)
{
    // The four status bytes after the state carry nothing this board models.
    const std::vector<uint8_t> data = {state, 0, 0, 0, 0};
    return answer("PlayStatusAnswer", format("state=%u", state), AnswerGroup::Ipod, kPlayStatus, 1,
                  data);
}

BoardAnswer BoardAnswers::trackNumbers(uint16_t track, uint16_t count)
{
    std::vector<uint8_t> data;
    putWord(data, track);
    putWord(data, count);
    return answer("TrackNumberAnswer", format("track=%u of %u", track, count), AnswerGroup::Ipod,
                  kTrackNumber, 1, data);
}

BoardAnswer BoardAnswers::trackText(uint8_t sub, uint16_t file, const std::u16string& text)
{
    const std::u16string cut = TextCodec::cutToUnits(text, kMaxTrackTextUnits);
    std::vector<uint8_t> data;
    putWord(data, file);
    putText(data, cut, true);
    return answer("TrackTextAnswer", format("sub=%u file=%u", sub, file) + quoted(cut),
                  AnswerGroup::Ipod, kTrackText, sub, data);
}

BoardAnswer BoardAnswers::playingTitle(uint16_t file, const std::u16string& text)
{
    const std::u16string cut = TextCodec::cutToUnits(text, kMaxTrackTextUnits);
    std::vector<uint8_t> data;
    putWord(data, file);
    putText(data, cut, true);
    return answer("PlayingTitleAnswer", format("file=%u", file) + quoted(cut), AnswerGroup::Ipod,
                  kPlayingTitle, 1, data);
}

BoardAnswer BoardAnswers::playTime(uint32_t lengthSeconds, uint32_t playedSeconds)
{
    std::vector<uint8_t> data;
    putLong(data, lengthSeconds);
    putLong(data, playedSeconds);
    return answer("PlayTimeAnswer", format("played=%u of %u s", playedSeconds, lengthSeconds),
                  AnswerGroup::Ipod, kPlayTime, 1, data);
}

BoardAnswer BoardAnswers::folderRecord(const FolderInfo& folder, bool queued)
{
    const std::u16string name = TextCodec::cutToUnits(folder.name, kMaxFolderNameUnits);
    std::vector<uint8_t> data;
    putWord(data, folder.number);
    putWord(data, folder.parent);
    putWord(data, folder.childCount());
    putWord(data, folder.folderCount);
    putWord(data, folder.firstFolder);
    putWord(data, folder.firstFile);
    putWord(data, folder.lastFile());
    putText(data, name, true);
    const std::string detail = format("folder=%u parent=%u children=%u", folder.number,
                                      folder.parent, folder.childCount()) +
                               format(" folders=%u+%u", folder.firstFolder, folder.folderCount) +
                               format(" files=%u..%u", folder.firstFile, folder.lastFile()) +
                               quoted(name);
    return answer(queued ? "QueuedFolderRecordAnswer" : "FolderRecordAnswer", detail,
                  AnswerGroup::Ipod, kFolderRecords, queued ? kQueuedRecordSub : kFolderRecordSub,
                  data);
}

BoardAnswer BoardAnswers::fileRecord(const FileInfo& file, uint16_t parent)
{
    const std::u16string name = TextCodec::cutToUnits(file.name, kMaxFileNameUnits);
    std::vector<uint8_t> data;
    putWord(data, file.number);
    putWord(data, parent);
    data.push_back(static_cast<uint8_t>(file.type));
    putText(data, name, false);
    return answer(
        "FileRecordAnswer",
        format("file=%u parent=%u type=%u", file.number, parent, static_cast<unsigned>(file.type)) +
            quoted(name),
        AnswerGroup::Ipod, kFileRecord, 1, data);
}

BoardAnswer BoardAnswers::folderPath(uint16_t item, const std::vector<uint16_t>& folders,
                                     bool unasked)
{
    const std::size_t count = std::min(folders.size(), kMaxPathFolders);
    std::vector<uint8_t> data = {static_cast<uint8_t>(count)};
    putWord(data, item);
    std::string detail = format("item=%u path=", item);
    for (std::size_t i = 0; i < count; ++i)
    {
        putWord(data, folders[i]);
        detail += (i == 0 ? "" : "/") + std::to_string(folders[i]);
    }
    return answer("FolderPathAnswer", detail, AnswerGroup::Ipod,
                  unasked ? kFolderRecords : kFolderPath, unasked ? kUnaskedPathSub : 1, data);
}

BoardAnswer BoardAnswers::ipodState(uint8_t state)
{
    return answer("IpodStateAnswer", format("state=%u", state), AnswerGroup::Ipod, kIpodState,
                  state);
}

BoardAnswer BoardAnswers::flatList(uint16_t item, uint16_t count)
{
    std::vector<uint8_t> data;
    putWord(data, item);
    putWord(data, count);
    return answer("FlatListAnswer", format("item=%u count=%u", item, count), AnswerGroup::Ipod,
                  kFlatList, 1, data);
}

BoardAnswer BoardAnswers::treeReset()
{
    return answer("TreeResetAnswer", "", AnswerGroup::Ipod, kModeOrReset, kTreeResetSub);
}

BoardAnswer BoardAnswers::setting(uint8_t number, uint8_t sub, uint8_t value)
{
    return answer("SettingAnswer", format("setting=%u value=%u", number, value),
                  AnswerGroup::Settings, number, sub, {value});
}

BoardAnswer BoardAnswers::allSettings(const std::array<uint8_t, 24>& values)
{
    std::string detail = "values=";
    for (std::size_t i = 0; i < values.size(); ++i)
        detail += (i == 0 ? "" : ",") + std::to_string(values[i]);
    return answer("AllSettingsAnswer", detail, AnswerGroup::Settings, kAllSettings, 1,
                  std::vector<uint8_t>(values.begin(), values.end()));
}

BoardAnswer BoardAnswers::group5Word(uint8_t command, uint16_t value)
{
    std::vector<uint8_t> data;
    putWord(data, value);
    return answer("Group5Answer", format("query=%u value=%u", command, value),
                  AnswerGroup::HostQuery, command, 1, data);
}

BoardAnswer BoardAnswers::group5Byte(uint8_t command, uint8_t sub)
{
    return answer("Group5Answer", format("query=%u value=%u", command, sub), AnswerGroup::HostQuery,
                  command, sub);
}

BoardAnswer BoardAnswers::group5Text(uint8_t command, const std::string& text)
{
    // Narrow texts are read up to 64 bytes.
    const std::string cut = text.substr(0, 64);
    return answer("Group5Answer", format("query=%u", command) + quotedNarrow(cut),
                  AnswerGroup::HostQuery, command, static_cast<uint8_t>(cut.size()),
                  std::vector<uint8_t>(cut.begin(), cut.end()));
}

} // namespace boardsim
