// The last frame kept as a picture and redrawn where the frame changed: the pictures are those of
// a renderer that draws every blit, whatever changes from frame to frame, and only the places of
// the blits that changed are drawn again.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KeptPicture.h"
#include "ScratchFolder.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Log.h"

namespace {

// At this width one pixel is 8 units, so the 1920 by 1080 area takes 240 by 135 pixels. The other
// 45 rows are split into bars of 22.5, which puts the area's edges between pixels.
constexpr int kWidth = 240, kHeight = 180;  // letterboxed: bars above and below

// Two renderers draw the same frames on targets of their own: layered_ may use the kept picture,
// plain_ draws every blit. A test then compares the two targets pixel by pixel.
class StaticLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        log_.setEcho(false);
        // The disc is translucent, so a blit drawn twice in one place, or over pixels that were
        // not restored first, would give another colour.
        writeFile(folder_.path() / "disc.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
                  R"(<circle cx="50" cy="50" r="45" fill="#ffcc00" fill-opacity="0.7"/></svg>)");
        disc_ = std::make_shared<eng::SpriteAsset>();
        disc_->path = "disc.svg";
        disc_->file = folder_.path() / "disc.svg";
        disc_->name = "disc";
        // A small PNG, drawn larger than its own size: SDL scales it.
        const eng::SurfaceHandle patch(SDL_CreateRGBSurfaceWithFormat(0, 7, 9, 32, SDL_PIXELFORMAT_ABGR8888));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 7; ++x) {
                const SDL_Rect one{x, y, 1, 1};
                // Colour changes with every column and row and the alpha rises from 60 to 180
                // across, so a shift in scaling shows up in the pixels. SDL_FillRect writes the
                // alpha as it is and does not blend.
                SDL_FillRect(patch.get(), &one, SDL_MapRGBA(patch->format, 30 * x, 25 * y, 200, 60 + 20 * x));
            }
        ASSERT_EQ(IMG_SavePNG(patch.get(), (folder_.path() / "patch.png").c_str()), 0);
        patch_ = std::make_shared<eng::SpriteAsset>();
        patch_->path = "patch.png";
        patch_->file = folder_.path() / "patch.png";
        patch_->name = "patch";
        // Both sides are set up alike, so a difference in their pictures comes from how the frames
        // were drawn.
        for (auto* side : {&layered_, &plain_}) {
            auto target = eng::OffscreenTarget::create(kWidth, kHeight);
            ASSERT_TRUE(target) << target.error();
            side->target = std::move(target.value());
            side->renderer = std::make_unique<eng::SdlRenderer>(side->target->renderer(), log_);
        }
    }
    void TearDown() override {
        // Both sides give up their SDL objects before SDL_Quit. Left to the fixture's own
        // destruction, they would go after it.
        layered_ = {};
        plain_ = {};
        // The switch is static and outlives the fixture, so it is set back on for the tests that
        // follow.
        eng::StaticLayer::enabled = true;
        SDL_Quit();
    }

    struct Side {
        std::unique_ptr<eng::OffscreenTarget> target;
        std::unique_ptr<eng::SdlRenderer> renderer;
    };
    using Frame = std::function<void(eng::SdlRenderer&)>;

    static void drawOn(Side& side, const Frame& frame, bool layer) {
        drawFrame(*side.renderer, layer, frame);
    }

    // Zero means that the two targets are the same in every pixel.
    long differing() const { return differingPixels(*layered_.target, *plain_.target); }

    ScratchFolder folder_{"static-layer"};
    eng::Log log_;
    std::shared_ptr<eng::SpriteAsset> disc_, patch_;
    Side layered_, plain_;
};

