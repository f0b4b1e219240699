#include "boardsim/host_packets.h"

#include <cstdio>

namespace boardsim
{
namespace
{

constexpr int kAny = -1;

/** One packet: the bytes that identify it and how its parameters are laid out. Rows are tried
    in order; a row with kAny matches every value there, so specific rows come first. */
struct PacketRow
{
    uint8_t group;
    int command;
    int sub;
    int length; ///< the length byte [4], or kAny
    HostPacket id;
    const char* name;
    ParamLayout layout;
    const char* first;  ///< label of the first parameter, for the trace
    const char* second; ///< label of the second parameter
};

#define QV_ROW(group, command, sub, length, packet, layout, first, second)                         \
    {                                                                                              \
        group, command, sub, length, HostPacket::packet, #packet, ParamLayout::layout, first,      \
            second                                                                                 \
    }

// Group3Cmd7Sub1Packet and Group3Cmd7Sub2Packet carry the same bytes as SetSettingPacket and
// GetSettingPacket for setting 7 (they differ only in how the head unit queues them), so the
// board knows them by the setting packets' names.
const PacketRow kPackets[] = {
    QV_ROW(0x01, 0x01, 0x01, 4, Cmd1Sub1Packet, None, "", ""),
    QV_ROW(0x01, 0x01, 0x02, 4, Cmd1Sub2Packet, None, "", ""),
    QV_ROW(0x01, 0x01, 0x03, 4, Cmd1Sub3Packet, None, "", ""),
    QV_ROW(0x01, 0x01, 0x04, 4, Cmd1Sub4Packet, None, "", ""),
    QV_ROW(0x01, 0x02, 0x01, 4, Cmd2Sub1Packet, None, "", ""),
    QV_ROW(0x01, 0x02, 0x02, 4, Cmd2Sub2Packet, None, "", ""),
    QV_ROW(0x01, 0x03, 0x03, 4, SkipBackwardOnePacket, None, "", ""),
    QV_ROW(0x01, 0x03, 0x04, 4, SkipForwardOnePacket, None, "", ""),
    QV_ROW(0x01, 0x03, 0x05, 6, SkipBackwardManyPacket, Word, "skips", ""),
    QV_ROW(0x01, 0x03, 0x06, 6, SkipForwardManyPacket, Word, "skips", ""),
    QV_ROW(0x01, 0x04, 0x01, 6, PlayFilePacket, Word, "file", ""),
    QV_ROW(0x01, 0x05, 0x01, 4, Cmd5Sub1Packet, None, "", ""),
    QV_ROW(0x01, 0x05, 0x02, 4, Cmd5Sub2Packet, None, "", ""),
    QV_ROW(0x01, 0x11, 0x02, 5, Cmd17Sub2Packet, Byte, "value", ""),
    QV_ROW(0x01, 0x11, kAny, 4, Cmd17ValuePacket, SubValue, "value", ""),
    QV_ROW(0x01, 0x12, kAny, 4, Cmd18ValuePacket, SubValue, "value", ""),
    QV_ROW(0x01, 0x13, 0x02, 8, Cmd19Sub2Packet, WordWord, "param", "value"),
    QV_ROW(0x01, 0x13, 0x03, 4, Cmd19Sub3Packet, None, "", ""),
    QV_ROW(0x01, 0x15, 0x01, 4, Cmd21Packet, None, "", ""),
    QV_ROW(0x01, 0x16, 0x01, 6, Cmd22Sub1Packet, Word, "value", ""),
    QV_ROW(0x01, 0x16, 0x02, 6, Cmd22Sub2Packet, Word, "value", ""),
    QV_ROW(0x01, 0x16, 0x03, 6, Cmd22Sub3Packet, Word, "value", ""),
    QV_ROW(0x01, 0x16, 0x06, 5, Cmd22Sub6Packet, Byte, "value", ""),
    QV_ROW(0x01, 0x16, 0x07, 5, Cmd22Sub7Packet, Byte, "value", ""),
    QV_ROW(0x01, 0x20, kAny, 4, Cmd32ValuePacket, SubValue, "value", ""),
    QV_ROW(0x01, 0x24, 0x01, 4, Cmd36Packet, None, "", ""),
    QV_ROW(0x01, 0x26, kAny, 4, Cmd38ValuePacket, SubValue, "value", ""),
    QV_ROW(0x01, 0x27, 0x01, 4, Cmd39Packet, None, "", ""),
    QV_ROW(0x01, 0x29, 0x01, 4, Cmd41Sub1Packet, None, "", ""),
    QV_ROW(0x01, 0x29, 0x02, 4, Cmd41Sub2Packet, None, "", ""),
    QV_ROW(0x01, 0x29, 0x03, 4, Cmd41Sub3Packet, None, "", ""),
    QV_ROW(0x01, 0x31, 0x01, 7, FolderRecordsRequestPacket, WordByte, "first", "count"),
    QV_ROW(0x01, 0x31, 0x03, 7, QueuedFolderRequestPacket, WordByte, "folder", "count"),
    QV_ROW(0x01, 0x32, 0x01, 7, FileRecordsRequestPacket, WordByte, "first", "count"),
    QV_ROW(0x01, 0x33, 0x02, 4, FolderListAckPacket, None, "", ""),
    QV_ROW(0x01, 0x33, 0x03, 4, QueuedFolderAckPacket, None, "", ""),
    QV_ROW(0x01, 0x34, 0x01, 6, FolderListRequestPacket, Word, "item", ""),
    QV_ROW(0x01, 0x42, 0x01, 4, Cmd66Packet, None, "", ""),
    QV_ROW(0x01, 0x43, 0x01, 5, Cmd67Sub1Packet, Byte, "device", ""),
    QV_ROW(0x01, 0x43, 0x02, 4, Cmd67Sub2Packet, None, "", ""),
    QV_ROW(0x01, 0x43, 0x03, 5, Cmd67Sub3Packet, Byte, "value", ""),
    QV_ROW(0x01, 0x44, 0x01, 4, Cmd68Packet, None, "", ""),
    QV_ROW(0x01, 0x45, 0x01, 4, Cmd69Sub1Packet, None, "", ""),
    QV_ROW(0x01, 0x45, 0x01, kAny, Cmd69DataPacket, Data, "", ""),
    QV_ROW(0x01, 0x46, kAny, 4, Cmd70ValuePacket, SubValue, "value", ""),
    QV_ROW(0x01, 0x47, 0x01, 4, Cmd71Sub1Packet, None, "", ""),
    QV_ROW(0x01, 0x47, 0x02, 4, Cmd71Sub2Packet, None, "", ""),
    QV_ROW(0x01, 0x51, kAny, 4, Cmd81ValuePacket, SubValue, "value", ""),
    QV_ROW(0x01, 0x60, kAny, 4, Cmd96Packet, SubValue, "value", ""),
    QV_ROW(0x01, 0x61, 0x01, 4, Cmd97Packet, None, "", ""),
    QV_ROW(0x01, 0x62, 0x01, 5, DacMutePacket, Byte, "value", ""),
    QV_ROW(0x03, 0x04, 0x03, 6, Group3Cmd4Sub3Packet, Word, "value", ""),
    QV_ROW(0x03, 0x04, 0x04, 4, Group3Cmd4Sub4Packet, None, "", ""),
    QV_ROW(0x03, 0x19, 0x03, 4, Group3Cmd25Sub3Packet, None, "", ""),
    QV_ROW(0x03, 0x19, 0x04, 4, Group3Cmd25Sub4Packet, None, "", ""),
    QV_ROW(0x03, 0x1A, 0x03, 4, Group3Cmd26Sub3Packet, None, "", ""),
    QV_ROW(0x03, 0x1A, 0x04, 4, Group3Cmd26Sub4Packet, None, "", ""),
    QV_ROW(0x03, 0x1B, 0x03, 4, Group3Cmd27Sub3Packet, None, "", ""),
    QV_ROW(0x03, 0x20, 0x01, 4, GetAllSettingsPacket, None, "", ""),
    QV_ROW(0x03, kAny, 0x01, 5, SetSettingPacket, SettingByte, "setting", "value"),
    QV_ROW(0x03, kAny, 0x02, 4, GetSettingPacket, Setting, "setting", ""),
    QV_ROW(0x04, 0x01, kAny, 8, XYPositionPacket, WordWord, "x", "y"),
    QV_ROW(0x05, kAny, 0x01, 4, Group5QueryPacket, Command, "query", ""),
    QV_ROW(0x06, 0x01, kAny, 4, Group6Cmd1ValuePacket, SubValue, "value", ""),
    QV_ROW(0x06, 0x02, 0x01, 4, Group6Cmd2Packet, None, "", ""),
    QV_ROW(0x06, 0x09, 0x01, 4, Group6Cmd9Packet, None, "", ""),
};

#undef QV_ROW

bool matches(int want, uint8_t have)
{
    return want == kAny || want == have;
}

const PacketRow* findRow(uint8_t group, uint8_t length, uint8_t command, uint8_t sub)
{
    for (const PacketRow& row : kPackets)
        if (row.group == group && matches(row.length, length) && matches(row.command, command) &&
            matches(row.sub, sub))
            return &row;
    return nullptr;
}

const PacketRow* findRow(HostPacket id)
{
    for (const PacketRow& row : kPackets)
        if (row.id == id)
            return &row;
    return nullptr;
}

std::string label(const char* name, unsigned value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s=%u", name, value);
    return text;
}

} // namespace

HostPacketView::HostPacketView(const std::vector<uint8_t>& frame) : bytes_(frame)
{
    if (bytes_.size() < 7)
        return;
    length_ = bytes_[4];
    if (length_ < 4 || bytes_.size() < length_ + 3u)
        return;
    const PacketRow* row = findRow(bytes_[3], length_, bytes_[5], bytes_[6]);
    if (row == nullptr)
        return;
    id_ = row->id;
    name_ = row->name;
    layout_ = row->layout;
}

const char* HostPacketView::nameOf(HostPacket id)
{
    const PacketRow* row = findRow(id);
    return row != nullptr ? row->name : "UnknownPacket";
}

std::string HostPacketView::describe() const
{
    const PacketRow* row = findRow(id_);
    if (row == nullptr)
        return "";
    switch (layout_)
    {
    case ParamLayout::None:
        return "";
    case ParamLayout::SubValue:
        return label(row->first, sub());
    case ParamLayout::Byte:
        return label(row->first, param(0));
    case ParamLayout::Word:
        return label(row->first, paramWord(0));
    case ParamLayout::WordByte:
        return label(row->first, paramWord(0)) + " " + label(row->second, param(2));
    case ParamLayout::WordWord:
        return label(row->first, paramWord(0)) + " " + label(row->second, paramWord(2));
    case ParamLayout::Data:
        return label("bytes", static_cast<unsigned>(paramCount()));
    case ParamLayout::Setting:
        return label(row->first, command());
    case ParamLayout::SettingByte:
        return label(row->first, command()) + " " + label(row->second, param(0));
    case ParamLayout::Command:
        return label(row->first, command());
    }
    return "";
}

} // namespace boardsim
