#pragma once

// A capture file in the pcapng format that Wireshark and tshark open: one
// section, one interface of a user link type, and a packet block for each
// frame with its time stamp in microseconds, its direction as seen from the
// head unit (sent: outbound; received: inbound) and comments.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace linetools
{

class PcapngWriter
{
public:
    /** The link type of the serial line's frames: the first of the user link types (USER0),
        which the dissector shipped with qv-trace claims. */
    static constexpr uint16_t linkType = 147;

    /** The direction of a packet. */
    enum class Direction : uint32_t
    {
        inbound = 1,  ///< received by the head unit (from the board)
        outbound = 2, ///< sent by the head unit (to the board)
    };

    /** Writes the section and interface headers to out. */
    PcapngWriter(std::ostream& out, const std::string& application,
                 const std::string& interfaceName);

    /** One packet: its time in microseconds since 1970 (UTC), its bytes, its direction and its
        comments. */
    void packet(uint64_t timeUs, const std::vector<uint8_t>& bytes, Direction direction,
                const std::vector<std::string>& comments);

private:
    void block(uint32_t type, const std::vector<uint8_t>& body);

    std::ostream& out;
};

} // namespace linetools
