// The system's ANSI code page for a test. The Linux stand-in reads the variable
// QV_ANSI_CODEPAGE at every conversion, so a test sets it; Windows fixes the
// code page for the whole system (Wine takes it from the locale it starts in),
// so there a test can only find out whether it is the one it needs.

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
#ifdef _WIN32
    return GetACP() == wanted;
#else
    return true;
#endif
}

std::string AnsiCodePage::skipReason() const
{
#ifdef _WIN32
    const std::string system = std::to_string(GetACP());
#else
    const std::string system = "another";
#endif
    return "this case needs " + std::to_string(wanted) +
           " as the system's ANSI code page, and it is " + system +
           " (Windows fixes the code page for the whole system: run under a locale with " +
           std::to_string(wanted) + " to see it)";
}

} // namespace qvtest
