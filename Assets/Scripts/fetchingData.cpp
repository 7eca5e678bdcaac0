#include "Assets/Scripts/fetchingData.h"

#include "engine/Game.h"

namespace {
constexpr double kDotEvery = 0.5;
const char* const kDots[] = {"", " .", " ..", " ..."};
}  // namespace

void fetchingData::registerClass(eng::ClassRegistry& registry) {
    registry.add<fetchingData>("fetchingData")
        .field("info", &fetchingData::info)
        .operation("txtWait", &fetchingData::txtWait);
}

// A popup shown again (a second online start, a second sign-in) animates again: its scheduled
// steps stopped when it was hidden.
void fetchingData::onEnable() {
    txtWait();
    scheduleRepeating("txtWait", kDotEvery, kDotEvery);
}

void fetchingData::txtWait() {
    const int phase = checkr++;
    eng::setText(object().getRef<eng::Text>(), info + kDots[phase]);
    if (phase == 3) checkr = 0;
}
