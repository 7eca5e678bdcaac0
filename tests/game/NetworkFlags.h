#pragma once

#include <string>

#include "Assets/Scripts/GameManager.h"

// The class-wide flags a program of a network match keeps. Two programs in one process (tests,
// benchmarks) swap each one's in for its turn, as two processes would each have their own.
struct NetworkFlags {
    bool joiner = false;
    bool network = false;
    std::string selfName, peerName;
    int peerAvatar = 0;

    void enter() const {
        GameManager::isJoiner = joiner;
        GameManager::isNetwork = network;
        GameManager::networkSelfName = selfName;
        GameManager::networkPeerName = peerName;
        GameManager::networkPeerAvatar = peerAvatar;
    }
    void leave() {
        network = GameManager::isNetwork;
        selfName = GameManager::networkSelfName;
        peerName = GameManager::networkPeerName;
        peerAvatar = GameManager::networkPeerAvatar;
    }
};
