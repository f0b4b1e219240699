#pragma once

// Where a program finds the layer and the data layer: in the lib/ beside its bin/.

#include <string>

namespace qvhost
{

/** The directory of the running program. */
std::string programDirectory();

/** Lets LoadLibraryW find the layer and the data layer in the lib/ beside the program's bin/,
    unless QV_DLL_PATH already says where they are. */
void findLibrariesBesideTheProgram();

} // namespace qvhost
