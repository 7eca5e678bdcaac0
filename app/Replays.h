#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"
#include "engine/replay/ReplaySystem.h"

namespace eng {
class Runtime;
}

// The program's side of replays: the engine's replay system with the game's rules, the --record
// files that finished matches go to, and starting a playback from a file or the last match, and
// ending one early.
class Replays {
public:
    // `recordPattern`: where finished matches are written ("%n": the match's number), or "".
    Replays(eng::Runtime& runtime, std::string recordPattern);

    static std::string programVersion();
    // The file of match `number` (from 1).
    static std::string recordFile(const std::string& pattern, int number);
    // Where the program keeps recordings of its own accord: "replays" in the data folder.
    static std::filesystem::path folderIn(const std::filesystem::path& dataDir);
    // Writes a network match's recording cut short out of step to a new file there, named for
    // that and for this program's `side`; the file.
    static eng::Result<std::string> keepOutOfStep(const eng::Replay& replay,
                                                  const std::filesystem::path& dataDir,
                                                  const std::string& side);

    eng::ReplaySystem& system() { return *system_; }
    // Plays `replay` from its start; the scene reloads at once.
    void play(const eng::Replay& replay);
    // Between frames: starts the last match again if the game asked to watch it; true if so.
    bool watchAgainIfAsked();
    // Between frames: if the player closed the replay, runs the rest of it at once and silently,
    // so that it ends on the recording's own result screen; true if so.
    bool closeIfAsked();
    // Between frames: both of the above.
    void betweenFrames();
    // The game frames to run for `frames` that the wall clock made due: while a replay plays, its
    // speed's number for each, and its frames before the match (the home screen) at once.
    int gameFramesFor(int frames) const;
    int recorded() const { return recorded_; }
    // Every recording written so far, or the first failure to write one.
    const eng::Result<void>& written() const { return written_; }
    // A line for a replay that has ended: its result, length and final digest.
    std::string resultLine() const;

private:
    static void applyCommand(eng::Scene& scene, const eng::ReplayCommand& command);
    void write(const eng::Replay& replay);

    eng::Runtime& runtime_;
    std::string recordPattern_;
    eng::ReplaySystem* system_ = nullptr;
    int recorded_ = 0;
    eng::Result<void> written_;
};
