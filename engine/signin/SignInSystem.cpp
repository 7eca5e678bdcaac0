/*
 * Links game components to the simulated account service: `signIn` hands a request over, and the
 * clock passed on in `afterUpdate` each frame is what releases the answers that have come due.
 */
#include "engine/signin/SignInSystem.h"

#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/TaskQueue.h"
#include "engine/device/Device.h"

namespace eng {

const char* signInKindName(SignInKind kind) { return kind == SignInKind::Facebook ? "Facebook" : "Google"; }

void SignInSystem::afterUpdate(Scene&) {
    service_.advanceTo(clock_.now, [this] { return device_.networkReachable(); });
}

void signIn(const Component& from, SignInKind kind, std::function<void(const SignInOutcome&)> done) {
    SignInSystem* system = from.system<SignInSystem>();
    if (!system) {
        done(SignInOutcome::failure("no sign-in service is installed"));
        return;
    }
    TaskQueue& mainLoop = from.services().tasks;
    Ref<Component> asker = from.ref<Component>();
    system->service().signIn(kind, [&mainLoop, asker, done = std::move(done)](SignInOutcome outcome) {
        // The answer can arrive on the service's thread, so `asker` is tested inside the posted
        // task: the component may be removed before the main loop runs it.
        mainLoop.post([asker, done, outcome = std::move(outcome)] {
            if (asker) done(outcome);
        });
    });
}

}  // namespace eng
