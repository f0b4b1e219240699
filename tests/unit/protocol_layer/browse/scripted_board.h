#pragma once

// A decoder board in miniature for browse tests: it holds a described tree of
// folders and files and answers the layer's record requests from it.

#include "described_answers.h"
#include "qvtest/test_data_layer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace browsetest
{

/** A record request that the layer sent. */
struct RecordRequest
{
    enum class Kind
    {
        folders,      ///< FolderRecordsRequestPacket
        files,        ///< FileRecordsRequestPacket
        queuedFolder, ///< QueuedFolderRequestPacket
    };
    Kind kind = Kind::folders;
    uint32_t first = 0;
    uint32_t count = 0;
    bool operator==(const RecordRequest& other) const
    {
        return kind == other.kind && first == other.first && count == other.count;
    }
};

/** Reads the packets that the layer sends through the test data layer, picks
    out the record requests, and answers them with the records of its tree by
    feeding answers through QV_ReceiveDataFromUart. */
class ScriptedBoard
{
public:
    /** A board that watches the packets sent through dataLayer. */
    explicit ScriptedBoard(qvtest::TestDataLayer& dataLayer);

    /** Describes a folder with folderCount sub-folders from firstFolder and
        fileCount files from firstFile (none: fileCount 0), and adds its files,
        named "<name> n", all of fileType. Sub-folders are added on their own. */
    void addFolder(uint32_t number, uint32_t parent, const std::u16string& name,
                   uint32_t firstFolder, uint32_t folderCount, uint32_t firstFile,
                   uint32_t fileCount, uint8_t fileType = 1);
    /** Adds or replaces one file. */
    void addFile(const FileDescription& file);
    /** The board no longer answers for that folder. */
    void withholdFolder(uint32_t number);
    /** The board no longer answers for that file. */
    void withholdFile(uint32_t number);

    /** The folder's description; it must have been added. */
    const FolderDescription& folder(uint32_t number) const;
    /** The file's description; it must have been added. */
    const FileDescription& file(uint32_t number) const;

    /** The record requests sent since the last call (or since forgetSent). */
    std::vector<RecordRequest> takeRequests();
    /** Every record request among the packets sent so far. */
    std::vector<RecordRequest> requestsSent() const;
    /** The data layer's sent packets were cleared: start reading afresh. */
    void forgetSent();

    /** The answers to the requests, in order: one record answer for each
        folder or file asked for that the board holds. */
    std::vector<std::vector<uint8_t>> answersTo(const std::vector<RecordRequest>& requests) const;

    /** Feeds one packet to the layer as the host would on the data message. */
    void deliver(const std::vector<uint8_t>& packet) const;

    /** Answers the new requests, and those their answers lead to, until no
        request is left (at most rounds times); the number of answers fed. */
    int answerAll(int rounds = 20);

private:
    static std::vector<RecordRequest>
    requestsIn(const std::vector<qvtest::TestDataLayer::SentPacket>& packets, size_t from);

    qvtest::TestDataLayer& dataLayer;
    size_t seen = 0;
    std::map<uint32_t, FolderDescription> folders;
    std::map<uint32_t, FileDescription> files;
};

} // namespace browsetest
