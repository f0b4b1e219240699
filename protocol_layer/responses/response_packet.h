#pragma once

// The device's one incoming buffer, a packet from the decoder board, and the readers of its
// fields.

#include "responses/file_record.h"
#include "responses/folder_record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qvlayer
{

/** The device's one incoming buffer: a packet from the decoder board and its
    length. Byte 3 is the response group, byte 4 the length byte (a valid packet
    is byte 4 + 5 bytes long), byte 5 the command, byte 6 the sub-command, data
    from byte 7; numbers are little-endian and unsigned.

    The readers take fields from fixed positions: where the rows of the answer
    catalogue have them, for the answers each reader serves (answer_fields.h).
    Each checks the length against its own minimum only: below it the result is
    -1 and no output is written, otherwise every output is written and the
    result is 0. A reader may take bytes that lie behind the packet's length (an
    earlier, longer packet left them there), but never bytes outside the
    256-byte buffer. Nothing clears the buffer between packets. */
class ResponsePacket
{
public:
    /** Size of the buffer in bytes. */
    static constexpr uint32_t size = 256;
    /** Most bytes a wide (UTF-16LE) text takes from a packet: 62 units. */
    static constexpr uint32_t maxWideTextBytes = 124;
    /** Most bytes a narrow text takes from a packet. */
    static constexpr uint32_t maxNarrowTextBytes = 64;
    /** Most numbers in a list whose words still lie inside the buffer. */
    static constexpr uint32_t maxListCount = (size - 10) / 2;
    /** Size of the destination of readRawData. */
    static constexpr uint32_t rawDataCapacity = 255;
    /** Number of device settings in a settings block. */
    static constexpr uint32_t settingsCount = 24;

    /** The raw data of readRawData. */
    using RawData = std::array<uint8_t, rawDataCapacity>;
    /** The device settings 1 to 24 of readSettingsBlock, setting 1 first. */
    using Settings = std::array<uint8_t, settingsCount>;
    /** The five bytes behind the word of a slot record. */
    using SlotBytes = std::array<uint8_t, 5>;

    /** An empty packet: bytes zero, length 0. */
    ResponsePacket();

    /** The 256 data bytes, for the data layer to fill. */
    uint8_t* data() { return bytes.data(); }
    /** The 256 data bytes. */
    const uint8_t* data() const { return bytes.data(); }

    /** Sets the number of valid bytes, as the host reported it. */
    void setLength(uint32_t length) { packetLength = length; }
    /** The number of valid bytes. */
    uint32_t length() const { return packetLength; }

    /** True when the length is above 6 and equals byte 4 + 5. */
    bool isValid() const;

    /** When the length is above 6: group (byte 3), command (byte 5) and
        sub-command (byte 6), result 1; otherwise 0 and nothing is written. */
    int32_t readHeader(uint8_t& group, uint8_t& command, uint8_t& subCommand) const;

    // ---- Fixed fields (minimum length in brackets) ---------------------------

    /** [7] Byte 7 as a mode code; -1 also for a byte without a mode code. */
    int32_t readModeCode(uint32_t& modeCode) const;
    /** [11] The word at 7-8. */
    int32_t readFirstWord(uint32_t& word) const;
    /** [11] The words at 7-8 and 9-10. */
    int32_t readWordPair(uint32_t& first, uint32_t& second) const;
    /** [7] The words at 7-8 and 9-10. */
    int32_t readWordPairShort(uint32_t& first, uint32_t& second) const;
    /** [7] The word at 7-8. */
    int32_t readWord(uint32_t& word) const;
    /** [8] The play status: bytes 7, 8, 9, 10 and 11 in this order. */
    int32_t readPlayStatus(uint8_t& state, uint8_t& statusA, uint8_t& statusB, uint8_t& statusC,
                           uint8_t& statusE) const;
    /** [8] Byte 7. */
    int32_t readDataByte(uint8_t& value) const;
    /** [8] Byte 7 as a 32-bit number. */
    int32_t readDataByteWide(uint32_t& value) const;
    /** [7] Byte 7. */
    int32_t readByte(uint8_t& value) const;
    /** [7] Bytes 7 and 8 as 32-bit numbers. */
    int32_t readBytePair(uint32_t& first, uint32_t& second) const;
    /** [9] Bytes 8 and 9. */
    int32_t readBytes8And9(uint8_t& byte8, uint8_t& byte9) const;
    /** [7] 1 when byte 7 is not 0, else 0. */
    int32_t readFlag(uint32_t& flag) const;
    /** [7] The sub-command byte (6). */
    int32_t readSubCommand(uint8_t& subCommand) const;
    /** [6] The sub-command byte (6). */
    int32_t readSubCommandShort(uint8_t& subCommand) const;
    /** [15] first: the 32-bit number at 11-14; second: the one at 7-10. */
    int32_t readPlayTime(uint32_t& first, uint32_t& second) const;
    /** [6] slot: byte 7; word: the word at 8-9; values: bytes 10 to 14. */
    int32_t readSlotRecord(uint8_t& slot, uint32_t& word, SlotBytes& values) const;
    /** [8] The 24 bytes 7 to 30, whatever the length. */
    int32_t readSettingsBlock(Settings& settings) const;

    /** [10] A list of numbers: count := byte 7, word := the word at 8-9, then
        count words from byte 10 into list (replacing its contents). With count 0
        the result is 1 and only count is written. A count above maxListCount,
        whose words would lie outside the buffer, is refused: -1, nothing written. */
    int32_t readNumberList(std::vector<uint32_t>& list, uint32_t& count, uint32_t& word) const;

    /** [8] Copies length - 4 bytes from byte 7 on into destination and stores
        that count. The copy stops at the end of the buffer, so a packet longer
        than 253 bytes gives the 249 bytes 7 to 255 and a count of 249. */
    int32_t readRawData(RawData& destination, uint32_t& count) const;

    // ---- Texts and records that end in a text --------------------------------

    /** UTF-16LE text from byte position: at most maxWideTextBytes of the
        byteCount bytes, up to the first zero unit; the end of the buffer ends
        it too. */
    std::u16string readWideText(uint32_t position, uint32_t byteCount) const;

    /** Narrow text from byte position: at most maxNarrowTextBytes of the
        byteCount bytes, up to the first zero byte; the end of the buffer ends
        it too. */
    std::string readNarrowText(uint32_t position, uint32_t byteCount) const;

    /** [8] number: the word at 7-8; text: wide, from byte 10, byte 4 - 4 bytes. */
    int32_t readNumberedText(uint32_t& number, std::u16string& text) const;
    /** [21] The seven words from 7-8 to 19-20; name: wide, from byte 22,
        byte 4 - 18 bytes. */
    int32_t readFolderRecord(FolderRecord& record) const;
    /** [12] number and parent: the words at 7-8 and 9-10; type: byte 11; name:
        wide, from byte 13, byte 12 units. */
    int32_t readFileRecord(FileRecord& record) const;
    /** [7] The words at 7-8 and 9-10; text: wide, from byte 12, byte 11 units. */
    int32_t readWordPairText(uint32_t& first, uint32_t& second, std::u16string& text) const;
    /** [7] Bytes 7 and 8 as 32-bit numbers; text: wide, from byte 11, byte 10 units. */
    int32_t readBytePairText(uint32_t& first, uint32_t& second, std::u16string& text) const;
    /** [8] Narrow text from byte 7, byte 4 - 4 bytes, converted with the ANSI code page. */
    int32_t readInfoText(std::u16string& text) const;
    /** [8] Narrow text from byte 7, byte 6 bytes, converted with the ANSI code page. */
    int32_t readSettingText(std::u16string& text) const;

private:
    /** True when the packet is too short for a reader of that minimum length. */
    bool shorterThan(uint32_t minimumLength) const { return packetLength < minimumLength; }
    /** The byte at index as a 32-bit number. */
    uint32_t byteAt(uint32_t index) const { return bytes[index]; }
    /** The number of data bytes that byte 4 counts (from byte 7 on); wraps below 4. */
    uint32_t dataBytes() const;
    /** The 16-bit word at index and index + 1, low byte first. */
    uint32_t wordAt(uint32_t index) const;
    /** The 32-bit number at index to index + 3, low byte first. */
    uint32_t longAt(uint32_t index) const;
    /** Copies count bytes from position into destination, but none from
        outside the buffer; returns the number copied. */
    uint32_t copyInside(uint32_t position, uint32_t count, uint8_t* destination) const;

    std::array<uint8_t, size> bytes{};
    uint32_t packetLength = 0;
};

} // namespace qvlayer
