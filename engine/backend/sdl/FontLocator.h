#pragma once

#include <string>

namespace eng {

// The file of the game's font, as fontconfig matches "DejaVu Sans" (bold or regular); the usual
// DejaVu path when fontconfig finds nothing.
std::string locateFont(bool bold);

}  // namespace eng