TEST_F(StaticLayerTest, TheKeptPictureIsRedrawnWhereTheFrameChangedAndChangesNoPixel) {
    // What may differ from one frame to the next. A default Look is the starting frame, and each
    // step below changes a few fields.
    struct Look {
        eng::Color background{40, 90, 160, 1};
        eng::Color pill{250, 250, 250, 0.8f};
        std::string label = "SCORE 10";
        float discX = -400, pillX = 0, patchX = 300;
        bool extra = false;
        bool middle = false;  // one more blit among the others
    };
    auto frameOf = [this](const Look& look) {
        // The look is captured by value, so the returned function does not depend on the one
        // passed in.
        return [this, look](eng::SdlRenderer& r) {
            // Blits go from back to front in this order. Where a blit stands in the list decides
            // whether a change is at the start, in the middle or at the end.
            r.rect({0, 0, 1920, 1080}, look.background);
            r.sprite({disc_, {look.discX, 100, 300, 300}, {255, 255, 255, 1}, 1});
            if (look.middle) r.rect({-700, 300, 200, 100}, {0, 0, 0, 0.4f});
            r.sprite({disc_, {400, 100, -500, 500}, {255, 120, 120, 0.6f}, 1});
            r.text({look.label, 90, {0, -250, 1200, 200}, {255, 255, 255, 1}, eng::TextAlign::Center, true});
            r.roundedRect({look.pillX, 400, 500, 100}, 50, look.pill);
            r.sprite({patch_, {look.patchX, -100, 300, 400}, {255, 255, 255, 0.9f}, 1});  // scaled by SDL
            if (look.extra) r.rect({600, -400, 300, 100}, {0, 0, 0, 0.5f});
        };
    };
    const Look first;
    // Most looks are built from the one before, so that consecutive steps differ just in the
    // fields set here. The fractional positions put edges between pixels.
    Look changedEnd = first, changedStart, changedText, withExtra, moved, movedAgain, inserted;
    changedEnd.pill = {200, 30, 30, 0.8f};
    changedStart = changedEnd;
    changedStart.background = {10, 120, 60, 1};
    changedText = changedStart;
    changedText.label = "SCORE 11";
    withExtra = changedText;
    withExtra.extra = true;
    moved = withExtra;
    moved.discX = -150, moved.pillX = 37.5f;
    movedAgain = moved;
    movedAgain.discX = 130.3f, movedAgain.pillX = -410, movedAgain.patchX = -20;
    inserted = movedAgain;
    inserted.middle = true, inserted.pillX = -380;
    struct Step {
        const char* name;
        Look look;
        bool kept;  // drawn by the kept picture
    };
    // The third frame is the first from the kept picture, after two calm ones. A calm frame may
    // differ a little: after the background change, changedText is the first calm frame and
    // withExtra the second, so the picture is back at withExtra. A new background touches the
    // whole area, and the count starts again.
    const std::vector<Step> steps{
        {"a first frame is drawn directly", first, false},
        {"the same again: one calm frame", first, false},
        {"two calm frames: the picture is made", first, true},
        {"nothing changed", first, true},
        {"the last blit changes", changedEnd, true},
        {"the first changes: all of it, drawn directly", changedStart, false},
        {"a text in the middle changes: calm again", changedText, false},
        {"one more at the end", withExtra, true},
        {"sprites and a shape move over the others", moved, true},
        {"and on, the scaled picture too", movedAgain, true},
        {"one more in the middle as the pill moves", inserted, true},
        {"one fewer, all moved back: their places only", changedText, true},
        {"back to the first look, directly", first, false},
        {"calm", first, false},
        {"and kept again", first, true},
    };
    for (const Step& step : steps) {
        const Frame frame = frameOf(step.look);
        drawOn(layered_, frame, true);
        drawOn(plain_, frame, false);
        const size_t blits = layered_.renderer->frameBlits().size();
        // The kept picture serves a frame whole or not at all, so the count is either every blit
        // or 0.
        EXPECT_EQ(layered_.renderer->layerBlits(), step.kept ? blits : 0u) << step.name;
        EXPECT_EQ(plain_.renderer->layerBlits(), 0u) << step.name;
        EXPECT_EQ(differing(), 0) << step.name;
    }
}

