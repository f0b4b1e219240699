#include "test_data_layer_records.h"

#include "data_layer_recorder.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace qvtest
{

DataLayerRecorder& testRecordFor(const std::string& variant)
{
    // Never destroyed: libraries unloaded during the program's exit still
    // report to their records.
    static auto* const records = new std::map<std::string, std::unique_ptr<DataLayerRecorder>>();
    std::unique_ptr<DataLayerRecorder>& record = (*records)[variant];
    if (!record)
    {
        record = std::make_unique<DataLayerRecorder>();
        const std::string value = recordVariableValue(reinterpret_cast<uintptr_t>(record.get()));
        setenv((recordVariablePrefix + variant).c_str(), value.c_str(), 1);
    }
    return *record;
}

} // namespace qvtest
