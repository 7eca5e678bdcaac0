#pragma once

#include <string>
#include <utility>

#include "engine/Game.h"

// REMATCH on a result screen after a match against a second player: it takes the place of PLAY
// AGAIN (and of WATCH AGAIN, whose replay would reload the scene under the offer), and says where
// the two players stand. It shows only what the program tells it; the program runs the rematch.
class RematchOffer : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);
    // The shown result screen's offer; nullptr while none shows.
    static RematchOffer* find(const eng::Scene& scene);

    eng::Ref<eng::SceneObject> rematchBtn;
    eng::Ref<eng::Text> rematchWords;
    // The words of a peer gone read as a failure, not as the wait before.
    eng::Color goneColor;
    // What the offer takes the place of.
    eng::Ref<eng::SceneObject> restartBtn;
    eng::Ref<eng::SceneObject> watchAgainBtn;

    // The match against `peerName` ended with a result; the session to it is still open.
    void offer(const std::string& peerName);
    bool offered() const { return offered_; }
    // REMATCH's click: the answer shows at once; the program takes the press between frames.
    void press();
    // Whether REMATCH was pressed since the last call.
    bool takePress() { return std::exchange(unread_, false); }
    // The other player pressed REMATCH first.
    void showPeerWants();
    // The other player left (`words`: "host gone", "connection lost", ...): no rematch can come.
    void withdraw(const std::string& words);

private:
    void showRematch(bool pressable);
    std::string peerName_;
    bool offered_ = false;
    bool pressed_ = false;
    bool unread_ = false;
};
