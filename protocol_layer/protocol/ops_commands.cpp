// The iPod's one-packet operations: each sends its packet (or one of two) and
// returns the send result unless stated otherwise; and the operations with a
// little more to them: playing a list item, the settings cache, the info
// update before packet 1/32, and the mode-3 request.

#include "device/ipod_device.h"
#include "protocol/command_packets.h"

#include <algorithm>

namespace qvlayer
{

namespace
{
// Builders take unsigned values. A negative one wraps modulo 2^32 and keeps its low bits, so -1
// fills a byte field with FF.
uint32_t u(int32_t v)
{
    return static_cast<uint32_t>(v);
}
} // namespace

// One line per operation: the table reads as one.
// clang-format off
int32_t IpodDevice::sendCmd1Sub1Or2(bool second)
{
    return second ? packets::Cmd1Sub2Packet(commandPacket) : packets::Cmd1Sub1Packet(commandPacket);
}
int32_t IpodDevice::sendCmd1Sub3() { return packets::Cmd1Sub3Packet(commandPacket); }
int32_t IpodDevice::sendCmd1Sub4() { return packets::Cmd1Sub4Packet(commandPacket); }
int32_t IpodDevice::sendCmd2Sub1() { return packets::Cmd2Sub1Packet(commandPacket); }
int32_t IpodDevice::sendCmd2Sub2() { return packets::Cmd2Sub2Packet(commandPacket); }
int32_t IpodDevice::sendCmd5Sub1() { return packets::Cmd5Sub1Packet(commandPacket); }
int32_t IpodDevice::sendCmd5Sub2() { return packets::Cmd5Sub2Packet(commandPacket); }
int32_t IpodDevice::sendCmd17Value(int32_t v) { return packets::Cmd17ValuePacket(commandPacket, u(v)); }
int32_t IpodDevice::sendCmd17Sub2(int32_t v) { return packets::Cmd17Sub2Packet(commandPacket, u(v)); }
int32_t IpodDevice::sendCmd18Value(int32_t v) { return packets::Cmd18ValuePacket(commandPacket, u(v)); }
int32_t IpodDevice::sendCmd19Sub2(int32_t v)
{
    // The first argument comes from the stored cmd19Param, not from the caller; v fills the field
    // after it.
    return packets::Cmd19Sub2Packet(commandPacket, u(cmd19Param), u(v));
}
int32_t IpodDevice::sendCmd19Sub3() { return packets::Cmd19Sub3Packet(commandPacket); }
int32_t IpodDevice::sendCmd21() { return packets::Cmd21Packet(commandPacket); }
int32_t IpodDevice::sendCmd22Sub(int32_t which, int32_t v)
{
    // The selector counts from 0 and the packets from 1, so 0 picks Sub1 and 2 picks Sub3. Any
    // other selector sends nothing and gives 0, so a result of 0 does not prove that a packet went
    // out.
    switch (which)
    {
    case 0:
        return packets::Cmd22Sub1Packet(commandPacket, u(v));
    case 1:
        return packets::Cmd22Sub2Packet(commandPacket, u(v));
    case 2:
        return packets::Cmd22Sub3Packet(commandPacket, u(v));
    default:
        return 0;
    }
}
int32_t IpodDevice::sendCmd22Sub6(int32_t v) { return packets::Cmd22Sub6Packet(commandPacket, u(v)); }
// The bool becomes an integer because this field is not a flag: true goes out as 01 and false as
// 00, where a flag field would send 02 for false.
int32_t IpodDevice::sendCmd22Sub7(bool v) { return packets::Cmd22Sub7Packet(commandPacket, v ? 1u : 0u); }
int32_t IpodDevice::sendCmd36() { return packets::Cmd36Packet(commandPacket); }
int32_t IpodDevice::sendCmd38Value(int32_t v) { return packets::Cmd38ValuePacket(commandPacket, u(v)); }
int32_t IpodDevice::sendCmd41Sub2Then1()
{
    // The order is part of the operation: Sub2 goes first, then Sub1 is framed in the same buffer.
    // The first result is dropped, so a failure of Sub2 does not stop Sub1 and does not reach the
    // caller.
    packets::Cmd41Sub2Packet(commandPacket);
    return packets::Cmd41Sub1Packet(commandPacket);
}
int32_t IpodDevice::sendCmd41Sub3() { return packets::Cmd41Sub3Packet(commandPacket); }
int32_t IpodDevice::sendCmd67Sub1Value(int32_t v) { return packets::Cmd67Sub1Packet(commandPacket, u(v)); }
int32_t IpodDevice::sendCmd67Sub2() { return packets::Cmd67Sub2Packet(commandPacket); }
int32_t IpodDevice::sendCmd68() { return packets::Cmd68Packet(commandPacket); }
int32_t IpodDevice::sendCmd69Sub1() { return packets::Cmd69Sub1Packet(commandPacket); }
int32_t IpodDevice::sendCmd70Sub1() { return packets::Cmd70ValuePacket(commandPacket, 1); }
int32_t IpodDevice::sendCmd70Sub2() { return packets::Cmd70ValuePacket(commandPacket, 2); }
int32_t IpodDevice::sendCmd71Sub1() { return packets::Cmd71Sub1Packet(commandPacket); }
int32_t IpodDevice::sendCmd71Sub2() { return packets::Cmd71Sub2Packet(commandPacket); }
int32_t IpodDevice::sendCmd81Value(int32_t v) { return packets::Cmd81ValuePacket(commandPacket, u(v)); }
int32_t IpodDevice::sendCmd96(bool first)
{
    // Here the bool is passed on as it is, since the field is a flag: 01 for true, 02 for false.
    // The send result is dropped and the caller gets 0 even when the send failed.
    packets::Cmd96Packet(commandPacket, first);
    return 0;
}
int32_t IpodDevice::dacMute(int32_t v) { return packets::DacMutePacket(commandPacket, u(v)); }
int32_t IpodDevice::sendXYToMpeg(int32_t x, int32_t y, int32_t flag)
{
    // The flag comes first because its byte precedes those of the coordinates. The comparison
    // makes it a bool, which the builder's compile-time check demands for a flag field.
    return packets::XYPositionPacket(commandPacket, flag != 0, u(x), u(y));
}
int32_t IpodDevice::sendGroup3Cmd32() { return packets::GetAllSettingsPacket(commandPacket); }
int32_t IpodDevice::sendGroup3Cmd4Sub3(int32_t v)
{
    // The send result is not passed on; this operation and the Sub4 one below return 0 in every
    // case.
    packets::Group3Cmd4Sub3Packet(commandPacket, u(v));
    return 0;
}
int32_t IpodDevice::sendGroup3Cmd4Sub4()
{
    packets::Group3Cmd4Sub4Packet(commandPacket);
    return 0;
}
// Goes straight to the board: the stored settings that setDeviceSetting keeps are not touched.
int32_t IpodDevice::sendGroup3Cmd7Sub1(int32_t v) { return packets::Group3Cmd7Sub1Packet(commandPacket, u(v)); }
int32_t IpodDevice::sendGroup3Cmd7Sub2() { return packets::Group3Cmd7Sub2Packet(commandPacket); }
int32_t IpodDevice::sendGroup3Cmd25Sub3() { return packets::Group3Cmd25Sub3Packet(commandPacket); }
int32_t IpodDevice::sendGroup3Cmd25Sub4() { return packets::Group3Cmd25Sub4Packet(commandPacket); }
int32_t IpodDevice::sendGroup3Cmd26Sub3() { return packets::Group3Cmd26Sub3Packet(commandPacket); }
int32_t IpodDevice::sendGroup3Cmd26Sub4() { return packets::Group3Cmd26Sub4Packet(commandPacket); }
int32_t IpodDevice::sendGroup3Cmd27Sub3() { return packets::Group3Cmd27Sub3Packet(commandPacket); }
int32_t IpodDevice::sendGroup5Cmd(int32_t command) { return packets::Group5QueryPacket(commandPacket, u(command)); }
int32_t IpodDevice::sendGroup6Cmd1(int32_t v) { return packets::Group6Cmd1ValuePacket(commandPacket, u(v)); }
// Frames the same packet as sendGroup6Cmd1, so a change to that catalogue row affects both.
int32_t IpodDevice::sendGroup6Cmd1B(int32_t v) { return packets::Group6Cmd1ValuePacket(commandPacket, u(v)); }
int32_t IpodDevice::sendGroup6Cmd2() { return packets::Group6Cmd2Packet(commandPacket); }
int32_t IpodDevice::sendGroup6Cmd9() { return packets::Group6Cmd9Packet(commandPacket); }
// clang-format on

namespace
{
/** The current level's first file; 1 without a level, 2 without its range. */
int32_t currentFirstFile(const ListPageWindow& window, uint32_t& firstFile)
{
    // The range call fills six values at once; the five locals only receive the ones not needed
    // here.
    uint32_t folder = 0, childCount = 0, folderCount = 0, firstFolder = 0, lastFile = 0;
    return window.currentLevelRange(folder, childCount, folderCount, firstFolder, firstFile,
                                    lastFile);
}
} // namespace

int32_t IpodDevice::playListItem(int32_t number)
{
    uint32_t firstFile = 0;
    // The range is only a condition here: without a usable level nothing is sent and the code 1 or
    // 2 goes back. The number itself is sent as given, not offset by firstFile.
    const int32_t range = currentFirstFile(listModel, firstFile);
    if (range != 0)
        return range;
    return packets::PlayFilePacket(commandPacket, u(number));
}

int32_t IpodDevice::playListItemInView(int32_t row)
{
    uint32_t firstFile = 0;
    const int32_t range = currentFirstFile(listModel, firstFile);
    if (range != 0)
        return range;
    // Rows count from 1, so row 1 is the level's first file. With firstFile 11, row 3 plays file 3
    // + 11 - 1 = 13.
    return packets::PlayFilePacket(commandPacket, u(row) + firstFile - 1);
}

int32_t IpodDevice::getDeviceSetting(int32_t index)
{
    // Reads the stored value before asking the board, so the caller gets what was known up to now,
    // not the answer to this request. Index 1 reads slot 0 and index 24 slot 23. An index outside
    // that range gives -1, yet the request is still sent.
    const int32_t result =
        (index >= 1 && index <= 24) ? deviceSettings[static_cast<size_t>(index - 1)] : -1;
    packets::GetSettingPacket(commandPacket, u(index));
    return result;
}

int32_t IpodDevice::setDeviceSetting(int32_t index, int32_t value)
{
    // Only the low byte counts, so 257 addresses setting 1. A result of 0 or above 24 is ignored
    // without a packet, and the return value is 0 either way.
    const uint32_t setting = u(index) & 0xFF;
    if (setting < 1 || setting > 24)
        return 0;
    // The store is updated before the send and whatever its result, so getDeviceSetting returns
    // the new value at once. Only the low byte is kept: 0x1FF is stored as FF.
    deviceSettings[setting - 1] = static_cast<uint8_t>(value & 0xFF);
    packets::SetSettingPacket(commandPacket, setting, u(value));
    return 0;
}

int32_t IpodDevice::sendCmd32WithInfo(int32_t v)
{
    // Both fields are filled before the info bar call, and that call comes before the packet.
    // infoMedia must point to an object by now.
    infoMedia->mediaState = 10;
    infoMedia->changeMask = 512;
    sendMediaInfoToInfoBar();
    return packets::Cmd32ValuePacket(commandPacket, u(v));
}

int32_t IpodDevice::sendCmd67Sub3WithData(int32_t v)
{
    // The countdown is loaded only on entering mode 3. A repeated call while the mode is active
    // sends the packets again but does not restart the 60.
    if (modeState != 3)
    {
        modeState = 3;
        modeCountdown = 60;
    }
    // Stored on every call, so a repeat in mode 3 still replaces the value.
    mode3Value = v;
    packets::Cmd67Sub3Packet(commandPacket, u(v));
    // The count comes from the board's answer; never read past the block.
    const int32_t storedBytes = static_cast<int32_t>(mode3Data.size());
    const int32_t count = std::min(std::max(mode3DataLength, 0), storedBytes);
    // The result is that of the data packet alone. With a count of 0, for instance from a negative
    // stored length, no data goes out and the caller gets -1, although the Cmd67Sub3 packet has
    // already been sent.
    return packets::Cmd69DataPacket(commandPacket, mode3Data.data(), static_cast<uint32_t>(count));
}

// One line per operation: the table reads as one.
// clang-format off
int32_t IpodDevice::queryAtListTop() { return listModel.isAtFirstPage(); }
int32_t IpodDevice::queryAtListBottom() { return listModel.isAtLastPage(); }
// The current item is tested as an unsigned file number, so a negative id would be looked up as a
// very large one.
int32_t IpodDevice::queryCurrentItemInLevel() { return listModel.isFileOnLevel(u(currentItemId)); }
// clang-format on

} // namespace qvlayer
