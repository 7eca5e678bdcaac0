// Sprite rasters kept on disk between runs: what a run finds there,
// what it must not trust, and a frame that needs many rasters at once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/RasterCache.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Log.h"

namespace {

// Colours are written 0xRRGGBB, the form in which they are compared with what pixel() returns.
constexpr Uint32 kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
// 1920 / 10 = 192 and 1080 / 10 = 108, so a sprite over the whole area needs a raster of exactly
// kWidth by kHeight. The tests use that size when they store or look up an entry by hand.
constexpr int kWidth = 192, kHeight = 108;  // the reference area at a tenth

// One flat colour fills the picture, so a single pixel at the centre tells which file contents
// were drawn. The colour goes in as SVG writes it, with its "#".
std::string filledSvg(const std::string& colour) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
           R"(<rect width="100" height="50" fill=")" +
           colour + R"("/></svg>)";
}

// A folder that does not exist gives an empty list: the error code keeps the iterator from
// throwing, and the loop has nothing to walk.
std::vector<std::filesystem::path> entriesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) found.push_back(entry.path());
    return found;
}

// Each call of drawnColour stands for one run of the program. What passes from one call to the
// next is the art file, the cache folder and the log, so a colour that differs from the art's can
// only have come from the disk.
class SpriteRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver inside SDL_Init, so the variable has to be set before that
        // call. The offscreen driver needs no display.
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        log_.setEcho(false);
        art_ = folder_.path() / "art.svg";
        // None of these folders is made here. The cache has to create the whole chain itself when
        // it stores its first entry.
        cache_ = folder_.path() / "data" / "cache" / "rasters";
        writeFile(art_, filledSvg("#ff0000"));
    }
    void TearDown() override { SDL_Quit(); }

    // The file is not opened here, so an asset can also be made for art that does not exist, as
    // the test with missing.svg does. The 100 by 50 size is that of the SVGs written in these
    // tests.
    std::shared_ptr<eng::SpriteAsset> sprite(const std::filesystem::path& file) const {
        auto asset = std::make_shared<eng::SpriteAsset>();
        asset->path = file.filename().string();
        asset->file = file;
        asset->name = file.stem().string();
        asset->width = 100, asset->height = 50;
        return asset;
    }

    // One frame of a new run (a renderer of its own, nothing in memory) with the art over the
    // whole area; the colour at its centre.
    Uint32 drawnColour(const std::filesystem::path& cache) {
        auto target = eng::OffscreenTarget::create(kWidth, kHeight);
        // An EXPECT, since the ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(target) << target.error();
        eng::SdlRenderer renderer(target.value()->renderer(), log_, cache);
        renderer.beginFrame();
        renderer.sprite({sprite(art_), {0, 0, 1920, 1080}, {255, 255, 255, 1}, 1});
        // Missing rasters are made when the frame ends, so the pixel may be read only after this.
        renderer.endFrame();
        return target.value()->pixel(kWidth / 2, kHeight / 2);
    }

    // Fails the test unless the cache holds exactly one entry. With none it gives an empty path,
    // so that front() is not called on an empty vector.
    std::filesystem::path onlyEntry() const {
        const auto entries = entriesIn(cache_);
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? std::filesystem::path() : entries.front();
    }

    // The log is kept for the whole test, so an error from any earlier drawing in the same test
    // counts too.
    bool errorsLogged() const {
        for (const eng::Log::Line& line : log_.lines())
            if (line.error) return true;
        return false;
    }

    // GoogleTest builds a new fixture object for each test, so no test finds the entries of
    // another.
    ScratchFolder folder_{"sprite-raster"};
    std::filesystem::path art_, cache_;
    eng::Log log_;
};

TEST_F(SpriteRasterTest, AKeptRasterIsDrawnFromTheDiskAsItWasMade) {
    ASSERT_EQ(drawnColour(cache_), kRed);
    const std::filesystem::path entry = onlyEntry();
    ASSERT_EQ(drawnColour(cache_), kRed) << "drawn from the entry";
    // An entry made for these very bytes is trusted: a blue one in its place is what is drawn.
    const eng::SurfaceHandle blue(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888));
    // Blue stands nowhere in the art, which is still red. If it shows up on screen, the pixels
    // were read from the entry and not made from the file.
    SDL_FillRect(blue.get(), nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
    ASSERT_TRUE(eng::RasterCache(cache_).store(readFile(art_), *blue));
    // The same path as before: the entry's name follows from the art's bytes and the raster's
    // size, not from its pixels, so the blue raster replaced the red one.
    EXPECT_EQ(onlyEntry(), entry);
    EXPECT_EQ(drawnColour(cache_), kBlue) << "the second run rasterised the file again";
    EXPECT_FALSE(errorsLogged());
}

TEST_F(SpriteRasterTest, ChangedArtIsRasterisedAgain) {
    ASSERT_EQ(drawnColour(cache_), kRed);
    // Same path, new content. A cache that went by the file's name alone would go on drawing red
    // here.
    writeFile(art_, filledSvg("#00ff00"));
    EXPECT_EQ(drawnColour(cache_), kGreen);
    EXPECT_EQ(entriesIn(cache_).size(), 2u) << "one entry for each content";
    writeFile(art_, filledSvg("#ff0000"));
    EXPECT_EQ(drawnColour(cache_), kRed);
}

