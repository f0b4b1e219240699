/*
 * Tells COM numbers from names that are already paths. A COM name is rebuilt from its parsed
 * number, so leading zeros vanish; a name that does not fit the pattern passes through unchanged.
 */
#include "com_port_name.h"

#include <cwctype>

namespace qvdl
{

namespace
{

constexpr unsigned long highestComNumber = 256;

bool startsWithCom(const std::wstring& name)
{
    return name.size() > 3 && std::towupper(name[0]) == L'C' && std::towupper(name[1]) == L'O' &&
           std::towupper(name[2]) == L'M';
}

/** The digits behind "COM" with an optional colon; false when other characters follow. */
bool comDigits(const std::wstring& name, std::wstring& digits)
{
    // The caller has checked for more than three characters. "COM05:" moves end from 6 to 5 and
    // yields "05"; "COM:" yields nothing and so counts as a path.
    size_t end = name.size();
    if (name[end - 1] == L':')
        --end;
    digits = name.substr(3, end - 3);
    // Six digits, at most 999999, cannot overflow std::stoul.
    if (digits.empty() || digits.size() > 6)
        return false;
    for (wchar_t c : digits)
        if (c < L'0' || c > L'9')
            return false;
    return true;
}

} // namespace

bool comDevicePath(const std::wstring& portName, std::wstring& path)
{
    if (portName.empty())
        return false;
    std::wstring digits;
    if (!startsWithCom(portName) || !comDigits(portName, digits))
    {
        path = portName;
        return true;
    }
    const unsigned long number = std::stoul(digits);
    if (number == 0 || number > highestComNumber)
        return false;
    path = L"\\\\.\\COM" + std::to_wstring(number);
    return true;
}

} // namespace qvdl
