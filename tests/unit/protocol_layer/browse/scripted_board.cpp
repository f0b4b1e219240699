/*
 * Plays the board's side of the record exchange from two maps, one of folders and one of files.
 * Packets sent by the layer are decoded into requests, the requests are looked up in the maps, and
 * the resulting answers are fed back through the receive entry point. answerAll repeats this
 * cycle, since an answer can make the layer send further requests. The seen counter marks how many
 * sent packets have already been read, so each cycle handles only new ones.
 */
#include "scripted_board.h"

#include "qv_media_protocol_layer.h"

#include <stdexcept>

namespace browsetest
{

namespace
{

/** A group-1 request with a 16-bit number and a count: A0 50 00 01 07 cmd sub lo hi n. */
constexpr size_t requestLength = 10;

bool isRecordRequest(const std::vector<uint8_t>& p, uint8_t command, uint8_t sub)
{
    // The length is tested first, so that the indexing here and the reads up to p[9] in requestsIn
    // stay within the packet.
    return p.size() == requestLength && p[3] == 0x01 && p[4] == 0x07 && p[5] == command &&
           p[6] == sub;
}

std::u16string numbered(const std::u16string& name, uint32_t number)
{
    std::u16string text = name + u" ";
    for (char c : std::to_string(number))
        text += static_cast<char16_t>(c);
    return text;
}

} // namespace

ScriptedBoard::ScriptedBoard(qvtest::TestDataLayer& dl) : dataLayer(dl) {}

void ScriptedBoard::addFolder(uint32_t number, uint32_t parent, const std::u16string& name,
                              uint32_t firstFolder, uint32_t folderCount, uint32_t firstFile,
                              uint32_t fileCount, uint8_t fileType)
{
    FolderDescription d;
    d.number = number;
    d.parent = parent;
    d.name = name;
    d.childCount = folderCount + fileCount;
    d.folderCount = folderCount;
    // Without sub-folders the first number becomes 0, but without files both ends become noNumber,
    // whatever the caller passed. With files the end is inclusive: 21 files from 100 give lastFile
    // 120.
    d.firstFolder = folderCount > 0 ? firstFolder : 0;
    d.firstFile = fileCount > 0 ? firstFile : noNumber;
    d.lastFile = fileCount > 0 ? firstFile + fileCount - 1 : noNumber;
    folders[number] = d;
    // Describing a folder again overwrites these files and brings back withheld ones among them,
    // but files outside the new range stay in the map.
    for (uint32_t i = 0; i < fileCount; ++i)
        addFile({firstFile + i, number, numbered(u"File", firstFile + i), fileType});
}

void ScriptedBoard::addFile(const FileDescription& f)
{
    files[f.number] = f;
}
void ScriptedBoard::withholdFolder(uint32_t number)
{
    folders.erase(number);
}
void ScriptedBoard::withholdFile(uint32_t number)
{
    files.erase(number);
}

const FolderDescription& ScriptedBoard::folder(uint32_t number) const
{
    // Throws std::out_of_range for a withheld folder too, so copy the description first if it is
    // needed later.
    return folders.at(number);
}

const FileDescription& ScriptedBoard::file(uint32_t number) const
{
    return files.at(number);
}

std::vector<RecordRequest>
ScriptedBoard::requestsIn(const std::vector<qvtest::TestDataLayer::SentPacket>& packets,
                          size_t from)
{
    std::vector<RecordRequest> out;
    for (size_t i = from; i < packets.size(); ++i)
    {
        const std::vector<uint8_t>& p = packets[i].bytes;
        RecordRequest r;
        if (isRecordRequest(p, 0x31, 0x01))
            r.kind = RecordRequest::Kind::folders;
        else if (isRecordRequest(p, 0x32, 0x01))
            r.kind = RecordRequest::Kind::files;
        else if (isRecordRequest(p, 0x31, 0x03))
            r.kind = RecordRequest::Kind::queuedFolder;
        else
            continue;
        // The number is sent low byte first: 2C 01 is 0x2C + 256 * 1 = 300.
        r.first = p[7] + 256u * p[8];
        r.count = p[9];
        out.push_back(r);
    }
    return out;
}

std::vector<RecordRequest> ScriptedBoard::takeRequests()
{
    const auto packets = dataLayer.sent();
    // Fewer packets than already read means the list was cleared. Once it has grown back to the
    // old length this no longer shows, which is why forgetSent exists.
    if (packets.size() < seen)
        seen = 0;
    std::vector<RecordRequest> out = requestsIn(packets, seen);
    seen = packets.size();
    return out;
}

std::vector<RecordRequest> ScriptedBoard::requestsSent() const
{
    return requestsIn(dataLayer.sent(), 0);
}

void ScriptedBoard::forgetSent()
{
    seen = 0;
}

std::vector<std::vector<uint8_t>>
ScriptedBoard::answersTo(const std::vector<RecordRequest>& requests) const
{
    std::vector<std::vector<uint8_t>> out;
    for (const RecordRequest& r : requests)
    {
        // A request for 5 records from 10 looks up 10 to 14. Numbers not in the map are passed
        // over without any answer.
        for (uint32_t n = r.first; n < r.first + r.count; ++n)
        {
            if (r.kind == RecordRequest::Kind::files)
            {
                const auto it = files.find(n);
                if (it != files.end())
                    out.push_back(fileRecordAnswer(it->second));
                continue;
            }
            const auto it = folders.find(n);
            if (it != folders.end())
                out.push_back(
                    folderRecordAnswer(it->second, r.kind == RecordRequest::Kind::queuedFolder));
        }
    }
    return out;
}

void ScriptedBoard::deliver(const std::vector<uint8_t>& packet) const
{
    const int handle = dataLayer.queueReceived(packet);
    QV_ReceiveDataFromUart(handle, static_cast<int>(packet.size()));
}

int ScriptedBoard::answerAll(int rounds)
{
    int fed = 0;
    for (int round = 0; round < rounds; ++round)
    {
        // All answers of a round are built before the first is delivered; requests that the
        // deliveries trigger are picked up in the next round.
        const auto answers = answersTo(takeRequests());
        // Also ends the loop when the only requests left are for records the board does not hold.
        if (answers.empty())
            return fed;
        for (const auto& answer : answers)
            deliver(answer);
        fed += static_cast<int>(answers.size());
    }
    // The round that finds nothing to answer counts as well, so 20 rounds allow at most 19 that
    // feed answers.
    throw std::runtime_error("the layer kept asking for records");
}

} // namespace browsetest
