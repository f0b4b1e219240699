// The posix port's system parts: where a port lives, the termios speeds, and which names
// bring a lost device back.

#include "device_path.h"
#include "port_name.h"
#include "posix_serial_port.h"
#include "pty_board.h"
#include "qv_data_layer.h"
#include "standard_bauds.h"
#include "termios_speed.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{

using Environment = std::map<std::string, std::string>;

// One row gives the port name, the whole environment that row sees, and the expected device path
// in UTF-8.
struct PathCase
{
    const char16_t* name;
    Environment environment;
    const char* path;
};

TEST(DevicePath, MapsComPortsThroughTheEnvironmentOrToTtyS)
{
    // A COM number maps to the ttyS device one lower, so COM5 gives /dev/ttyS4, unless its
    // variable is set. COM05 must find QV_SERIAL_COM5, so the lookup uses the number and not the
    // spelling. An empty value counts as unset. COMX has no number and passes through as a path.
    const PathCase cases[] = {
        {u"COM5:", {}, "/dev/ttyS4"},
        {u"COM1:", {}, "/dev/ttyS0"},
        {u"com12", {}, "/dev/ttyS11"},
        {u"COM256:", {}, "/dev/ttyS255"},
        {u"COM5:", {{"QV_SERIAL_COM5", "/dev/pts/7"}}, "/dev/pts/7"},
        {u"COM05:", {{"QV_SERIAL_COM5", "/dev/pts/7"}}, "/dev/pts/7"},
        {u"COM5:", {{"QV_SERIAL_COM5", ""}}, "/dev/ttyS4"},
        {u"COM5:", {{"QV_SERIAL_COM6", "/dev/pts/7"}}, "/dev/ttyS4"},
        {u"/dev/ttyUSB0", {{"QV_SERIAL_COM1", "/x"}}, "/dev/ttyUSB0"},
        {u"COMX:", {}, "COMX:"},
        {u"/tmp/caf\u00E9", {}, "/tmp/caf\xC3\xA9"},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        const Environment environment = c.environment;
        // The returned pointer is into the map's own string, so the map must outlive the call that
        // uses the lookup; null stands for an unset variable.
        const qvdl::EnvironmentLookup lookup = [&environment](const std::string& name)
        {
            auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        };
        qvdl::PortName port;
        ASSERT_TRUE(qvdl::parsePortName(c.name, port));
        EXPECT_EQ(qvdl::devicePathFor(port, lookup), c.path);
    }
}

TEST(PosixSerialPort, APseudoTerminalByItsOwnNameIsNoNameToOpenAgainButALinkToOneIs)
{
    dltest::PtyBoard board;
    dltest::PortPath link;
    link.pointAt(board);
    struct Case
    {
        const char* what;
        std::u16string name;
        bool comesBack;
    };
    const Case cases[] = {
        {"the kernel's name, /dev/pts/N", board.portName(), false},
        {"a link made to it", link.portName(), true},
    };
    // Both rows reach the same terminal, and only the name used to open it differs. Each row
    // closes its port before the next one opens.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        qvdl::PortName name;
        ASSERT_TRUE(qvdl::parsePortName(c.name.c_str(), name));
        qvdl::PosixSerialPort port;
        ASSERT_EQ(port.open(name, 115200), QV_DL_OK);
        EXPECT_EQ(port.comesBackUnderItsName(), c.comesBack);
        port.close();
    }
}

TEST(TermiosSpeed, EveryStandardRateHasItsSpeedAndNoOtherRateHasOne)
{
    // These pairs are written out by hand to catch a rate mapped to the wrong constant; the loop
    // over the standard list below checks only that a speed is found.
    const std::pair<int, speed_t> known[] = {
        {1200, B1200},     {9600, B9600},     {19200, B19200},   {57600, B57600},
        {115200, B115200}, {230400, B230400}, {921600, B921600}, {4000000, B4000000}};
    for (const auto& [baud, expected] : known)
    {
        // B0 is not an expected value in the table, so an output left unwritten fails the
        // comparison.
        speed_t speed = B0;
        EXPECT_TRUE(qvdl::speedForBaud(baud, speed)) << baud;
        EXPECT_EQ(speed, expected) << baud;
    }
// Each rate expands to itself and a comma, which turns the list into a braced initializer; the
// trailing comma is allowed there.
#define QV_RATE(rate) rate,
    for (int baud : {QV_STANDARD_BAUDS(QV_RATE)})
    {
        speed_t speed = B0;
        EXPECT_TRUE(qvdl::speedForBaud(baud, speed)) << baud;
    }
#undef QV_RATE
    // 115201 and 4000001 sit one above real rates, so rounding to the nearest speed would fail
    // here. 256000 is a plausible rate with no termios constant on Linux.
    for (int baud : {0, -9600, 12345, 115201, 4000001, 256000})
    {
        speed_t speed = B0;
        EXPECT_FALSE(qvdl::speedForBaud(baud, speed)) << baud;
    }
}

} // namespace
