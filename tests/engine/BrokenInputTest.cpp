// Broken scenes, templates, preference files and driver requests, each refused with a message that
// names what is wrong, instead of a crash, a hang, a wrapped number or a silent default.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "app/Driver.h"
#include "engine/Engine.h"
#include "engine/device/Preferences.h"
#include "tests/engine/CoreFixture.h"

namespace {

namespace fs = std::filesystem;

// Every level opens an object and a list, so `depth` levels give 2 * depth + 1 nested brackets:
// 20000 makes 40001. The text is built in loops, so the test itself needs no deep stack.
std::string deepObject(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "o", "children": [)";
    text += R"({"name": "o"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

// The component is pasted in as raw JSON. The object is named "a", which is why the expected
// messages begin with "a: ".
std::string oneComponent(const std::string& component) {
    return R"({"name": "a", "components": [)" + component + "]}";
}

// Takes ints so that values above 127 can be written without narrowing errors, and zero bytes are
// kept, which a C string literal would end at.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) out += static_cast<char>(v);
    return out;
}

// 44100 is 0xAC44 and becomes 44 AC 00 00. The last shift leaves at most 255 and needs no mask.
std::string le32(std::uint32_t v) {
    return bytes({int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255), int(v >> 24)});
}

// A WAV file of 16-bit samples with the format's channels and rate as given.
std::string wav(int channels, std::uint32_t rate, bool dataFirst = false) {
    // `channels` fills only the low byte of its field, so it must be below 256. The byte rate and
    // the block size stay those of one 16-bit channel, whatever is asked for, so a case alters
    // just the field it is about.
    const std::string format =
        "fmt " + le32(16) + bytes({1, 0, channels, 0}) + le32(rate) + le32(rate * 2) + bytes({2, 0, 16, 0});
    // Four bytes of data are two silent samples. With them the body is 4 + 24 + 12 = 40 bytes in
    // either order of the chunks.
    const std::string data = "data" + le32(4) + bytes({0, 0, 0, 0});
    const std::string body = "WAVE" + (dataFirst ? data + format : format + data);
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// Just the signature and the header chunk, without its checksum or any pixels: the cases are
// refused for what the header claims. PNG numbers have the highest byte first, unlike those of a
// WAV file.
std::string png(std::uint32_t width, std::uint32_t height) {
    const auto be32 = [](std::uint32_t v) {
        return bytes({int(v >> 24), int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)});
    };
    return "\x89PNG\r\n\x1a\n" + be32(13) + "IHDR" + be32(width) + be32(height) + bytes({8, 2, 0, 0, 0});
}

class BrokenInputTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The components the cases name, such as Text, Canvas and Animator, are not declared in
        // this test, so the engine has to be installed before the first scene is read.
        eng::installEngine(*runtime_);
        // A proper sprite, so that a particle effect using it can be refused only for the field
        // under test.
        write("Art/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)");
        write("Art/huge.png", png(0xFFFFFFFF, 0xFFFFFFFF));
        // SVG text under a PNG name: the ending alone must not make it a picture.
        write("Art/fake.png", "<svg width='4' height='4'/>");
        write("Audio/mute.wav", wav(0, 44100));
        write("Audio/still.wav", wav(1, 0));
        write("Audio/backwards.wav", wav(1, 44100, true));
    }

    std::string loadScene(const std::string& text) {
        write("Scenes/Bad.scene.json", text);
        const eng::Result<void> loaded = runtime_->loadScene("Scenes/Bad.scene.json");
        return loaded ? "" : loaded.error();
    }

    // Each under a name of its own: a template is read once and kept.
    std::string instantiate(const std::string& text) {
        // The counter gives every call a new file name; with a name used before, the template kept
        // from then would answer and the new text would never be read.
        const std::string name = "Bad" + std::to_string(++templates_);
        write("Resources/" + name + ".json", text);
        // Throws away the lines logged so far, so that the last line read below comes from this
        // call.
        runtime_->log().takeLines();
        if (runtime_->instantiateTemplate(name, nullptr)) return "";
        const std::vector<eng::Log::Line> lines = runtime_->log().takeLines();
        // If the template is refused without a word, this text is returned, and the search for the
        // expected message then fails with something readable.
        return lines.empty() ? "no message" : lines.back().text;
    }

    int templates_ = 0;
};

