// The asset store reads only the heads of picture and sound files; these cases are the files
// whose head does not hold what is asked, or claims more than the file holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tests/engine/CoreFixture.h"

namespace {

using namespace std::string_literals;

// Writes the lowest `bytes` bytes of v, lowest first, as RIFF numbers are stored: le(8000, 4)
// gives 40 1F 00 00, since 8000 is 0x1F40. `bytes` must stay at 4 or below, as a shift by 32 bits
// or more is undefined for this type.
std::string le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// The size field holds `claimed`, whatever the length of `body`, which is how the cases below
// state false sizes. No padding is added after an odd body either, so a caller that wants a
// well-formed file appends that byte itself.
std::string chunk(const std::string& id, std::uint32_t claimed, const std::string& body) {
    return id + le(claimed, 4) + body;
}

// 8 kHz mono 8-bit: a byte of data is 1/8000 s.
std::string format8k() {
    // The six fields take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, the size claimed. The second 8000 is
    // the byte rate, from which 800 bytes of data last 0.1 s.
    return chunk("fmt ", 16, le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2));
}

// The outer size is the true one, 4 bytes of "WAVE" plus all chunks as they stand, so a case built
// with this can be wrong only within its chunks.
std::string riff(const std::string& chunks) { return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks; }

class AssetStoreTest : public CoreFixture {
protected:
    eng::AssetStore& assets() { return runtime_->assets(); }
};

