// The unchanging beginning of the frame copied from one picture: the pictures are those of a
// renderer that draws every blit, whatever changes from frame to frame, and the layer holds
// exactly the blits that held still.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Log.h"

namespace {

constexpr int kWidth = 240, kHeight = 180;  // letterboxed: bars above and below

class StaticLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        log_.setEcho(false);
        writeFile(folder_.path() / "disc.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
                  R"(<circle cx="50" cy="50" r="45" fill="#ffcc00" fill-opacity="0.7"/></svg>)");
        disc_ = std::make_shared<eng::SpriteAsset>();
        disc_->path = "disc.svg";
        disc_->file = folder_.path() / "disc.svg";
        disc_->name = "disc";
        for (auto* side : {&layered_, &plain_}) {
            auto target = eng::OffscreenTarget::create(kWidth, kHeight);
            ASSERT_TRUE(target) << target.error();
            side->target = std::move(target.value());
            side->renderer = std::make_unique<eng::SdlRenderer>(side->target->renderer(), log_);
        }
    }
    void TearDown() override {
        layered_ = {};
        plain_ = {};
        eng::StaticLayer::enabled = true;
        SDL_Quit();
    }

    struct Side {
        std::unique_ptr<eng::OffscreenTarget> target;
        std::unique_ptr<eng::SdlRenderer> renderer;
    };
    using Frame = std::function<void(eng::SdlRenderer&)>;

    static void drawOn(Side& side, const Frame& frame, bool layer) {
        eng::StaticLayer::enabled = layer;
        side.renderer->beginFrame();
        frame(*side.renderer);
        side.renderer->endFrame();
        eng::StaticLayer::enabled = true;
    }

    // Pixels where the two pictures differ.
    long differing() const {
        long n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += layered_.target->pixel(x, y) != plain_.target->pixel(x, y);
        return n;
    }

    ScratchFolder folder_{"static-layer"};
    eng::Log log_;
    std::shared_ptr<eng::SpriteAsset> disc_;
    Side layered_, plain_;
};

TEST_F(StaticLayerTest, TheLayerHoldsWhatHeldStillAndChangesNoPixel) {
    struct Look {
        eng::Color background{40, 90, 160, 1};
        eng::Color pill{250, 250, 250, 0.8f};
        std::string label = "SCORE 10";
        bool extra = false;
    };
    auto frameOf = [this](const Look& look) {
        return [this, look](eng::SdlRenderer& r) {
            r.rect({0, 0, 1920, 1080}, look.background);
            r.sprite({disc_, {-400, 100, 500, 500}, {255, 255, 255, 1}, 1});
            r.sprite({disc_, {400, 100, -500, 500}, {255, 120, 120, 0.6f}, 1});
            r.text({look.label, 90, {0, -250, 1200, 200}, {255, 255, 255, 1}, eng::TextAlign::Center, true});
            r.roundedRect({0, 400, 800, 160}, 80, look.pill);
            if (look.extra) r.rect({600, -400, 300, 100}, {0, 0, 0, 0.5f});
        };
    };
    Look changedEnd, changedStart, changedText, withExtra;
    changedEnd.pill = {200, 30, 30, 0.8f};
    changedStart = changedEnd;
    changedStart.background = {10, 120, 60, 1};
    changedText = changedStart;
    changedText.label = "SCORE 11";
    withExtra = changedText;
    withExtra.extra = true;
    struct Step {
        const char* name;
        Look look;
        size_t fromLayer;  // blits of the frame the layer gave
    };
    const std::vector<Step> steps{
        {"a first frame has nothing to keep", {}, 0},
        {"held still once: all of it kept", {}, 5},
        {"and again", {}, 5},
        {"the last blit changes: the four before it kept", changedEnd, 4},
        {"the first changes: nothing shared", changedStart, 0},
        {"held still again", changedStart, 5},
        {"a text in the middle changes", changedText, 3},
        {"held still", changedText, 5},
        {"one more at the end: the layer still right", withExtra, 5},
        {"and it joins the layer", withExtra, 6},
        {"back to the first look", {}, 0},
        {"held", {}, 5},
    };
    for (const Step& step : steps) {
        const Frame frame = frameOf(step.look);
        drawOn(layered_, frame, true);
        drawOn(plain_, frame, false);
        EXPECT_EQ(layered_.renderer->layerBlits(), step.fromLayer) << step.name;
        EXPECT_EQ(plain_.renderer->layerBlits(), 0u) << step.name;
        EXPECT_EQ(differing(), 0) << step.name;
    }
}

// Rounded rectangles go into the frame's record like every other call, so that whoever replays
// the record (the layer, a benchmark) draws them too, in their place among the others.
// A first frame, whose rasters are made at its end, is the picture of the frames after it.
TEST_F(StaticLayerTest, RoundedRectanglesAreRecordedInTheirPlace) {
    const Frame frame = [this](eng::SdlRenderer& r) {
        r.rect({0, 0, 1920, 1080}, {40, 90, 160, 1});
        r.sprite({disc_, {-400, 100, 500, 500}, {255, 255, 255, 1}, 1});
        r.roundedRect({0, 0, 800, 160}, 80, {250, 250, 250, 1});
        r.rect({0, 0, 100, 100}, {0, 0, 0, 0.5f});
    };
    drawOn(layered_, frame, false);
    drawOn(plain_, frame, false);
    drawOn(plain_, frame, false);
    EXPECT_EQ(differing(), 0) << "the first frame against a later one";
    const auto& blits = plain_.renderer->frameBlits();
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_EQ(blits[1].kind, eng::SdlBlit::Kind::Sprite);
    EXPECT_EQ(blits[2].kind, eng::SdlBlit::Kind::Shape);
    EXPECT_FALSE(blits[2].triangles.empty());
    EXPECT_EQ(blits[3].kind, eng::SdlBlit::Kind::Fill);
}

}  // namespace
