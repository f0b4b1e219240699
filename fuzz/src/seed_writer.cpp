/*
 * Makes the corpus folder up front, then stores each seed as raw bytes, replacing an earlier file
 * of that name.
 */
#include "seed_writer.h"

#include <filesystem>
#include <fstream>

namespace qvfuzz
{

SeedWriter::SeedWriter(std::string dir) : directory(std::move(dir))
{
    std::filesystem::create_directories(directory);
}

bool SeedWriter::write(const std::string& name, const std::vector<uint8_t>& data) const
{
    std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // A file that could not be opened fails here too.
    if (!out)
        return false;
    ++count;
    return true;
}

} // namespace qvfuzz
