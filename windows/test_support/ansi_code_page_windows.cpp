// The ANSI code page on Windows is the system's own, fixed for the process:
// it is only compared with the one a test asks for.

#include "qvtest/platform_seams.h"

namespace qvtest
{

AnsiCodePage::AnsiCodePage(UINT codePage) : wanted(codePage) {}

AnsiCodePage::~AnsiCodePage() = default;

bool AnsiCodePage::inEffect() const
{
    return GetACP() == wanted;
}

} // namespace qvtest
