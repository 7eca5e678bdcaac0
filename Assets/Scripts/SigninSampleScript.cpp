#include "Assets/Scripts/SigninSampleScript.h"

#include "Assets/Scripts/SoundManager.h"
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

void SigninSampleScript::OnSignIn() {
    if (auto* sounds = scene().findObjectOfType<SoundManager>()) sounds->onButtonClick();
}

void SigninSampleScript::OnSignOut() { AddStatusText("Calling SignOut"); }

void SigninSampleScript::OnDisconnect() { AddStatusText("Calling Disconnect"); }

void SigninSampleScript::OnSignInSilently() {}

void SigninSampleScript::OnGamesSignIn() {}

// The label is the panel's own: the history never falls back on the label of the player's name.
void SigninSampleScript::AddStatusText(const std::string& text) {
    if (messages.size() == kHistory) messages.erase(messages.begin());
    messages.push_back(text);
    std::string composed;
    for (const std::string& message : messages) composed += "\n" + message;
    eng::setText(statusText, composed);
}
