#pragma once

// qv-trace pcap: a trace as a capture file for Wireshark (pcapng): one packet
// per frame, time-stamped with the wall clock of the trace's start line, its
// direction in the packet's flags, and every other line of the trace (damage,
// resync, calls, notes) as a comment of the packet that follows it (of the
// last packet, after the last frame). Wireshark names the frames and their
// fields with the dissector that qv-trace ships (qv_line.lua).

#include "trace_input.h"

#include <cstddef>
#include <ostream>

namespace linetools
{

/** What the conversion came to. */
struct PcapResult
{
    /** The packets written: one a frame. */
    size_t packets = 0;
    /** Lines that could not be read (each reported), left out. */
    size_t badLines = 0;
};

/** Reads the trace to its end and writes the capture to out; what is wrong goes to errors. A
    line before any start line has no wall clock: its time counts from 1970 (said once). */
PcapResult traceToPcapng(TraceInput& in, std::ostream& out, std::ostream& errors);

} // namespace linetools
