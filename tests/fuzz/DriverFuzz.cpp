// The automation driver's request parser and handlers on any bytes: each line of the input is one
// request to the real game scene. Screenshots are left out (a fuzzed path could name any file),
// and the clock moves at most a second a request so that inputs stay quick.
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Driver.h"
#include "engine/json/JsonText.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using Json = nlohmann::json;

// The line as sent, or with its time shortened; empty for a request left out.
std::string keptShort(const std::string& line) {
    if (line.find("screenshot") != std::string::npos) return "";
    // The driver refuses a deeper line itself; parsing and copying it here would recurse.
    if (!eng::nestsWithinLimit(line)) return line;
    const Json body = Json::parse(line, nullptr, false);
    if (!body.is_object()) return line;
    Json shortened = body;
    if (shortened.contains("n") && shortened["n"].is_number() && shortened["n"] > 60) shortened["n"] = 60;
    if (shortened.contains("seconds") && shortened["seconds"].is_number() && shortened["seconds"] > 1)
        shortened["seconds"] = 1;
    return shortened == body ? line : shortened.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    auto runtime = fuzz::gameRuntime(STAMPEDE_ASSETS_DIR);
    if (!runtime->loadScene("Scenes/Game.scene.json")) __builtin_trap();
    eng::Driver driver(*runtime);
    std::istringstream lines(fuzz::text(data, size));
    for (std::string line; std::getline(lines, line) && !runtime->quitRequested();)
        if (const std::string request = keptShort(line); !request.empty()) driver.handle(request);
    return 0;
}
