#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvfuzz
{

/** Writes seed inputs into one folder of a seed corpus, one file per seed,
    named by the seed's own name. */
class SeedWriter
{
public:
    /** A writer into directory (made if missing). */
    explicit SeedWriter(std::string directory);

    /** Writes one seed; false when the file cannot be written. */
    bool write(const std::string& name, const std::vector<uint8_t>& data) const;

    /** Number of seeds written so far. */
    int written() const { return count; }

private:
    std::string directory;
    mutable int count = 0;
};

} // namespace qvfuzz
