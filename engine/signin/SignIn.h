#pragma once

// The sign-in service the game calls: sign in with a social account and hear the outcome once.
// A provider may answer on a thread of its own; `signIn` below carries the answer to the main loop.

#include <functional>
#include <string>

#include "engine/core/Result.h"

namespace eng {

class Component;

enum class SignInKind { Facebook, Google };

// "Facebook" or "Google", for log lines and the driver.
const char* signInKindName(SignInKind kind);

struct SignInAccount {
    SignInKind kind = SignInKind::Google;
    std::string playerId;  // the account's own identifier at its provider
};

using SignInOutcome = Result<SignInAccount>;
using SignInCallback = std::function<void(SignInOutcome)>;

class SignInProvider {
public:
    virtual ~SignInProvider() = default;
    // Starts a sign-in. `done` is called exactly once, possibly on the provider's own thread, unless
    // the provider ends first.
    virtual void signIn(SignInKind kind, SignInCallback done) = 0;
};

// Asks the runtime's sign-in service on behalf of `from`. `done` runs on the main loop, and only
// while `from` still exists: an answer for a component a reload has removed is dropped. Without a
// service installed, `done` hears the failure at once.
void signIn(const Component& from, SignInKind kind, std::function<void(const SignInOutcome&)> done);

}  // namespace eng
