// Where the sample scene lives, for the open dialog's first folder.
#pragma once

#include <string>

namespace quelvo {

// The folder of the sample scene: the one made in the build tree when it
// exists, else the installed one (<datadir>/quelvo/sample) when that exists,
// else an empty string (the dialog then starts where it would anyway).
std::string SampleSceneDir();

}  // namespace quelvo
