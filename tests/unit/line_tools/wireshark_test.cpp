// A small trace of every kind of line as Wireshark sees it, with the dissector that qv-trace
// writes from the catalogues: the frames' names and fields as decode gives them, a bad check
// value caught, the direction in the packet's flags, and the other lines as comments.

#include "child_process.h"
#include "wireshark_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(Wireshark, OpensACaptureOfEveryKindOfLineAsDecodeReadsIt)
{
    if (!linetest::haveTshark())
        GTEST_SKIP() << "tshark is not installed here (./qv setup installs it)";
    linetest::TempDir dir;
    linetest::writeFile(
        dir.file("every.trace"),
        "      0.000  start        2025-01-31T14:03:07.123Z  # every kind of line\n"
        "      0.100  ticks        1000\n"
        "      0.200  call         QV_SetDeviceType(0)\n"
        "      1.000  host->board  A0 50 00 01 06 03 06 03 00 1A FA\n"
        "      1.500  host->board  A0 50 00 03 04 07 02 09 7A\n"
        "      2.500  board->host  A0 50 00 82 04 44 02 1A 89\n"
        "      3.000  board->host  damaged 11 22  # noise\n"
        "      3.000  board->host  resync  # in step again after 2 damaged bytes\n"
        "      4.000  board->host  A0 50 00 82 04 44 02 1A 88\n"
        "      4.500  board->host  A0 50 00 82 0E 04 0A 5A 6F EB 27 73 20 69 50 6F 64 85 70\n"
        "      5.000  board->host  A0 50 00 99 04 01 01 00 00\n"
        "      5.500  host->board  A0 50 00 01 07 31 01 14 00\n"
        "      6.000  lost         3  # events dropped\n"
        "      7.000  note         the end\n");
    linetest::expectWiresharkAgreesWithDecode(dir.file("every.trace"), dir.file(""));
}

} // namespace
