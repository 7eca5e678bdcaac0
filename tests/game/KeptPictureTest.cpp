// The kept picture over a match as it is played: bulls run, spawn and fall, dust comes and goes
// and the lane arrows pulse, and each frame redrawn in the kept picture is the frame drawing every
// blit gives.
#include <SDL.h>

#include <memory>

#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/SceneDrawer.h"
#include "tests/engine/KeptPicture.h"
#include "tests/game/GameScene.h"

namespace {

constexpr int kWidth = 640, kHeight = 360;

class KeptPictureTest : public GameScene {
protected:
    struct Side {
        std::unique_ptr<eng::OffscreenTarget> target;
        std::unique_ptr<eng::SdlRenderer> renderer;
    };

    // The base comes first because the renderers log to its runtime. The driver name must be in
    // the environment before the video subsystem starts, as SDL reads it then.
    void SetUp() override {
        GameScene::SetUp();
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        for (Side* side : {&layered_, &plain_}) {
            auto target = eng::OffscreenTarget::create(kWidth, kHeight);
            ASSERT_TRUE(target) << target.error();
            side->target = std::move(target.value());
            side->renderer = std::make_unique<eng::SdlRenderer>(side->target->renderer(), runtime().log());
        }
    }
    // The targets and renderers go while SDL video is still up. The layer switch is static and
    // would carry over into later tests, so it is put back on. The base runs last and checks the
    // log.
    void TearDown() override {
        layered_ = {};
        plain_ = {};
        eng::StaticLayer::enabled = true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GameScene::TearDown();
    }

    void drawOn(Side& side, bool layer) {
        drawFrame(*side.renderer, layer, [this](eng::SdlRenderer& r) { eng::drawScene(scene(), r); });
    }
    long differing() const { return differingPixels(*layered_.target, *plain_.target); }

    Side layered_, plain_;
};

TEST_F(KeptPictureTest, EveryFrameOfAPlayedMatchIsThePictureOfAllItsBlits) {
    director().playOffline();
    constexpr int kFrames = 900;
    int kept = 0, countChanged = 0;
    size_t lastCount = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        rt_->runFrames(1);
        // Both sides draw the same scene state, with no step in between, so a differing pixel can
        // only come from the layer.
        drawOn(layered_, true);
        drawOn(plain_, false);
        const size_t count = layered_.renderer->frameBlits().size();
        kept += layered_.renderer->layerBlits() > 0;
        // Counts changes from one frame to the next; with lastCount starting at 0, a first frame
        // that draws anything counts as one.
        countChanged += count != lastCount;
        lastCount = count;
        ASSERT_EQ(differing(), 0) << "frame " << frame;
    }
    // These two guard against an empty comparison: over 450 of the 900 frames must use the layer,
    // and the blit count must change over 90 times.
    EXPECT_GT(kept, kFrames / 2) << "most frames are redrawn where they changed";
    EXPECT_GT(countChanged, kFrames / 10) << "blits come and go as the match runs";
}

}  // namespace
