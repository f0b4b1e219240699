/*
 * Takes its figures from /proc/self/status, the allocator's mallinfo2 and a listing of
 * /proc/self/fd; a /proc source that cannot be opened leaves its figure at 0.
 */
#include "process_use.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <malloc.h>

namespace headunit
{

ProcessUse ProcessUse::now()
{
    ProcessUse use;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            use.residentKb = std::atoll(line.c_str() + 6);
    const struct mallinfo2 heap = mallinfo2();
    // uordblks leaves out the blocks the allocator maps on their own; hblkhd adds them.
    use.heapBytes = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
    if (DIR* fds = opendir("/proc/self/fd"))
    {
        while (const dirent* entry = readdir(fds))
            if (entry->d_name[0] != '.')
                ++use.descriptors;
        closedir(fds);
        --use.descriptors; // the one opendir holds
    }
    return use;
}

std::string ProcessUse::text() const
{
    return "rss " + std::to_string(residentKb) + " kB, heap " + std::to_string(heapBytes / 1024) +
           " kB, " + std::to_string(descriptors) + " descriptors";
}

} // namespace headunit
