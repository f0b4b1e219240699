#pragma once

// Where the readers of the received packet find their fields: the positions that the rows of
// the answer catalogue (qvwire/answer_catalogue.inc) give them, taken at compile time, so that
// a field is described once. A reader that serves several answers takes the position that
// every one of their rows gives; rows that disagree fail the build.

#include "qvwire/answer_catalogue.h"

#include <cstddef>
#include <cstdint>

namespace qvlayer
{

namespace answerFields
{

/** The position of data field index (in the order of the rows' data fields) in the rows of
    every answer of answers, each a field of that kind. */
template <size_t count>
constexpr uint32_t positionIn(const qvwire::answers::AnswerId (&answers)[count], size_t index,
                              qvwire::answers::FieldKind kind)
{
    const size_t position = qvwire::answers::dataPositionOf(answers[0], index);
    for (const qvwire::answers::AnswerId answer : answers)
        if (qvwire::answers::dataPositionOf(answer, index) != position ||
            qvwire::answers::dataKindOf(answer, index) != kind)
            throw "the answers that a reader serves have the field in different places";
    return static_cast<uint32_t>(position);
}

/** The position of the sub-command byte, where every answer of answers carries a value. */
template <size_t count>
constexpr uint32_t subCommandValueIn(const qvwire::answers::AnswerId (&answers)[count])
{
    for (const qvwire::answers::AnswerId answer : answers)
        if (!qvwire::answers::subCommandCarriesValue(answer))
            throw "an answer that a reader serves carries no value in its sub-command byte";
    return static_cast<uint32_t>(qvwire::subCommandIndex);
}

} // namespace answerFields

} // namespace qvlayer
