#pragma once

#include <string>
#include <vector>

#include "engine/Game.h"

// The buttons of the sign-in panel: the sign-in button clicks, sign-out and disconnect add a line
// to a short status history shown on the panel's status label. It never changes the login kind.
class SigninSampleScript : public eng::Component {
public:
    static constexpr size_t kHistory = 5;

    static void registerClass(eng::ClassRegistry& registry);

    eng::Ref<eng::Text> statusText;

private:
    std::vector<std::string> messages;

public:
    void OnSignIn();
    void OnSignOut();
    void OnDisconnect();
    void OnSignInSilently();
    void OnGamesSignIn();

    // The history, oldest first.
    const std::vector<std::string>& history() const { return messages; }

private:
    void AddStatusText(const std::string& text);
};