// Whatever is wrong with an entry, the picture is made from the file, no error reaches the
// player, and a sound entry takes the damaged one's place.
TEST_F(SpriteRasterTest, ADamagedEntryIsIgnoredAndMadeAgain) {
    // One way to spoil an entry. The function gets the path of a sound entry and leaves something
    // else in its place.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
    };
    const std::vector<Case> cases{
        {"cut short",
         [](const auto& f) { std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2); }},
        {"one byte longer", [](const auto& f) { writeFile(f, readFile(f) + "x"); }},
        {"a pixel changed",
         [](const auto& f) {
             std::string bytes = readFile(f);
             // Flips a single bit near the end. The length stays the same, so a check of the
             // file's size alone would not notice it.
             bytes[bytes.size() - 3] ^= 0x40;
             writeFile(f, bytes);
         }},
        {"empty", [](const auto& f) { writeFile(f, ""); }},
        {"not an entry", [](const auto& f) { writeFile(f, std::string(4096, 'x')); }},
        {"an entry of other art",
         [this](const auto& f) {
             // This entry is sound in itself and has the right size in pixels, but it was made
             // from other bytes. If the file's name were all that is checked, green would be
             // drawn.
             const eng::SurfaceHandle green(
                 SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ABGR8888));
             SDL_FillRect(green.get(), nullptr, SDL_MapRGBA(green->format, 0, 255, 0, 255));
             eng::RasterCache other(folder_.path() / "other");
             ASSERT_TRUE(other.store("other bytes", *green));
             std::filesystem::copy_file(other.entryFile("other bytes", kWidth, kHeight), f,
                                        std::filesystem::copy_options::overwrite_existing);
         }},
        {"a folder",
         [](const auto& f) {
             // The folder is given a child so that it is not empty: a plain remove() of it fails,
             // and an entry cannot simply be renamed over it.
             std::filesystem::remove(f);
             std::filesystem::create_directories(f / "inside");
         }},
    };
    for (const Case& c : cases) {
        // Each case starts with no cache, so that the first drawing makes a new entry and
        // onlyEntry() finds just that one.
        std::filesystem::remove_all(cache_);
        ASSERT_EQ(drawnColour(cache_), kRed) << c.name;
        const std::filesystem::path entry = onlyEntry();
        c.damage(entry);
        EXPECT_EQ(drawnColour(cache_), kRed) << c.name;
        EXPECT_FALSE(errorsLogged()) << c.name;
        // In the folder case a folder may still stand at this path, so the entry is looked for
        // only where there is a regular file. A new RasterCache reads it from the disk, and
        // finding it shows that the damaged one was replaced.
        if (std::filesystem::is_regular_file(entry)) {
            EXPECT_NE(eng::RasterCache(cache_).find(readFile(art_), kWidth, kHeight), nullptr)
                << c.name << ": made again";
        }
    }
}

TEST_F(SpriteRasterTest, ACacheThatCannotBeWrittenIsNoError) {
    // A regular file in the place of a parent folder makes creating the folder fail for every
    // user, whereas read-only permissions would not stop root.
    writeFile(folder_.path() / "a-file", "not a folder");
    const std::filesystem::path below = folder_.path() / "a-file" / "rasters";
    EXPECT_EQ(drawnColour(below), kRed);
    // The second run finds no entry either and has to make the raster from the file again.
    EXPECT_EQ(drawnColour(below), kRed);
    EXPECT_FALSE(errorsLogged());
    const eng::SurfaceHandle any(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888));
    EXPECT_FALSE(eng::RasterCache(below).store("bytes", *any));
    EXPECT_EQ(drawnColour({}), kRed) << "no cache at all";
}

// Past its room the folder lets the entries used least recently go (another run counts what the
// folder holds), and an entry just found counts as used.
TEST_F(SpriteRasterTest, TheFolderKeepsWithinItsRoomLettingTheLeastUsedGo) {
    const eng::SurfaceHandle raster(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ABGR8888));
    // Stores one raster in a folder of its own to learn how large an entry is on disk, so the test
    // need not know the file format.
    eng::RasterCache sizing(folder_.path() / "sizing");
    ASSERT_TRUE(sizing.store("any", *raster));
    const std::uintmax_t entry = std::filesystem::file_size(sizing.entryFile("any", 32, 32));
    const auto art = [](int i) { return "art " + std::to_string(i); };
    eng::RasterCache cache(cache_, 10 * entry);
    // Ten stores in a row could get equal file times. Stamping them by hand, one second apart and
    // an hour back, gives a certain order of age, with art 0 the oldest.
    const auto start = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(cache.store(art(i), *raster));
        std::filesystem::last_write_time(cache.entryFile(art(i), 32, 32), start + std::chrono::seconds(i));
    }
    // Finding art 0 marks it as just used, so it goes from the oldest entry to the newest.
    ASSERT_NE(cache.find(art(0), 32, 32), nullptr);
    eng::RasterCache nextRun(cache_, 10 * entry);
    // The eleventh entry exceeds the room for ten. Three quarters of ten is 7.5, so entries go
    // until 7 are left: 1, 2, 3 and 4 are removed, the oldest once 0 has been used.
    ASSERT_TRUE(nextRun.store(art(10), *raster));
    std::vector<int> kept;
    for (int i = 0; i <= 10; ++i)
        if (std::filesystem::exists(cache.entryFile(art(i), 32, 32))) kept.push_back(i);
    EXPECT_EQ(kept, (std::vector<int>{0, 5, 6, 7, 8, 9, 10})) << "down to three quarters of the room";
}