TEST_F(BrokenInputTest, EveryBrokenSceneOrTemplateIsRefusedWithWhatIsWrong) {
    struct Case {
        std::string object;  // the scene's one object, and the template
        const char* message;
    };
    // Left open on purpose: each case adds its field and the closing brace.
    const std::string fx = R"({"type": "ParticleEffect", "sprite": "Art/dot.svg", )";
    const Case cases[] = {
        {deepObject(20000), "lists and objects nest deeper than 100 levels"},
        {oneComponent(fx + R"("count": 2e9})"),
         "a: ParticleEffect.count: must be from 0 to 1000, found 2000000000.0"},
        {oneComponent(fx + R"("count": 2000000000})"),
         "a: ParticleEffect.count: must be from 0 to 1000, found 2000000000"},
        {oneComponent(fx + R"("rate": 1e9, "loop": true})"),
         "a: ParticleEffect.rate: must be from 0 to 1000, found 1000000000.0"},
        {oneComponent(fx + R"("lifetime": -1})"),
         "a: ParticleEffect.lifetime: must be from 0 to 60, found -1"},
        {oneComponent(R"({"type": "Text", "fontSize": 1e30})"),
         "a: Text.fontSize: must be from 0 to 1000, found 1e+30"},
        {oneComponent(R"({"type": "Canvas", "sortOrder": 10000000000})"),
         "a: Canvas.sortOrder: 10000000000 is beyond the integer range (-2147483648 to 2147483647)"},
        {oneComponent(R"({"type": "AudioSource", "volume": 1e39})"),
         "a: AudioSource.volume: 1e+39 is out of range (at most 1000000 either way)"},
        {R"({"name": "a", "position": [1e30, 0]})",
         "a: position: element 0: 1e+30 is out of range (at most 1000000 either way)"},
        {R"({"name": "a", "scale": [1, 1e39]})", "a: scale: element 1: 1e+39 is out of range"},
        {R"({"name": "a", "position": [1e400, 0]})", "a number too large to hold"},
        {R"({"name": ")" + std::string(1 << 20, 'n') + R"(", "bogus": 1})",
         "nnn… (1048576 bytes): bogus: unknown object key"},
        {oneComponent(R"({"type": "Animator", "clips": {"grow": {"tweens": [)"
                      R"({"property": "scale", "from": 1e300, "to": -1e300, "duration": 1}]}}})"),
         "a: Animator.clips: clip 'grow': tweens: element 0: from: 1e+300 is out of range (at most 1000000 "
         "either way)"},
        {oneComponent(R"({"type": "Animator", "clips": {"move": {"tweens": [)"
                      R"({"property": "position", "from": [0, 0], "to": [0, -3e38], "duration": 1}]}}})"),
         "a: Animator.clips: clip 'move': tweens: element 0: to: -3e+38 is out of range"},
        {oneComponent(R"({"type": "Image", "sprite": "Art/dot.svg\u0000.png"})"),
         "a: Image.sprite: asset path 'Art/dot.svg\\x00.png' holds a NUL character"},
        {oneComponent(R"({"type": "Image", "sprite": "Art/huge.png"})"),
         "sprite 'Art/huge.png': its header claims 4294967295 x 4294967295 pixels; a side is 1 to 16384"},
        {oneComponent(R"({"type": "Image", "sprite": "Art/fake.png"})"),
         "sprite 'Art/fake.png': not a PNG file"},
        {oneComponent(R"({"type": "AudioSource", "clip": "Audio/mute.wav"})"),
         "clip 'Audio/mute.wav': WAV format with no channels"},
        {oneComponent(R"({"type": "AudioSource", "clip": "Audio/still.wav"})"),
         "clip 'Audio/still.wav': WAV format with a sample rate of 0"},
        {oneComponent(R"({"type": "AudioSource", "clip": "Audio/backwards.wav"})"),
         "clip 'Audio/backwards.wav': WAV data before its format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The same object is tried as a scene and as a template, so both ways in must refuse it
        // with the same words, each naming its own file.
        const std::string sceneError = loadScene(R"({"objects": [)" + c.object + "]}");
        EXPECT_NE(sceneError.find("Scenes/Bad.scene.json: "), std::string::npos) << sceneError;
        EXPECT_NE(sceneError.find(c.message), std::string::npos) << sceneError;
        // A refused scene must leave nothing behind, not even the objects that come before the
        // fault.
        EXPECT_TRUE(scene().roots().empty());
        const std::string templateError = instantiate(c.object);
        EXPECT_NE(templateError.find("Resources/Bad"), std::string::npos) << templateError;
        EXPECT_NE(templateError.find(c.message), std::string::npos) << templateError;
        // Both messages together stay below 1000 bytes, even for the name of 1048576 bytes, of
        // which the message shows a beginning and the length.
        EXPECT_LT(sceneError.size() + templateError.size(), 1000u) << "a value of megabytes is cut short";
    }
}

TEST_F(BrokenInputTest, EveryBrokenPreferenceFileIsKeptAsideWithItsReason) {
    struct Case {
        const char* kind;
        // Returns nothing, as an ASSERT inside such a function requires; a failed one leaves only
        // the function and not the test.
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // 2147483648 is one more than the largest int. Reading the FIFO with a plain open would wait
    // for a writer for ever, so its kind has to be found out first.
    const Case cases[] = {
        {"nesting", [](const fs::path& f) { writeFile(f, std::string(50000, '{')); },
         "nest deeper than 100 levels"},
        {"int range", [](const fs::path& f) { writeFile(f, R"({"version":1,"ints":{"win":2147483648}})"); },
         "\"ints\" holds 2147483648 under \"win\", not an int"},
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a regular file"},
        {"version", [](const fs::path& f) { writeFile(f, R"({"version":2})"); }, "\"version\" is not 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A folder for each case, so that no file left by one is met by the next.
        const fs::path folder = root_ / "prefs" / c.kind;
        fs::create_directories(folder);
        c.make(folder / "prefs.json");
        // A log of its own, so its last line can come only from the preferences made below, which
        // read the file as they are constructed.
        eng::Log log;
        log.setEcho(false);
        const eng::Preferences prefs(folder / "prefs.json", log);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines().back().text.find(c.reason), std::string::npos) << log.lines().back().text;
        EXPECT_TRUE(log.lines().back().error);
    }
}

TEST_F(BrokenInputTest, EveryBrokenRequestIsAnsweredWithWhatIsWrong) {
    // Two plain fields without a range of their own, so a value is refused only by what an int or
    // a float may hold in general.
    struct Holder : eng::Component {
        int count = 0;
        float speed = 1;
    };
    runtime_->registry().add<Holder>("Holder").field("count", &Holder::count).field("speed", &Holder::speed);
    // The requests need a live Holder to act on; without one, a set could fail for want of a
    // target and not because of its value.
    ASSERT_TRUE(loadScene(R"({"objects": [{"name": "h", "components": [{"type": "Holder"}]}]})").empty());
    eng::Driver driver(*runtime_);
    struct Case {
        std::string request;
        const char* error;
    };
    // The 200000 brackets are never closed, so the depth has to be noticed before the end of the
    // text is reached. /dev/full can be opened but fails every write for want of space, which
    // tests the write itself. The large counts for frames and seconds must be refused before
    // anything runs, or the test would not come to an end in useful time.
    const Case cases[] = {
        {R"({"op":"set","type":"Holder","field":"count","value":10000000000})",
         "set: Holder.count: 10000000000 is beyond the integer range (-2147483648 to 2147483647)"},
        {R"({"op":"set","type":"Holder","field":"speed","value":1e39})",
         "set: Holder.speed: 1e+39 is out of range (at most 1000000 either way)"},
        {R"({"op":"set","type":"Holder","field":"speed","value":)" + std::string(200000, '[') + "]}",
         "a request nests deeper than 100 levels"},
        {R"({"op":"frames","n":1000000000})", "frames: \"n\" is too large (at most 216000)"},
        {R"({"op":"run","seconds":1.5e17})",
         "run: \"seconds\" is too large (at most 3600, an hour of game time)"},
        {R"({"op":"screenshot","path":"/dev/full"})", "screenshot: cannot write /dev/full: write failed"},
        {R"({"op":")" + std::string(1 << 20, 'o') + R"("})", "ooo…' (1048576 bytes)"},
        {R"({"op":"get","path":")" + std::string(1 << 20, 'p') + R"("})",
         "pppp…' (1048576 bytes) leads nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const nlohmann::json answer = driver.handle(c.request);
        EXPECT_EQ(answer["ok"], false);
        // value() gives an empty text if the answer has no "error", so a missing message fails the
        // search instead of throwing. The printed answer is cut to 500 characters to keep a
        // failure readable.
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << answer.dump().substr(0, 500);
        EXPECT_LT(answer.dump().size(), 1000u);
    }
    // After all the refused requests the driver still answers, and the count is still 0: the value
    // beyond the integer range was not wrapped and stored.
    EXPECT_EQ(driver.handle(R"({"op":"field","type":"Holder","field":"count"})")["value"], 0);
}

}  // namespace
