/*
 * Checks a port name and tells a numbered COM port from any other name, which is passed on as text
 * with number 0.
 */
#include "port_name.h"

namespace qvdl
{

namespace
{

WCHAR upperAscii(WCHAR unit)
{
    return unit >= 'a' && unit <= 'z' ? static_cast<WCHAR>(unit - 'a' + 'A') : unit;
}

bool isDigit(WCHAR unit)
{
    return unit >= '0' && unit <= '9';
}

/** The n of "COMn" or "COMn:", 0 when the name is not of that form, -1 when n is out of range. */
int comPortNumber(const std::basic_string<WCHAR>& name)
{
    if (name.size() < 4)
        return 0;
    for (size_t i = 0; i < 3; ++i)
    {
        if (upperAscii(name[i]) != static_cast<WCHAR>("COM"[i]))
            return 0;
    }
    // "com3:" gives 3, while "COM:" has no digits left and gives 0.
    size_t end = name.size();
    if (name[end - 1] == ':')
        --end;
    if (end <= 3)
        return 0;
    // All digits are checked before any is counted, so "COM0x" is another kind of name and not a
    // number out of range.
    for (size_t i = 3; i < end; ++i)
    {
        if (!isDigit(name[i]))
            return 0;
    }
    int number = 0;
    for (size_t i = 3; i < end; ++i)
    {
        number = number * 10 + (name[i] - '0');
        // Stopping here also keeps a long row of digits from overflowing the int.
        if (number > highestComPort)
            return -1;
    }
    return number >= 1 ? number : -1;
}

} // namespace

bool parsePortName(const WCHAR* name, PortName& out)
{
    if (name == nullptr || *name == 0)
        return false;
    const std::basic_string<WCHAR> text(name);
    const int number = comPortNumber(text);
    if (number < 0)
        return false;
    out.comNumber = number;
    out.text = text;
    return true;
}

} // namespace qvdl
