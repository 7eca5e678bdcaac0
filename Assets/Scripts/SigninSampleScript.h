#pragma once

#include <string>
#include <vector>

#include "engine/Game.h"

// The buttons of the sign-in panel: the sign-in button opens the login popup while signed out,
// sign-out and disconnect add a line to a short status history shown on the panel's status label.
// The panel says whether and as whom the player is signed in, and its buttons that cannot act
// look disabled. It never changes the login kind.
class SigninSampleScript : public eng::Component {
public:
    static constexpr size_t kHistory = 5;

    static void registerClass(eng::ClassRegistry& registry);

    eng::Ref<eng::Text> statusText;

private:
    std::vector<std::string> messages;

public:
    // The account line and the buttons follow the login kind; the history's box shows once it
    // holds a message.
    void update() override;
    void OnSignIn();
    void OnSignOut();
    void OnDisconnect();
    void OnSignInSilently();
    void OnGamesSignIn();

    // The history, oldest first.
    const std::vector<std::string>& history() const { return messages; }

    // The panel's children: its buttons, the account line and the history's box.
    static constexpr size_t kSignInButton = 1;
    static constexpr size_t kSignOutButton = 2;
    static constexpr size_t kDisconnectButton = 3;
    static constexpr size_t kAccount = 4;
    static constexpr size_t kHistoryBox = 5;

private:
    void AddStatusText(const std::string& text);
    bool signedIn() const;
    void enable(size_t button, bool canAct);
    void showAccount(bool signedIn);
};
