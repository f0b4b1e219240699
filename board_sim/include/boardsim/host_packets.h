#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boardsim
{

/** Every packet the head unit's protocol layer sends to the board, by name. */
enum class HostPacket : uint8_t
{
    Unknown,
    // Group 1: playback, skips, files and the browse tree.
    Cmd1Sub1Packet,
    Cmd1Sub2Packet,
    Cmd1Sub3Packet,
    Cmd1Sub4Packet,
    Cmd2Sub1Packet,
    Cmd2Sub2Packet,
    SkipBackwardOnePacket,
    SkipForwardOnePacket,
    SkipBackwardManyPacket,
    SkipForwardManyPacket,
    PlayFilePacket,
    Cmd5Sub1Packet,
    Cmd5Sub2Packet,
    Cmd17ValuePacket,
    Cmd17Sub2Packet,
    Cmd18ValuePacket,
    Cmd19Sub2Packet,
    Cmd19Sub3Packet,
    Cmd21Packet,
    Cmd22Sub1Packet,
    Cmd22Sub2Packet,
    Cmd22Sub3Packet,
    Cmd22Sub6Packet,
    Cmd22Sub7Packet,
    Cmd32ValuePacket,
    Cmd36Packet,
    Cmd38ValuePacket,
    Cmd39Packet,
    Cmd41Sub1Packet,
    Cmd41Sub2Packet,
    Cmd41Sub3Packet,
    FolderRecordsRequestPacket,
    QueuedFolderRequestPacket,
    FileRecordsRequestPacket,
    FolderListAckPacket,
    QueuedFolderAckPacket,
    FolderListRequestPacket,
    Cmd66Packet,
    Cmd67Sub1Packet,
    Cmd67Sub2Packet,
    Cmd67Sub3Packet,
    Cmd68Packet,
    Cmd69Sub1Packet,
    Cmd69DataPacket,
    Cmd70ValuePacket,
    Cmd71Sub1Packet,
    Cmd71Sub2Packet,
    Cmd81ValuePacket,
    Cmd96Packet,
    Cmd97Packet,
    DacMutePacket,
    // Group 3: device settings.
    SetSettingPacket,
    GetSettingPacket,
    Group3Cmd4Sub3Packet,
    Group3Cmd4Sub4Packet,
    Group3Cmd25Sub3Packet,
    Group3Cmd25Sub4Packet,
    Group3Cmd26Sub3Packet,
    Group3Cmd26Sub4Packet,
    Group3Cmd27Sub3Packet,
    GetAllSettingsPacket,
    // Groups 4, 5 and 6.
    XYPositionPacket,
    Group5QueryPacket,
    Group6Cmd1ValuePacket,
    Group6Cmd2Packet,
    Group6Cmd9Packet,
};

/** How a packet's parameters are laid out, for reading and for the trace. */
enum class ParamLayout : uint8_t
{
    None,        ///< no parameters
    SubValue,    ///< the sub-command byte is a value
    Byte,        ///< [7] one byte
    Word,        ///< [7..8] one 16-bit value
    WordByte,    ///< [7..8] a number, [9] a count
    WordWord,    ///< [7..8] and [9..10]
    Data,        ///< [7] onward a block of bytes
    Setting,     ///< the command byte is a setting number
    SettingByte, ///< the command byte is a setting number, [7] a value
    Command,     ///< the command byte is a query number
};

/** A host packet taken apart: its name and the bytes behind the header. */
class HostPacketView
{
public:
    /** Identifies a frame (sync to check value, or without the check) by its bytes. */
    explicit HostPacketView(const std::vector<uint8_t>& frame);

    /** The packet's identity; Unknown when no packet has these bytes. */
    HostPacket id() const { return id_; }
    /** The packet's name as the protocol layer calls it, or "UnknownPacket". */
    const char* name() const { return name_; }
    /** The parameter layout of the packet. */
    ParamLayout layout() const { return layout_; }
    /** Group byte [3]. */
    uint8_t group() const { return byteAt(3); }
    /** Command byte [5]. */
    uint8_t command() const { return byteAt(5); }
    /** Sub-command byte [6]. */
    uint8_t sub() const { return byteAt(6); }
    /** Parameter byte at offset i from [7]; 0 beyond the packet. */
    uint8_t param(std::size_t i) const { return byteAt(7 + i); }
    /** 16-bit parameter at offset i from [7], low byte first. */
    uint16_t paramWord(std::size_t i) const
    {
        return static_cast<uint16_t>(param(i) | (param(i + 1) << 8));
    }
    /** Number of parameter bytes. */
    std::size_t paramCount() const { return length_ > 4 ? length_ - 4u : 0u; }
    /** A person-readable account of the parameters, such as "first=2 count=21". */
    std::string describe() const;

    /** The name of a packet identity. */
    static const char* nameOf(HostPacket id);

private:
    uint8_t byteAt(std::size_t i) const
    {
        return i < bytes_.size() && i < length_ + 3u ? bytes_[i] : 0;
    }

    std::vector<uint8_t> bytes_;
    uint8_t length_ = 0;
    HostPacket id_ = HostPacket::Unknown;
    const char* name_ = "UnknownPacket";
    ParamLayout layout_ = ParamLayout::None;
};

} // namespace boardsim
