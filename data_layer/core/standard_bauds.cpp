/*
 * Tests a rate by linear search in a table expanded from QV_STANDARD_BAUDS, so the rates are
 * listed only once.
 */
#include "standard_bauds.h"

#include <algorithm>
#include <iterator>

namespace qvdl
{

namespace
{

#define QV_BAUD_VALUE(rate) rate,
constexpr int standardBauds[] = {QV_STANDARD_BAUDS(QV_BAUD_VALUE)};
#undef QV_BAUD_VALUE

} // namespace

bool isStandardBaud(int baud)
{
    return std::find(std::begin(standardBauds), std::end(standardBauds), baud) !=
           std::end(standardBauds);
}

} // namespace qvdl
