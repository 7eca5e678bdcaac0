/*
 * Keeps the sign-in panel in step with the login preference by reading it anew on every update(),
 * so no login code has to notify the panel. The buttons, the account line and the history box are
 * found by child position, which ties the constants in the header to the panel's layout. The click
 * handlers either pass the request to the director or add a line to the history.
 */
#include "Assets/Scripts/SigninSampleScript.h"

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "Assets/Scripts/Utils_.h"
#include "engine/Game.h"

void SigninSampleScript::registerClass(eng::ClassRegistry& registry) {
    registry.add<SigninSampleScript>("SigninSampleScript")
        .field("statusText", &SigninSampleScript::statusText)
        .operation("OnSignIn", &SigninSampleScript::OnSignIn)
        .operation("OnSignOut", &SigninSampleScript::OnSignOut)
        .operation("OnDisconnect", &SigninSampleScript::OnDisconnect)
        .operation("OnSignInSilently", &SigninSampleScript::OnSignInSilently)
        .operation("OnGamesSignIn", &SigninSampleScript::OnGamesSignIn);
}

void SigninSampleScript::update() {
    const bool in = signedIn();
    enable(kSignInButton, !in);
    enable(kSignOutButton, in);
    enable(kDisconnectButton, in);
    showAccount(in);
    if (eng::SceneObject* box = object().child(kHistoryBox)) box->setActive(!messages.empty());
}

// A sign-in is the login popup's, which the director opens with its click (or its no-network
// warning); signed in already, the button only clicks.
void SigninSampleScript::OnSignIn() {
    if (GameManager* director = GameManager::find(scene()); director && !signedIn()) {
        director->OnSocialLogin();
        return;
    }
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
}

void SigninSampleScript::OnSignOut() { AddStatusText("Calling SignOut"); }

void SigninSampleScript::OnDisconnect() { AddStatusText("Calling Disconnect"); }

void SigninSampleScript::OnSignInSilently() {}

void SigninSampleScript::OnGamesSignIn() {}

// The label is the panel's own: the history never falls back on the label of the player's name.
void SigninSampleScript::AddStatusText(const std::string& text) {
    // Dropping the oldest line before adding keeps at most kHistory messages: with five held, a
    // sixth pushes out the first.
    if (messages.size() == kHistory) messages.erase(messages.begin());
    messages.push_back(text);
    // Each message is preceded by a line break, so the label's text starts with an empty line.
    std::string composed;
    for (const std::string& message : messages) composed += "\n" + message;
    eng::setText(statusText, composed);
}

// A key never stored reads as 0, which is NONE, so a new player counts as signed out. Fb (1) and
// GG (2) both count as signed in.
bool SigninSampleScript::signedIn() const { return prefs().getInt(Utils_::LOGGED, 0) != Utils_::NONE; }

void SigninSampleScript::enable(size_t button, bool canAct) {
    if (auto* press = eng::componentOn<eng::Button>(object().child(button))) press->setInteractable(canAct);
}

void SigninSampleScript::showAccount(bool signedIn) {
    auto* account = eng::componentOn<eng::Text>(object().child(kAccount));
    if (!account) return;
    // Signed out, the lookup is skipped; signed in without an InfoManager, the line goes without a
    // name.
    const InfoManager* info = signedIn ? scene().findObjectOfType<InfoManager>() : nullptr;
    const std::string line = !signedIn ? "Not signed in"
                             : info    ? "Signed in as " + info->SelfName
                                       : "Signed in";
    // This runs on every update, so the label is written only when its line changes.
    if (account->text() != line) account->setText(line);
}
