#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Collider;

// One side of a recorded pair: the collider and the stay in the world it was seen in.
struct PairSide {
    Ref<Collider> collider;
    unsigned serial = 0;
    bool current() const;
};

struct ContactEvent {
    PairSide a, b;
    bool sensor = false;
    bool began = false;
};

// Notes the begin and end of touching while Box2D steps; nothing runs game code from inside the
// step. Calls outside a step (bodies removed by game code) are ignored: the engine drops their
// pairs itself.
class ContactRecorder : public b2ContactListener {
public:
    void startStep() { recording_ = true; }
    // The events of the step, in the order Box2D reported them.
    std::vector<ContactEvent> finishStep();

    void BeginContact(b2Contact* contact) override { record(contact, true); }
    void EndContact(b2Contact* contact) override { record(contact, false); }

private:
    void record(b2Contact* contact, bool began);

    std::vector<ContactEvent> events_;
    bool recording_ = false;
};

}  // namespace eng
