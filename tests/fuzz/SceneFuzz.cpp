// The scene and template loader on any bytes: each input is loaded as a scene file and as a
// template of an Assets folder that holds the game's art, sounds and templates; a scene that
// loads runs two frames. Nothing may crash, hang or leak; a bad file is an error message.
#include <fstream>

#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// The game's Assets folder, with Scenes/ and Resources/ of its own so that the input can be
// written there: everything else is linked to the real one.
const fs::path& assets() {
    static const fs::path folder = [] {
        const fs::path real = STAMPEDE_ASSETS_DIR;
        const fs::path root = fuzz::scratch() / "Assets";
        fs::create_directories(root / "Scenes");
        fs::create_directories(root / "Resources");
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "Scenes" && entry.path().filename() != "Resources")
                fs::create_symlink(entry.path(), root / entry.path().filename());
        std::error_code ec;
        for (fs::directory_iterator it(real / "Resources", ec), end; !ec && it != end; it.increment(ec))
            fs::create_symlink(it->path(), root / "Resources" / it->path().filename());
        return root;
    }();
    return folder;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    write(assets() / "Scenes" / "Fuzz.scene.json", text);
    write(assets() / "Resources" / "Fuzz.json", text);
    auto runtime = fuzz::gameRuntime(assets());
    runtime->instantiateTemplate("Fuzz", nullptr);
    if (runtime->loadScene("Scenes/Fuzz.scene.json")) runtime->runFrames(2);
    return 0;
}
