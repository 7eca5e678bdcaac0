#pragma once

#include "engine/Game.h"

// A decorative cloud that drifts to the right across the sky and comes back in from the left.
class cloudss : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    float moveSpeed = 1;

    // Picks the cloud's own speed.
    void start() override;
    // Drift and wrap, per frame.
    void update() override;
};