// Each case is written under a path of its own, so no look-up can be answered from an earlier
// case's sprite.
TEST_F(AssetStoreTest, AnSvgSizeIsReadFromItsOpeningTagWhereverTheTagStands) {
    // 4 + 3000 + 4 = 3008 bytes, so in the case "after" the tag begins at byte 3008, behind
    // another '<' that opens no svg tag.
    const std::string comment = "<!--" + std::string(3000, 'x') + "-->\n";
    struct Case {
        const char* name;
        std::string text;
        float width, height;  // 0: no size
    };
    // The offsets matter here. In "split" the tag opens at byte 1000 and closes only past 1100, so
    // it lies across byte 1024. In "edge" the tag is 26 characters long and its '>' is the very
    // last of the first 1024 bytes. In "open" both sizes are present but the tag never closes,
    // which counts as no size.
    const Case cases[] = {
        {"first", R"(<svg width="10" height="20"><rect/></svg>)", 10, 20},
        {"after", comment + R"(<svg width="7" height="8"></svg>)", 7, 8},
        {"split", std::string(1000, ' ') + R"(<svg viewBox="0 0 30 40" )" + std::string(100, ' ') + "/>", 30,
         40},
        {"edge", std::string(1024 - 26, ' ') + R"(<svg width="5" height="6">)", 5, 6},
        {"open", R"(<svg width="3" height="4" )" + std::string(5000, ' '), 0, 0},
        {"none", comment, 0, 0},
        {"empty", "", 0, 0},
        {"short", "<sv", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Art/") + c.name + ".svg";
        write(path, c.text);
        const eng::Result<eng::Sprite> sprite = assets().sprite(path);
        if (c.width == 0) {
            ASSERT_FALSE(sprite);
            EXPECT_EQ(sprite.error(), "sprite '" + path + "' has no size (width/height or viewBox)");
            continue;
        }
        // An ASSERT leaves the whole test at once, so value() below is never reached on a failed
        // result; the cases after it are then not run.
        ASSERT_TRUE(sprite) << sprite.error();
        EXPECT_EQ(sprite.value()->width, c.width);
        EXPECT_EQ(sprite.value()->height, c.height);
    }
}

TEST_F(AssetStoreTest, AWavLengthComesFromItsChunkHeadersEvenWhereTheyLie) {
    // 0x80 is the middle of unsigned 8-bit samples, that is silence. At 8000 bytes a second the
    // 800 bytes last 0.1 s.
    const std::string data = chunk("data", 800, std::string(800, '\x80'));
    struct Case {
        const char* name;
        std::string bytes;
        double seconds;     // when it is read
        const char* error;  // otherwise
    };
    // A LIST chunk of 300 moves the format to byte 12 + 8 + 300 = 320; one of 106 moves it to byte
    // 126, so that its header lies across byte 128. The "\0"s literal keeps its NUL, where a plain
    // "\0" would add nothing. Data that claims 80000 bytes but holds 400 counts for what is there:
    // 400 / 8000 = 0.05 s. The size 0xFFFFFFF0 added to byte 20 would wrap to 4 in 32 bits and
    // lead back into the file; the chunk must count as running past the end instead.
    const Case cases[] = {
        {"plain", riff(format8k() + data), 0.1, nullptr},
        {"beyond the head", riff(chunk("LIST", 300, std::string(300, 'l')) + format8k() + data), 0.1,
         nullptr},
        {"across the head", riff(chunk("LIST", 106, std::string(106, 'l')) + format8k() + data), 0.1,
         nullptr},
        {"odd chunk padded", riff(chunk("junk", 3, "abc") + "\0"s + format8k() + data), 0.1, nullptr},
        {"claims more data", riff(format8k() + chunk("data", 80000, std::string(400, '\x80'))), 0.05,
         nullptr},
        {"chunk past the end", riff(chunk("LIST", 0xFFFFFFF0u, "ab") + format8k() + data), 0,
         "WAV file without data"},
        {"format cut short", riff(chunk("fmt ", 16, le(1, 2) + le(1, 2))), 0, "WAV file without data"},
        {"header cut short", riff("fmt "), 0, "WAV file without data"},
        {"riff cut short", "RIFF" + le(4, 4) + "WA", 0, "not a WAV file"},
        {"empty", "", 0, "not a WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is overwritten for each case, so the length has to come from the file as
        // it now stands.
        write("Audio/clip.wav", c.bytes);
        const eng::Result<double> length = eng::AssetStore::wavLength(root_ / "Audio/clip.wav");
        if (c.error) {
            ASSERT_FALSE(length);
            EXPECT_EQ(length.error(), c.error);
            continue;
        }
        ASSERT_TRUE(length) << length.error();
        // A tolerance, because lengths such as 0.1 have no exact double.
        EXPECT_NEAR(length.value(), c.seconds, 1e-9);
    }
}

// A folder, a FIFO and a path with nothing there all get the same "missing asset" message; only a
// file that exists but cannot be opened gets the system's reason.
TEST_F(AssetStoreTest, WhatIsNoReadableFileIsNamedAsBefore) {
    std::filesystem::create_directories(root_ / "Art/folder.svg");
    // A plain open of a FIFO for reading waits until someone writes to it, so a store that simply
    // opened this path would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo((root_ / "Audio-pipe.wav").c_str(), 0644), 0);
    EXPECT_EQ(assets().sprite("Art/folder.svg").error(), "missing asset 'Art/folder.svg'");
    EXPECT_EQ(assets().sprite("Art/none.svg").error(), "missing asset 'Art/none.svg'");
    EXPECT_EQ(assets().clip("Audio-pipe.wav").error(), "missing asset 'Audio-pipe.wav'");
    EXPECT_EQ(assets().clip("Audio/none.wav").error(), "missing asset 'Audio/none.wav'");
    write("Art/locked.svg", R"(<svg width="1" height="1"/>)");
    ::chmod((root_ / "Art/locked.svg").c_str(), 0);
    // This return ends the test, so a check that also holds for root belongs above it.
    if (::geteuid() == 0) return;  // root reads it all the same
    EXPECT_EQ(assets().sprite("Art/locked.svg").error(),
              "sprite 'Art/locked.svg': cannot open: Permission denied");
}

// A scene of some size naming sprites: each is the file as it stands when it is asked for, and a
// path the store would refuse is never opened.
class LargeSceneTest : public AssetStoreTest {
protected:
    struct Holder : eng::Component {
        eng::Sprite sprite;
        std::string label;
    };

    // The base set-up comes first because runtime_ is used right after it, and Holder has to be
    // registered before load() reads a scene that names the type.
    void SetUp() override {
        AssetStoreTest::SetUp();
        runtime_->registry()
            .add<Holder>("Holder")
            .field("sprite", &Holder::sprite)
            .field("label", &Holder::label);
    }

    // Objects holding the sprites, then one labelled with each text, and a long one.
    std::string load(const std::vector<std::string>& sprites, const std::vector<std::string>& labels = {}) {
        // Both lists are pasted in as raw JSON values, so the callers supply the quotes
        // themselves. That lets a test choose how a path is spelled in the file, as with an
        // escaped slash.
        std::string objects;
        for (const std::string& sprite : sprites)
            objects += R"({"name": "s", "components": [{"type": "Holder", "sprite": )" + sprite + "}]},";
        for (const std::string& label : labels)
            objects += R"({"name": "l", "components": [{"type": "Holder", "label": )" + label + "}]},";
        // The pad object is always present and comes last, so the objects before it can each end
        // in a comma. Its label alone brings the scene file above 20000 bytes.
        objects += R"({"name": "pad", "components": [{"type": "Holder", "label": ")" +
                   std::string(20000, 'x') + "\"}]}";
        write("Scenes/Big.scene.json", R"({"objects": [)" + objects + "]}");
        const eng::Result<void> loaded = runtime_->loadScene("Scenes/Big.scene.json");
        // An empty string stands for success, so a test can compare the result directly and see
        // the message when it differs.
        return loaded ? "" : loaded.error();
    }
    // A failed look-up gives -1, which no sprite in these tests has as its width, so it shows up
    // as a failed comparison instead of a call of value() on an error.
    float widthOf(const std::string& path) {
        const eng::Result<eng::Sprite> sprite = assets().sprite(path);
        return sprite ? sprite.value()->width : -1;
    }
};

TEST_F(LargeSceneTest, SpritesAreTheFilesAsTheyStandWhenAskedFor) {
    write("Art/a.svg", R"(<svg width="1" height="1"/>)");
    write("Art/b.svg", R"(<svg width="2" height="2"/>)");
    write("Art/named.svg", R"(<svg width="3" height="3"/>)");
    // An escaped path is loaded as the plain one.
    ASSERT_EQ(load({R"("Art/a.svg")", R"("Art\/b.svg")"}, {R"("Art/named.svg")"}), "");
    EXPECT_EQ(widthOf("Art/a.svg"), 1);
    EXPECT_EQ(widthOf("Art/b.svg"), 2);
    // Named by the scene but not as a sprite: a later look-up reads the file as it is then.
    write("Art/named.svg", R"(<svg width="30" height="30"/>)");
    // The file was 3 wide when the scene was loaded and is 30 wide by now. An answer of 3 would
    // mean that the load had kept a copy of a file that was merely mentioned in a label.
    EXPECT_EQ(widthOf("Art/named.svg"), 30);
}

TEST_F(LargeSceneTest, ABrokenOrRefusedFileInALargeSceneIsNamedAsInASmallOne) {
    // The size attributes are there, but "." has no digit and so is no number.
    write("Art/dot.svg", R"(<svg width="." height=".">)");
    const struct {
        const char* sprite;
        const char* message;
    } cases[] = {
        {R"("Art/none.svg")", "missing asset 'Art/none.svg'"},
        {R"("../outside.svg")", "asset path '../outside.svg' leaves the Assets folder"},
        {R"("/etc/outside.svg")", "asset path '/etc/outside.svg' is not relative"},
        {R"("Art/dot.svg")", "sprite 'Art/dot.svg' has no size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        const std::string error = load({c.sprite});
        // Only a part of the error is compared, since the load may put the place in the scene
        // around it and the last message in the table is itself shortened.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
