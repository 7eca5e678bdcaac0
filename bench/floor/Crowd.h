#pragma once

#include "engine/HeadlessRuntime.h"

namespace bench {

// A match with a crowd on the lanes: bulls of both sides, types 1 to 4, placed through their
// templates as the spawners place them, spread along the five lanes. Topped up before each frame
// at the spawn points, and both lives kept full, so that the crowd keeps its size and the match
// goes on while bulls arrive and go.
class Crowd {
public:
    Crowd(eng::HeadlessRuntime& rt, int count);

    // Places bulls until the lanes hold the count again; whether it could.
    bool keepUp();
    int bulls() const;

private:
    bool place(int i, float x);

    eng::HeadlessRuntime& rt_;
    int count_;
    int placed_ = 0;
};

}  // namespace bench
