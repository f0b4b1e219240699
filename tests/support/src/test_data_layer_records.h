#pragma once

// The records of the test data layer's variants, kept by the test program.

#include <string>

namespace qvtest
{

class DataLayerRecorder;

/** The test program's record for a variant of the test data layer, made on
    first use and kept for the whole process, so that a library still loaded
    when the program ends can write to it as it is unloaded. Its address is
    left in the environment, where the variant's library finds it whenever it
    is loaded. */
DataLayerRecorder& testRecordFor(const std::string& variant);

} // namespace qvtest