TEST_F(StaticLayerTest, OnlyThePlacesOfWhatChangedAreRedrawn) {
    const SDL_Rect area{0, 0, 1000, 1000};
    // Plain filled rectangles with no texture, so changedPlaces can be tried without a renderer.
    // Position, size and shade are all that can differ.
    auto fill = [](float x, float y, float w, float h, Uint8 shade) {
        eng::SdlBlit b;
        b.kind = eng::SdlBlit::Kind::Fill;
        b.dest = {x, y, w, h};
        b.color = {shade, shade, shade, 255};
        return b;
    };
    // The first blit covers the whole area and stays the same in every case. A change to it would
    // make the whole area one place and hide the others.
    const std::vector<eng::SdlBlit> before{fill(0, 0, 1000, 1000, 10), fill(100, 100, 50, 50, 20),
                                           fill(700, 700, 50, 50, 30), fill(400, 400, 10.5f, 10, 40)};
    struct Case {
        const char* name;
        std::vector<eng::SdlBlit> after;
        std::vector<SDL_Rect> places;
    };
    // A place is rounded out to whole pixels, grown by one on each side and cut to the area.
    // Moving from x = 100 to 120 covers 100 to 170, so 99 to 171: width 72. From 400 to 400.25 at
    // width 10.5 it covers 400 to 410.75, so 399 to 412: width 13. At the corner, 989 to 1011 is
    // cut at 1000: height 11.
    const std::vector<Case> cases{
        {"nothing changed", before, {}},
        {"one moved: where it was and where it is",
         {before[0], fill(120, 100, 50, 50, 20), before[2], before[3]},
         {{99, 99, 72, 52}}},
        {"two apart: two places",
         {before[0], fill(100, 100, 50, 50, 21), fill(700, 700, 50, 50, 31), before[3]},
         {{99, 99, 52, 52}, {699, 699, 52, 52}}},
        {"one more at the end",
         {before[0], before[1], before[2], before[3], fill(0, 990, 20, 20, 50)},
         {{0, 989, 21, 11}}},
        {"one moved and one more before the last: those places only",
         {before[0], fill(120, 100, 50, 50, 20), before[2], fill(0, 990, 20, 20, 50), before[3]},
         {{99, 99, 72, 52}, {0, 989, 21, 11}}},
        {"one dropped and a later one changed: those places only",
         {before[0], before[2], fill(400.25f, 400, 10.5f, 10, 40)},
         {{99, 99, 52, 52}, {399, 399, 13, 12}}},
        {"edges between pixels",
         {before[0], before[1], before[2], fill(400.25f, 400, 10.5f, 10, 40)},
         {{399, 399, 13, 12}}},
    };
    for (const Case& c : cases) {
        const std::vector<SDL_Rect> places = eng::StaticLayer::changedPlaces(before, c.after, area);
        // Stops here if the counts differ, since the loop below reads both lists by the same
        // index. The order of the places is therefore checked too.
        ASSERT_EQ(places.size(), c.places.size()) << c.name;
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].x, c.places[i].x) << c.name;
            EXPECT_EQ(places[i].y, c.places[i].y) << c.name;
            EXPECT_EQ(places[i].w, c.places[i].w) << c.name;
            EXPECT_EQ(places[i].h, c.places[i].h) << c.name;
        }
    }
}

// A first frame, whose rasters are made at its end, is the picture of the frames after it.
TEST_F(StaticLayerTest, RoundedRectanglesAreRecordedInTheirPlace) {
    const Frame frame = [this](eng::SdlRenderer& r) {
        r.rect({0, 0, 1920, 1080}, {40, 90, 160, 1});
        r.sprite({disc_, {-400, 100, 500, 500}, {255, 255, 255, 1}, 1});
        // The disc reaches under this shape and the translucent square lies on top of it, so
        // drawing them in another order would change pixels.
        r.roundedRect({0, 0, 800, 160}, 80, {250, 250, 250, 1});
        r.rect({0, 0, 100, 100}, {0, 0, 0, 0.5f});
    };
    drawOn(layered_, frame, false);
    drawOn(plain_, frame, false);
    // Only plain_ draws twice: its second frame finds the rasters ready, while the single frame of
    // layered_ had to make them.
    drawOn(plain_, frame, false);
    EXPECT_EQ(differing(), 0) << "the first frame against a later one";
    const auto& blits = plain_.renderer->frameBlits();
    // An ASSERT, as the lines below index the list. The four blits stand in the order of the four
    // calls.
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_EQ(blits[1].kind, eng::SdlBlit::Kind::Sprite);
    EXPECT_EQ(blits[2].kind, eng::SdlBlit::Kind::Shape);
    EXPECT_FALSE(blits[2].triangles.empty());
    EXPECT_EQ(blits[3].kind, eng::SdlBlit::Kind::Fill);
}

}  // namespace
