/*
 * Turns packets into little-endian pcapng blocks and writes them to a stream it does not own,
 * which has to outlive the writer. The constructor puts out the section and interface blocks, and
 * each later packet refers to that one interface. Every block is first built as a Body, which
 * keeps its variable parts padded to four bytes, and is then framed by block with its type and
 * length. Write errors are not looked at here; they stay in the state of the stream.
 */
#include "pcapng_writer.h"

namespace linetools
{
namespace
{

constexpr uint32_t sectionHeaderBlock = 0x0A0D0D0A;
constexpr uint32_t interfaceBlock = 1;
constexpr uint32_t enhancedPacketBlock = 6;
constexpr uint32_t byteOrderMagic = 0x1A2B3C4D;

constexpr uint16_t endOfOptions = 0;
constexpr uint16_t commentOption = 1;
constexpr uint16_t applicationOption = 4;   ///< shb_userappl
constexpr uint16_t interfaceNameOption = 2; ///< if_name
constexpr uint16_t resolutionOption = 9;    ///< if_tsresol
constexpr uint16_t flagsOption = 2;         ///< epb_flags

/** The bytes of a block body, little-endian. */
class Body
{
public:
    void u16(uint16_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    void data(const uint8_t* data, size_t size)
    {
        bytes.insert(bytes.end(), data, data + size);
        // The padding counts from the start of the body, which works because the fixed fields in
        // front of any data add up to a multiple of four.
        pad();
    }
    void option(uint16_t code, const std::string& value)
    {
        // An option's length is 16 bits: a longer text is cut.
        const size_t size = value.size() < 0xFFFC ? value.size() : 0xFFFC;
        // The length field holds the size without padding: "abc" gives length 3, then three bytes
        // and one zero, 8 bytes in all. The limit 0xFFFC is itself a multiple of four, so a cut
        // text needs no padding.
        u16(code);
        u16(static_cast<uint16_t>(size));
        data(reinterpret_cast<const uint8_t*>(value.data()), size);
    }
    void endOptions()
    {
        u16(endOfOptions);
        u16(0);
    }

    std::vector<uint8_t> bytes;

private:
    void pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
};

} // namespace

PcapngWriter::PcapngWriter(std::ostream& out, const std::string& application,
                           const std::string& interfaceName)
    : out(out)
{
    Body section;
    section.u32(byteOrderMagic);
    section.u16(1); // version 1.0
    section.u16(0);
    // All ones in this 64-bit field means "not specified", so the header need not be rewritten
    // once the packets are known.
    section.u32(0xFFFFFFFF); // the section's length is not given
    section.u32(0xFFFFFFFF);
    section.option(applicationOption, application);
    section.endOptions();
    block(sectionHeaderBlock, section.bytes);

    Body interface;
    interface.u16(linkType);
    interface.u16(0);
    interface.u32(0); // no snapshot length
    interface.option(interfaceNameOption, interfaceName);
    interface.option(resolutionOption, std::string(1, '\x06')); // microseconds
    interface.endOptions();
    block(interfaceBlock, interface.bytes);
}

void PcapngWriter::packet(uint64_t timeUs, const std::vector<uint8_t>& bytes, Direction direction,
                          const std::vector<std::string>& comments)
{
    Body packet;
    packet.u32(0); // the interface
    // The 64-bit time goes out as two words, the high one first, though each word is
    // little-endian: 0x100000002 becomes 1, then 2.
    packet.u32(static_cast<uint32_t>(timeUs >> 32));
    packet.u32(static_cast<uint32_t>(timeUs));
    // Captured and original length are the same, as no packet is cut.
    packet.u32(static_cast<uint32_t>(bytes.size()));
    packet.u32(static_cast<uint32_t>(bytes.size()));
    packet.data(bytes.data(), bytes.size());
    for (const std::string& comment : comments)
        packet.option(commentOption, comment);
    // The values of Direction are the inbound and outbound codes of the flags word, so they go in
    // unchanged.
    const uint32_t flags = static_cast<uint32_t>(direction);
    packet.u16(flagsOption);
    packet.u16(4);
    packet.u32(flags);
    packet.endOptions();
    block(enhancedPacketBlock, packet.bytes);
}

void PcapngWriter::block(uint32_t type, const std::vector<uint8_t>& body)
{
    // The 12 bytes are the type and the two copies of the length, before and after the body; a
    // body of 20 bytes gives 32. The copy at the end lets a reader step backwards.
    const uint32_t total = static_cast<uint32_t>(body.size() + 12);
    Body whole;
    whole.u32(type);
    whole.u32(total);
    whole.bytes.insert(whole.bytes.end(), body.begin(), body.end());
    whole.u32(total);
    out.write(reinterpret_cast<const char*>(whole.bytes.data()),
              static_cast<std::streamsize>(whole.bytes.size()));
}

} // namespace linetools
