// The ANSI code page of the Linux stand-in: the variable QV_ANSI_CODEPAGE.

#include "qvtest/platform_seams.h"

#include <cstdlib>

namespace qvtest
{

namespace
{
const char* const variable = "QV_ANSI_CODEPAGE";
} // namespace

AnsiCodePage::AnsiCodePage(UINT codePage) : wanted(codePage)
{
    if (const char* value = std::getenv(variable))
    {
        hadPrevious = true;
        previous = value;
    }
    setenv(variable, std::to_string(codePage).c_str(), 1);
}

AnsiCodePage::~AnsiCodePage()
{
    if (hadPrevious)
        setenv(variable, previous.c_str(), 1);
    else
        unsetenv(variable);
}

bool AnsiCodePage::inEffect() const
{
    return true;
}

} // namespace qvtest
