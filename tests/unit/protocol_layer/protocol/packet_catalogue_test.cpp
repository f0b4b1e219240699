// The packet catalogue read both ways: every row's builder writes bytes that
// the catalogue names as that row again, with the arguments it was given.

#include "recording_sender.h"

#include "protocol/command_packets.h"
#include "qvtest/bytes.h"
#include "qvwire/packet_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using namespace qvlayer;

using qvwire::packets::ArgumentValue;
using qvwire::packets::catalogue;
using qvwire::packets::FieldKind;
using qvwire::packets::PacketDefinition;
using qvwire::packets::PacketId;

/** A value that shows a field's width: 0x1234 gives 34 in a byte, 0x12345 gives 45 23 in a
    word. */
uint32_t sampleFor(const qvwire::packets::Field& field, uint32_t flag)
{
    switch (field.kind)
    {
    case FieldKind::flag:
        return flag;
    case FieldKind::byte:
        return 0x1234;
    default:
        return 0x12345;
    }
}

/** The value as the packet carries it. */
uint32_t carried(const qvwire::packets::Field& field, uint32_t value)
{
    return field.kind == FieldKind::byte ? value & 0xFF
                                         : (field.kind == FieldKind::word ? value & 0xFFFF : value);
}

/** The row whose bytes a packet's bytes are: its own, but for the two packets that have the
    bytes of the setting packets for setting 7. */
const PacketDefinition& namedAs(const PacketDefinition& definition)
{
    switch (qvwire::packets::idOf(definition))
    {
    case PacketId::Group3Cmd7Sub1Packet:
        return qvwire::packets::definitionOf(PacketId::SetSettingPacket);
    case PacketId::Group3Cmd7Sub2Packet:
        return qvwire::packets::definitionOf(PacketId::GetSettingPacket);
    default:
        return definition;
    }
}

TEST(PacketCatalogue, HoldsSixtyEightPacketsOnceEachInTheOrderOfTheirIds)
{
    std::set<std::string> names;
    for (const PacketDefinition& definition : catalogue)
    {
        EXPECT_TRUE(names.insert(definition.name).second) << definition.name;
        EXPECT_EQ(&qvwire::packets::definitionOf(qvwire::packets::idOf(definition)), &definition);
    }
    EXPECT_EQ(names.size(), 68u);
    EXPECT_STREQ(qvwire::packets::definitionOf(PacketId::PlayFilePacket).name, "PlayFilePacket");
}

TEST(PacketCatalogue, EveryBuiltPacketIsNamedAgainWithItsArguments)
{
    for (const PacketDefinition& definition : catalogue)
    {
        if (definition.hasBlock())
            continue;
        for (uint32_t flag : {1u, 0u})
        {
            SCOPED_TRACE(std::string(definition.name) + " flag " + std::to_string(flag));
            RecordingSender sender;
            CommandPacket packet(sender);
            packets::Arguments arguments{};
            size_t count = 0;
            for (const qvwire::packets::Field& field : definition.fields())
                if (field.takesArgument())
                    arguments[count++] = sampleFor(field, flag);
            ASSERT_EQ(count, definition.argumentCount());
            packets::sendPacket(packet, definition, arguments);
            ASSERT_EQ(sender.sent.size(), 1u);
            EXPECT_EQ(sender.sent[0].variant, definition.send);
            const std::vector<uint8_t> bytes = sender.sent[0].bytes;

            const PacketDefinition* named = qvwire::packets::identify(bytes.data(), bytes.size());
            ASSERT_NE(named, nullptr) << qvtest::hex(bytes);
            EXPECT_STREQ(named->name, namedAs(definition).name) << qvtest::hex(bytes);

            // Read back, the arguments build the same bytes again; for the packet's own row
            // they are the ones it was given, cut to their fields.
            std::array<ArgumentValue, qvwire::packets::maxArguments> read{};
            const size_t readCount =
                qvwire::packets::readArguments(*named, bytes.data(), bytes.size(), read);
            ASSERT_EQ(readCount, named->argumentCount());
            packets::Arguments again{};
            for (size_t i = 0; i < readCount; ++i)
                again[i] = read[i].value;
            packets::sendPacket(packet, *named, again);
            EXPECT_EQ(qvtest::hex(sender.sent.back().bytes), qvtest::hex(bytes));
            if (named != &definition)
                continue;
            size_t index = 0;
            for (const qvwire::packets::Field& field : definition.fields())
            {
                if (!field.takesArgument())
                    continue;
                EXPECT_STREQ(read[index].name, field.name);
                EXPECT_EQ(read[index].value, carried(field, arguments[index])) << field.name;
                ++index;
            }
        }
    }
}

TEST(PacketCatalogue, TheDataBlockIsCountedAndTheBarePacketBesideItKeepsItsName)
{
    RecordingSender sender;
    CommandPacket packet(sender);
    const uint8_t data[] = {0x0A, 0x0B, 0x0C};
    packets::Cmd69DataPacket(packet, data, 3);
    packets::Cmd69Sub1Packet(packet);
    ASSERT_EQ(sender.sent.size(), 2u);

    const std::vector<uint8_t>& block = sender.sent[0].bytes;
    const PacketDefinition* named = qvwire::packets::identify(block.data(), block.size());
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->name, "Cmd69DataPacket");
    std::array<ArgumentValue, qvwire::packets::maxArguments> read{};
    ASSERT_EQ(qvwire::packets::readArguments(*named, block.data(), block.size(), read), 1u);
    EXPECT_STREQ(read[0].name, "bytes");
    EXPECT_EQ(read[0].value, 3u);

    const std::vector<uint8_t>& bare = sender.sent[1].bytes;
    named = qvwire::packets::identify(bare.data(), bare.size());
    ASSERT_NE(named, nullptr);
    EXPECT_STREQ(named->name, "Cmd69Sub1Packet");
}

TEST(PacketCatalogue, BytesOfNoPacketAreNamedNothing)
{
    for (const char* text : {
             "A0 50 00 01 04 7F 01",    // no such command
             "A0 50 00 02 04 01 01",    // no such group
             "A0 50 00 01 05 04 01 23", // PlayFilePacket one byte short
             "A0 50 00 01 04 60 03",    // a flag is 01 or 02
             "A0 50 00 01 03 01",       // shorter than a packet
             "A0 50 00 01 06 04 01",    // the length byte counts bytes that are not there
         })
    {
        const std::vector<uint8_t> bytes = qvtest::bytes(text);
        EXPECT_EQ(qvwire::packets::identify(bytes.data(), bytes.size()), nullptr) << text;
    }
    EXPECT_EQ(qvwire::packets::identify(nullptr, 0), nullptr);
}

} // namespace
