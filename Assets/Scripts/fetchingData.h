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
    // Every time the label shows: the dots go on at once from where they were.
    void onEnable() override;
    void txtWait();
};
