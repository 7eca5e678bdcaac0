// The mix's headroom on the game's own clips: the sounds the game can play at once, summed offline
// sample by sample as SDL_mixer sums its channels, at the levels the headroom gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "engine/audio/Headroom.h"

namespace {

constexpr int kRate = 44100;

// A 16-bit mono WAV as samples at the mixer's rate (a clip at half the rate holds each sample twice).
std::vector<int> readClip(const std::string& name) {
    const std::string file = readFile(std::filesystem::path(STAMPEDE_ASSETS_DIR) / "Audio" / name);
    auto number = [&](size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(file.at(at + i));
        return value;
    };
    std::uint32_t rate = kRate;
    for (size_t at = 12; at + 8 <= file.size(); at += 8 + number(at + 4, 4)) {
        const std::string id = file.substr(at, 4);
        if (id == "fmt ") rate = number(at + 12, 4);
        if (id != "data") continue;
        std::vector<int> samples;
        const size_t repeat = kRate / rate;
        for (size_t i = at + 8; i + 1 < at + 8 + number(at + 4, 4); i += 2)
            samples.insert(samples.end(), repeat, static_cast<std::int16_t>(number(i, 2)));
        return samples;
    }
    ADD_FAILURE() << name << " has no data";
    return {};
}

float peakOf(const std::vector<int>& samples) {
    int loudest = 0;
    for (const int s : samples) loudest = std::max(loudest, std::abs(s));
    return static_cast<float>(loudest) / 32768.0f;
}

// One sound the game starts: its clip and the volume of the source that plays it.
struct Sound {
    std::string clip;
    float volume;
};

class HeadroomTest : public ::testing::Test {
protected:
    // Every sound started at the same sample (so that they peak together, the worst case), mixed
    // as SDL_mixer mixes 16-bit channels: each sample times its level / 128, added, held at full
    // scale. The number of samples that reached full scale.
    int clippedSamples(const std::vector<Sound>& sounds, eng::Headroom& headroom) {
        std::vector<int> mix;
        std::vector<std::vector<int>> clips;
        for (size_t i = 0; i < sounds.size(); ++i) {
            clips.push_back(readClip(sounds[i].clip));
            headroom.set(i, peakOf(clips.back()), sounds[i].volume);
        }
        for (size_t i = 0; i < sounds.size(); ++i) {
            const int level = headroom.level(i);
            if (mix.size() < clips[i].size()) mix.resize(clips[i].size());
            for (size_t s = 0; s < clips[i].size(); ++s)
                mix[s] = std::clamp(mix[s] + clips[i][s] * level / eng::Headroom::kFullLevel, -32768, 32767);
        }
        return static_cast<int>(
            std::count_if(mix.begin(), mix.end(), [](int s) { return s <= -32768 || s >= 32767; }));
    }
};

// The levels of the clips leave room for what the game plays together often: under the ceiling,
// every sound keeps its own volume.
TEST_F(HeadroomTest, WhatTheGamePlaysTogetherOftenKeepsItsOwnVolume) {
    struct Case {
        const char* when;
        std::vector<Sound> sounds;
    };
    const Sound music{"music.wav", 0.2f}, click{"button.wav", 0.8f};
    const std::vector<Case> cases = {
        {"the settings popup opens: three clicks", {music, click, click, click}},
        {"a bull is sent as a card fills and another hits",
         {music, {"bullSpawn5.wav", 0.5f}, {"spawnComplete.wav", 0.8f}, {"bullHit.wav", 0.8f}}},
        {"the win jingle over the last hit", {music, {"win.wav", 0.8f}, {"bullHit.wav", 0.8f}}},
        {"the search ends", {music, {"prepare.wav", 0.8f}, {"completePrepare.wav", 0.8f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        eng::Headroom headroom;
        EXPECT_EQ(clippedSamples(c.sounds, headroom), 0);
        EXPECT_EQ(headroom.gain(), 1.0f);
        EXPECT_EQ(headroom.level(1), eng::Headroom::levelOf(c.sounds[1].volume, 1.0f));
    }
}

// However many sounds add up, none clips: past the ceiling every one is turned down alike.
TEST_F(HeadroomTest, NoPileOfSoundsClips) {
    std::vector<Sound> everything = {{"music.wav", 0.2f}};
    for (const char* clip : {"button.wav", "prepare.wav", "completePrepare.wav", "bullHit.wav", "super.wav",
                             "eatGrass.wav", "win.wav", "lost.wav", "nonet.wav", "spawnComplete.wav"})
        everything.push_back({clip, 0.8f});
    for (int type = 1; type <= 5; ++type)
        everything.push_back({"bullSpawn" + std::to_string(type) + ".wav", 0.5f});
    std::vector<Sound> herd(12, Sound{"bullSpawn5.wav", 1.0f});
    for (const auto* sounds : {&everything, &herd}) {
        eng::Headroom headroom;
        EXPECT_EQ(clippedSamples(*sounds, headroom), 0);
        EXPECT_LT(headroom.gain(), 1.0f);
        EXPECT_EQ(headroom.level(0), eng::Headroom::levelOf((*sounds)[0].volume, headroom.gain()))
            << "one gain for all keeps the balance";
    }
}

// A voice that stops gives its room back; a voice that changes its volume takes what it needs.
TEST(HeadroomArithmeticTest, RoomFollowsTheVoicesAsTheyComeGoAndChange) {
    eng::Headroom headroom;
    EXPECT_EQ(headroom.gain(), 1.0f);
    headroom.set(1, 0.6f, 1.0f);
    headroom.set(2, 0.6f, 1.0f);
    EXPECT_NEAR(headroom.gain(), eng::Headroom::kCeiling / 1.2f, 1e-6);
    EXPECT_EQ(headroom.level(1), 94);
    EXPECT_TRUE(headroom.setVolume(2, 0.5f));
    EXPECT_NEAR(headroom.gain(), eng::Headroom::kCeiling / 0.9f, 1e-6);
    headroom.remove(2);
    EXPECT_EQ(headroom.gain(), 1.0f);
    EXPECT_EQ(headroom.level(1), 128);
    EXPECT_EQ(headroom.level(2), 0) << "a voice gone has no level";
    EXPECT_FALSE(headroom.setVolume(2, 1.0f));
    EXPECT_EQ(eng::Headroom::levelOf(0.8f, 1.0f), 102);
    EXPECT_EQ(eng::Headroom::levelOf(2.0f, 1.0f), 128) << "held to the mixer's range";
}

}  // namespace
