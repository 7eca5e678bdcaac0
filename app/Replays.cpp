/*
 * Connects the engine's replay system to the game: it records matches, plays recordings back and
 * writes them to files. The constructor hands the ReplaySystem to the runtime and keeps a plain
 * pointer to it, which the other methods go through. A recording passed on by the system arrives
 * in write(), which counts it and saves it if a pattern was given. Between frames, betweenFrames()
 * acts on the game's requests to watch again or to close a replay, while gameFramesFor() sets how
 * fast a playing one runs.
 */
#include "app/Replays.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/MatchRecord.h"
#include "app/Lockstep.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSystem.h"

Replays::Replays(eng::Runtime& runtime, std::string recordPattern)
    : runtime_(runtime), recordPattern_(std::move(recordPattern)) {
    // The rules must be complete before the system is built, since they are moved into it. The
    // callback holds this object's address, so the object must stay in place for as long as the
    // system may call it.
    eng::MatchRules rules = MatchRecord::rules();
    rules.applyCommand = &applyCommand;
    auto system = std::make_unique<eng::ReplaySystem>(std::move(rules), programVersion(),
                                                      [this](const eng::Replay& replay) { write(replay); });
    // Taken before the move below, which leaves the unique_ptr empty.
    system_ = system.get();
    runtime_.systems().addFirst(std::move(system));
    // The first load is recorded like every later one.
    system_->beginRecording(runtime_.scene(), runtime_.options().seed);
}

// As NetMatch applies the commands both programs agreed on; a byte no command encodes does nothing,
// and the digests say the replay drifted.
void Replays::applyCommand(eng::Scene& scene, const eng::ReplayCommand& command) {
    const std::optional<NetCommand> decoded = NetCommand::decode(command.code);
    GameManager* director = scene.findObjectOfType<GameManager>();
    // A tap is dropped when the scene has no GameManager, and so is a command of a kind other than
    // Tap.
    if (decoded && director && decoded->kind == NetCommand::Kind::Tap)
        director->tapLane(command.rightSide, decoded->value);
}

std::string Replays::programVersion() { return STAMPEDE_VERSION; }

std::string Replays::recordFile(const std::string& pattern, int number) {
    std::string file = pattern;
    // The search goes on from the replaced spot, which now holds only digits, so it ends. With
    // number 12, "m%n-%n.json" becomes "m12-12.json"; a pattern without "%n" gives the same name
    // for every match.
    for (size_t at = file.find("%n"); at != std::string::npos; at = file.find("%n", at))
        file.replace(at, 2, std::to_string(number));
    return file;
}

std::filesystem::path Replays::folderIn(const std::filesystem::path& dataDir) { return dataDir / "replays"; }

// A name no earlier file has: the time to the second, the side, and a number if that is taken.
eng::Result<std::string> Replays::keepOutOfStep(const eng::Replay& replay,
                                                const std::filesystem::path& dataDir,
                                                const std::string& side) {
    const std::filesystem::path folder = folderIn(dataDir);
    std::error_code ec;
    // A folder that is already there is no error; ec is set only when it could not be made.
    std::filesystem::create_directories(folder, ec);
    if (ec) return eng::Failure{"replays folder " + folder.string() + " not made: " + ec.message()};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = std::string("out-of-step-") + stamp + "-" + side;
    std::filesystem::path file = folder / (stem + ".json");
    // Tries stem.json, then stem-2.json, stem-3.json and so on. If exists() itself fails it
    // returns false, which ends the loop and leaves it to the write to report the trouble.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = folder / (stem + "-" + std::to_string(n) + ".json");
    if (const eng::Result<void> written = eng::writeReplay(file, replay); !written)
        return eng::Failure{written.error()};
    return file.string();
}

void Replays::play(const eng::Replay& replay) {
    runtime_.reloadAt(replay.start, replay.seed, [&] {
        system_->beginPlayback(runtime_.scene(), replay);
        // A match between two programs drew from its own generator, split from the match's seed.
        if (GameManager::isNetwork) runtime_.random().splitMatch(replay.seed);
    });
}

bool Replays::watchAgainIfAsked() {
    if (!system_->takeWatchAgain() || !system_->lastRecorded()) return false;
    // A copy, so that the recording being played does not depend on the system's own storage while
    // the playback starts.
    const eng::Replay replay = *system_->lastRecorded();
    play(replay);
    return true;
}

bool Replays::closeIfAsked() {
    if (!system_->takeClose()) return false;
    eng::AudioSystem* audio = runtime_.system<eng::AudioSystem>();
    const bool wasSilent = audio && audio->silent();
    // The earlier setting is put back after the loop, so a player who had the sound off keeps it
    // off. A request to quit ends the loop before the replay does.
    if (audio) audio->setSilent(true);
    while (system_->playing() && !runtime_.quitRequested()) runtime_.frame(eng::Replay::kFrame);
    if (audio) audio->setSilent(wasSilent);
    return true;
}

void Replays::betweenFrames() {
    if (!watchAgainIfAsked()) closeIfAsked();
}

int Replays::gameFramesFor(int frames) const {
    if (!system_->playing()) return frames;
    // Frames before the match still to be played; zero or less once the match has begun. With
    // matchFrame 121, none played, speed 2 and 1 frame due, the result is 2 + 120 = 122.
    const long long beforeMatch = system_->current().matchFrame - 1 - system_->playedFrames(runtime_.scene());
    return frames * system_->speed() + static_cast<int>(std::max(0LL, beforeMatch));
}

void Replays::write(const eng::Replay& replay) {
    // Counted even when nothing is written, so the first match is number 1.
    ++recorded_;
    if (recordPattern_.empty()) return;
    const eng::Result<void> written = eng::writeReplay(recordFile(recordPattern_, recorded_), replay);
    if (written) return;
    runtime_.log().error(written.error());
    // Only the first failure is kept; later ones just reach the log.
    if (written_) written_ = written;
}

std::string Replays::resultLine() const {
    const eng::Replay& replay = system_->current();
    // The match's first and last frames both count: frames 101 to 700 make 600.
    const double seconds = static_cast<double>(replay.frames - replay.matchFrame + 1) * eng::Replay::kFrame;
    char text[200];
    std::snprintf(text, sizeof text, "replay: %s after %.1f s of game time; final digest %s",
                  replay.result.c_str(), seconds, eng::digestText(system_->lastDigest()).c_str());
    return text;
}
