// The replay reader on any bytes: a file that reads writes back to the same file, and plays on the
// real scene for its first seconds (its inputs reach the game, its setup the game's flags). Nothing
// may crash, hang or leak; a bad file is one message.
#include <fstream>

#include "app/Replays.h"
#include "engine/replay/Replay.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// Enough for the home screen and the start of a match; a whole one would make each input slow.
constexpr int kFramesPlayed = 600;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

void play(const eng::Replay& replay) {
    auto runtime = fuzz::gameRuntime(STAMPEDE_ASSETS_DIR);
    Replays replays(*runtime, "");
    if (!runtime->loadScene("Scenes/Game.scene.json")) __builtin_trap();
    replays.play(replay);
    for (int i = 0; i < kFramesPlayed && !replays.system().playbackEnded(); ++i)
        runtime->frame(eng::Replay::kFrame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const fs::path file = fuzz::scratch() / "replay.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << fuzz::text(data, size);
    const eng::Result<eng::Replay> read = eng::readReplay(file, Replays::programVersion());
    if (!read) {
        require(!read.error().empty());
        return 0;
    }
    const fs::path again = fuzz::scratch() / "again.json";
    require(static_cast<bool>(eng::writeReplay(again, read.value())));
    const eng::Result<eng::Replay> reread = eng::readReplay(again, Replays::programVersion());
    require(reread && eng::replayToJson(reread.value()) == eng::replayToJson(read.value()));
    play(read.value());
    return 0;
}
