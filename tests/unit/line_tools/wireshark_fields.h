#pragma once

// A trace opened in Wireshark's tshark with the dissector that qv-trace ships: the trace
// written as a capture (qv-trace pcap), read back by tshark, and every packet's fields
// compared with what qv-trace decode says of the same frame. tshark is a separate program
// that reads the capture file on its own: an oracle for the capture and the dissector.

#include <string>

namespace linetest
{

/** Whether tshark can be run here. */
bool haveTshark();

/** Converts the trace at tracePath (in dir) and checks, with gtest expectations, that tshark
    names every frame and its fields as decode does, verifies the check value, gives the
    direction, and holds the other lines as comments. */
void expectWiresharkAgreesWithDecode(const std::string& tracePath, const std::string& dir);

} // namespace linetest
