/*
 * Drives the rematch button and the words beside it. offer() stores the peer's name and opens the
 * button; a click in press() locks it and leaves a mark that takePress() hands over once. The
 * words then follow showPeerWants() and withdraw(), which are called from outside.
 */
#include "Assets/Scripts/RematchOffer.h"

#include "Assets/Scripts/SoundManager.h"

void RematchOffer::registerClass(eng::ClassRegistry& registry) {
    registry.add<RematchOffer>("RematchOffer")
        .field("rematchBtn", &RematchOffer::rematchBtn)
        .field("rematchWords", &RematchOffer::rematchWords)
        .field<eng::Color>("goneColor", &RematchOffer::goneColor)
        .field("restartBtn", &RematchOffer::restartBtn)
        .field("watchAgainBtn", &RematchOffer::watchAgainBtn)
        .operation("press", &RematchOffer::press);
}

RematchOffer* RematchOffer::find(const eng::Scene& scene) { return scene.findObjectOfType<RematchOffer>(); }

void RematchOffer::offer(const std::string& peerName) {
    peerName_ = peerName;
    offered_ = true;
    eng::setActive(restartBtn, false);
    eng::setActive(watchAgainBtn, false);
    showRematch(true);
    eng::setText(rematchWords, "");
}

void RematchOffer::press() {
    // Clicks before offer() or after a first press are dropped; nothing in this class sets
    // pressed_ back to false.
    if (!offered_ || pressed_) return;
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    pressed_ = unread_ = true;
    showRematch(false);
    eng::setText(rematchWords, "waiting for " + peerName_);
}

void RematchOffer::showPeerWants() {
    // After a press the words keep saying whom the player waits for.
    if (!pressed_) eng::setText(rematchWords, peerName_ + " wants a rematch");
}

// The button stays, greyed, so that the screen keeps its shape and says why in its place.
void RematchOffer::withdraw(const std::string& words) {
    // Counting as pressed blocks later clicks and keeps showPeerWants() from replacing these
    // words.
    pressed_ = true;
    // A press not yet taken is dropped too.
    unread_ = false;
    showRematch(false);
    eng::setText(rematchWords, words);
    if (rematchWords) rematchWords->setColor(goneColor);
}

void RematchOffer::showRematch(bool pressable) {
    eng::setActive(rematchBtn, true);
    if (auto* button = eng::componentOn<eng::Button>(rematchBtn.get())) button->setInteractable(pressable);
}
