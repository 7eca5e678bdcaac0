#pragma once

#include <string>

// Login kinds and the preference key that holds the current one.
class Utils_ {
public:
    static inline const std::string LOGGED = "LOGGED";
    static constexpr int NONE = 0;
    static constexpr int Fb = 1;
    static constexpr int GG = 2;
};
