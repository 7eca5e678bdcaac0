#pragma once

namespace eng {

// The program's version, CMake's project version.
const char* buildVersion();
// The digest of what this program was built from: the engine's, the game's and the program's
// sources, the build files, the compiler with its flags and the libraries' versions. Two builds
// with one fingerprint play every match alike; a changed line anywhere gives a new one.
const char* buildFingerprint();

}  // namespace eng
