#pragma once

#include <string>

#include "engine/Game.h"

// Animates the dots after a label's base text: "", " .", " ..", " ..." every 0.5 s.
class fetchingData : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    std::string info;

private:
    int checkr = 0;

public:
    // First activation: the dots begin at once.
    void start() override;
    void txtWait();
};