TEST_F(SpriteRasterTest, ACacheWithNoRoomKeepsNothing) {
    eng::RasterCache off(cache_, 0);
    const eng::SurfaceHandle raster(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ABGR8888));
    EXPECT_FALSE(off.enabled());
    EXPECT_FALSE(off.store("art", *raster));
    EXPECT_EQ(off.find("art", 32, 32), nullptr);
    // A cache that is off does not even create its folder.
    EXPECT_FALSE(std::filesystem::exists(cache_));
    EXPECT_EQ(drawnColour({}), kRed) << "a renderer with no cache draws all the same";
    EXPECT_FALSE(std::filesystem::exists(cache_));
}

// A frame that needs many rasters makes them all in it: each lands where it
// belongs, either way round, and one that cannot be read is left out alone.
TEST_F(SpriteRasterTest, AFrameMakesAllItsMissingRastersTogether) {
    struct Cell {
        std::string colour;
        Uint32 left, right;  // as drawn
    };
    std::vector<Cell> cells;
    for (int i = 0; i < 12; ++i) {
        // Levels run from 40 to 205, always two hex digits. Each cell has its own shade, so a
        // raster that lands in the wrong cell shows. For i = 1 the level is 55, the fill #000037
        // and the expected pixel 0x000037.
        const int level = 40 + 15 * i;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x", level);
        const bool mirrored = i % 3 == 0;
        // Red on the left, a shade of blue on the right, in the sprite's own frame.
        const std::string body =
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 100 50">)"
            R"(<rect width="50" height="50" fill="#ff0000"/><rect x="50" width="50" height="50" fill="#0000)" +
            std::string(hex) + R"("/></svg>)";
        writeFile(folder_.path() / ("cell" + std::to_string(i) + ".svg"), body);
        const Uint32 blue = static_cast<Uint32>(level);
        // Mirroring swaps the halves, so for i = 0, 3, 6 and 9 the blue is expected on the left.
        cells.push_back({body, mirrored ? blue : kRed, mirrored ? kRed : blue});
    }
    auto target = eng::OffscreenTarget::create(kWidth * 5, kHeight * 5);
    ASSERT_TRUE(target) << target.error();
    eng::SdlRenderer renderer(target.value()->renderer(), log_, cache_);
    renderer.beginFrame();
    for (size_t i = 0; i < cells.size(); ++i) {
        // Four columns at x = -720, -240, 240 and 720, three rows at y = 300, 0 and -300. Cells
        // are 400 by 200, so neighbours do not touch.
        const float x = -720 + 480.0f * static_cast<float>(i % 4),
                    y = 300 - 300.0f * static_cast<float>(i / 4);
        // A negative width draws the sprite mirrored.
        const float w = i % 3 == 0 ? -400 : 400;
        renderer.sprite({sprite(folder_.path() / ("cell" + std::to_string(i) + ".svg")),
                         {x, y, w, 200},
                         {255, 255, 255, 1},
                         1});
    }
    renderer.sprite({sprite(folder_.path() / "missing.svg"), {0, 0, 100, 100}, {255, 255, 255, 1}, 1});
    renderer.endFrame();
    for (size_t i = 0; i < cells.size(); ++i) {
        const float x = -720 + 480.0f * static_cast<float>(i % 4),
                    y = 300 - 300.0f * static_cast<float>(i / 4);
        // 100 units either side of the centre is the middle of each half, well away from the edges
        // and from the line where the two colours meet.
        const eng::Vec2 left = renderer.letterbox().toPixel({x - 100, y});
        const eng::Vec2 right = renderer.letterbox().toPixel({x + 100, y});
        EXPECT_EQ(target.value()->pixel(static_cast<int>(left.x), static_cast<int>(left.y)), cells[i].left)
            << i;
        EXPECT_EQ(target.value()->pixel(static_cast<int>(right.x), static_cast<int>(right.y)), cells[i].right)
            << i;
    }
    // The sprite without a file adds no blit, and the others are all there.
    EXPECT_EQ(renderer.frameBlits().size(), cells.size());
    EXPECT_TRUE(log_.contains("missing.svg"));
    EXPECT_EQ(entriesIn(cache_).size(), cells.size()) << "one raster each, whichever way round";
}

}  // namespace
