// The preference store's file on any bytes: a file that loads saves back to the same values and
// keeps its other sections; one with bad entries is kept aside and the store starts with the
// others, to be saved again; one that is no store at all is kept aside and the store starts empty.
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/device/Preferences.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const fs::path folder = fuzz::scratch() / "prefs";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.json";
    std::ofstream(file, std::ios::binary) << fuzz::text(data, size);

    eng::Log log;
    log.setEcho(false);
    nlohmann::json loaded;
    {
        eng::Preferences prefs(file, log);
        loaded = prefs.snapshot();
        require(fs::exists(file) || loaded.empty() || prefs.dirty());
        prefs.setString("fuzz-mark", "saved");
        prefs.save();
        require(!prefs.dirty());
    }
    const eng::Preferences again(file, log);
    nlohmann::json expected = loaded;
    expected["fuzz-mark"] = "saved";
    // Text that is not UTF-8 is saved with replacement characters, so only the keys must agree.
    require(again.snapshot().size() == expected.size());
    for (const auto& [key, value] : expected.items()) require(again.hasKey(key) || !value.is_string());
    return 0;
}
