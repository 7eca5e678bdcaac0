#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "engine/backend/sdl/MixerBackend.h"
#include "engine/core/Log.h"

namespace {

// SDL_mixer is opened at run time; SDL's dummy audio driver stands in for a sound device, so that
// the calls reach the real library and its decoders.
class MixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        log_.setEcho(false);
        backend_ = eng::MixerBackend::create(log_);
        // A failed assertion here keeps the test body from running, so the tests can use backend_
        // without a check of their own.
        ASSERT_TRUE(backend_) << everything();
    }
    void TearDown() override {
        // The backend goes first, while the SDL it calls is still up.
        backend_.reset();
        SDL_Quit();
        unsetenv("SDL_AUDIODRIVER");
    }

    static eng::ClipAsset clipAt(const std::string& path, const std::filesystem::path& file) {
        eng::ClipAsset clip;
        clip.path = path;
        clip.file = file;
        clip.name = file.stem().string();
        return clip;
    }
    size_t errorsNaming(const std::string& fragment) const {
        const auto lines = log_.lines();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const eng::Log::Line& l) {
            return l.error && l.text.find(fragment) != std::string::npos;
        }));
    }
    std::string everything() const {
        std::string text;
        for (const eng::Log::Line& line : log_.lines()) text += line.text + "\n";
        return text;
    }

    eng::Log log_;
    std::unique_ptr<eng::MixerBackend> backend_;
};

TEST_F(MixerBackendTest, PlaysTheGamesClipsOnVoicesOfTheirOwn) {
    const std::filesystem::path assets = STAMPEDE_ASSETS_DIR;
    const eng::ClipAsset music = clipAt("Audio/super.wav", assets / "Audio/super.wav");
    const eng::ClipAsset spawn = clipAt("Audio/bullSpawn5.wav", assets / "Audio/bullSpawn5.wav");
    backend_->play(1, music, 0.5f, true);
    backend_->play(2, spawn, 1.0f, false);
    backend_->setVolume(1, 0.25f);
    backend_->stop(2);
    backend_->play(2, spawn, 0.75f, false);  // the same decoded clip, again
    backend_->stop(1);
    backend_->stop(3);  // a voice that never played
    EXPECT_EQ(errorsNaming("sound:"), 0u) << everything();
}

// Through the real mixer, onto SDL's disk driver (its output in a file, written quickly): a pile
// of the game's loudest calls over the music, all started at once, never reaches full scale.
TEST(MixerHeadroomTest, APileOfSoundsThroughTheRealMixerNeverReachesFullScale) {
    const ScratchFolder folder("mixer-disk");
    const std::filesystem::path output = folder.path() / "mix.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    eng::Log log;
    log.setEcho(false);
    auto backend = eng::MixerBackend::create(log);
    ASSERT_TRUE(backend);
    const std::filesystem::path assets = STAMPEDE_ASSETS_DIR;
    auto clip = [&](const char* name) {
        eng::ClipAsset asset;
        asset.path = std::string("Audio/") + name;
        asset.file = assets / asset.path;
        return asset;
    };
    const eng::ClipAsset music = clip("music.wav"), call = clip("bullSpawn5.wav"), hit = clip("bullHit.wav");
    backend->play(1, music, 0.2f, true);
    // Gives the music time to reach the file, since file_size throws when the file does not exist.
    // The size read next marks where the pile can begin.
    SDL_Delay(50);
    const auto before = std::filesystem::file_size(output);
    // Keys 2 to 13 make twelve voices, six for each clip, with the odd keys taking the call.
    for (eng::AudioBackend::VoiceKey key = 2; key < 14; ++key)
        backend->play(key, key % 2 ? call : hit, 1.0f, false);
    const std::uintmax_t second = 44100 * 4;  // stereo 16-bit frames
    // Waits until a further second of sound, 176400 bytes, is written, but gives up after 500
    // waits of 10 ms, some 5 s.
    for (int wait = 0; wait < 500 && std::filesystem::file_size(output) < before + second; ++wait)
        SDL_Delay(10);
    // The backend is closed before the file is read, so that nothing is still being written to it.
    backend.reset();
    SDL_Quit();
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) unsetenv(name);

    const std::string mixed = readFile(output);
    ASSERT_GE(mixed.size(), before + second);
    int loudest = 0, atFullScale = 0;
    // Samples are two bytes wide, so the start is rounded down to an even offset: 1001 becomes
    // 1000. Starting on an odd byte would join halves of two samples.
    for (size_t at = before & ~size_t{1}; at + 1 < mixed.size(); at += 2) {
        // The low byte comes first. The casts to unsigned char keep a byte of 0x80 or more from
        // being sign-extended over the other half; 0xFF then 0x7F gives 32767.
        const int sample = static_cast<std::int16_t>(static_cast<unsigned char>(mixed[at]) |
                                                     static_cast<unsigned char>(mixed[at + 1]) << 8);
        loudest = std::max(loudest, std::abs(sample));
        if (sample >= 32767 || sample <= -32768) ++atFullScale;
    }
    EXPECT_EQ(atFullScale, 0);
    EXPECT_GT(loudest, 8192) << "the pile is heard, turned down no further than the ceiling asks";
    EXPECT_LE(loudest, static_cast<int>(eng::Headroom::kCeiling * 32768));
}

TEST_F(MixerBackendTest, AClipItCannotDecodeIsNamedOnceAndPlaysNothing) {
    const ScratchFolder folder("mixer");
    // The length is given because the text holds zero bytes, at which the string would otherwise
    // end. The header is there, but no format or sound data follows it.
    writeFile(folder.path() / "broken.wav", std::string("RIFF\x04\x00\x00\x00WAVE", 12));
    const eng::ClipAsset broken = clipAt("Audio/broken.wav", folder.path() / "broken.wav");
    backend_->play(1, broken, 1.0f, false);
    // A second voice asks for the same clip, and the failure must not be logged again for it.
    backend_->play(2, broken, 1.0f, false);
    EXPECT_EQ(errorsNaming("sound: cannot decode Audio/broken.wav"), 1u) << everything();
    const eng::ClipAsset missing = clipAt("Audio/missing.wav", folder.path() / "missing.wav");
    backend_->play(3, missing, 1.0f, false);
    EXPECT_EQ(errorsNaming("sound: cannot decode Audio/missing.wav"), 1u) << everything();
}

}  // namespace
