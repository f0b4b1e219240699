#include "qvhost/library_path.h"

#include <cstdlib>
#include <unistd.h>

namespace qvhost
{

std::string programDirectory()
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    const std::string path = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : "";
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void findLibrariesBesideTheProgram()
{
    const char* path = std::getenv("QV_DLL_PATH");
    if (path == nullptr || *path == '\0')
        setenv("QV_DLL_PATH", (programDirectory() + "/../lib").c_str(), 1);
}

} // namespace qvhost
