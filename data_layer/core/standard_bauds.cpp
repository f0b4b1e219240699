#include "standard_bauds.h"

#include <algorithm>
#include <iterator>

namespace qvdl
{

namespace
{

#define QV_BAUD_VALUE(rate) rate,
constexpr int kStandardBauds[] = {QV_STANDARD_BAUDS(QV_BAUD_VALUE)};
#undef QV_BAUD_VALUE

} // namespace

bool isStandardBaud(int baud)
{
    return std::find(std::begin(kStandardBauds), std::end(kStandardBauds), baud) !=
           std::end(kStandardBauds);
}

} // namespace qvdl
