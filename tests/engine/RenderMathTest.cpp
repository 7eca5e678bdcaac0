/*
 * Checks the arithmetic behind drawing without opening a window: fitting the 1920 x 1080 reference
 * area into a window, mapping points to pixels and back, cutting a sprite by its fill amount, and
 * rounding sizes and edges to whole pixels. Most tests walk a table of inputs and hand-worked
 * results, and a Letterbox made by fit() feeds both the point mapping and the sprite tests. The
 * last test follows the order in which a small cache drops its entries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/LruCache.h"
#include "engine/backend/sdl/SpriteTextures.h"

namespace {

void expectRect(const eng::PixelRect& actual, const eng::PixelRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.w, expected.w, 1e-3);
    EXPECT_NEAR(actual.h, expected.h, 1e-3);
}

TEST(RenderMath, TheReferenceAreaIsLetterboxedIntoTheWindow) {
    struct Case {
        int width, height;
        float left, top, scale;
    };
    // The smaller of the two ratios sets the scale. For 1280 x 1024 that is 1280 / 1920 = 2/3, so
    // the picture is 720 high and (1024 - 720) / 2 = 152 is left above it. The 0 x 0 row has the
    // numbers of a 1 x 1 window: the picture is 1080 / 1920 = 0.5625 high, which leaves (1 -
    // 0.5625) / 2 = 0.21875 on top.
    const std::vector<Case> cases{
        {1920, 1080, 0, 0, 1},
        {1280, 720, 0, 0, 2.0f / 3},
        {1280, 1024, 0, 152, 2.0f / 3},    // taller: bars above and below
        {2560, 1080, 320, 0, 1},           // wider: bars left and right
        {0, 0, 0, 0.21875f, 1.0f / 1920},  // a minimised window does not divide by zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto box = eng::Letterbox::fit(c.width, c.height);
        EXPECT_NEAR(box.left, c.left, 1e-3);
        EXPECT_NEAR(box.top, c.top, 1e-3);
        // The scale needs the tighter tolerance: 1 / 1920 is about 0.0005, which a tolerance of
        // 1e-3 could not tell from zero.
        EXPECT_NEAR(box.scale, c.scale, 1e-6);
    }
}

TEST(RenderMath, ReferenceUnitsMapToPixelsWithYDownAndBack) {
    const auto box = eng::Letterbox::fit(2560, 1080);
    struct Case {
        eng::Vec2 reference, pixel;
    };
    // The reference origin is the centre of the area, with y up. At scale 1 and a left bar of 320,
    // (-780, 250) lands on x = 320 + (960 - 780) = 500 and y = 540 - 250 = 290.
    const std::vector<Case> cases{
        {{0, 0}, {1280, 540}},
        {{-960, 540}, {320, 0}},
        {{960, -540}, {2240, 1080}},
        {{-780, 250}, {500, 290}},
    };
    for (const auto& c : cases) {
        const eng::Vec2 pixel = box.toPixel(c.reference);
        EXPECT_NEAR(pixel.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(pixel.y, c.pixel.y, 1e-3);
        const eng::Vec2 back = box.toReference(c.pixel);
        EXPECT_NEAR(back.x, c.reference.x, 1e-3);
        EXPECT_NEAR(back.y, c.reference.y, 1e-3);
    }
}

TEST(RenderMath, FillKeepsTheLeftOfTheSpriteInItsOwnFrameOrItsBottom) {
    const auto box = eng::Letterbox::fit(1920, 1080);
    constexpr auto kAcross = eng::FillMethod::Horizontal;
    constexpr auto kUp = eng::FillMethod::Vertical;
    struct Case {
        const char* name;
        eng::Rect rect;
        float fill;
        eng::FillMethod method;
        eng::PixelRect source, dest;
        bool mirrored;
    };
    // A 200 x 100 sprite centred at (-860, 490): its pixels span x 0..200, y 0..100.
    const eng::Rect plain{-860, 490, 200, 100}, flipped{-860, 490, -200, 100};
    // The texture is 64 x 32, so a quarter across is 16 texels and 50 of the 200 pixels. Mirroring
    // leaves the source as it is and moves the destination to 200 - 50 = 150, because the sprite's
    // own left is then on the right. A quarter upwards starts at 32 - 8 = 24 in the texture and at
    // 100 - 25 = 75 on screen, mirrored or not.
    const std::vector<Case> cases{
        {"whole", plain, 1, kAcross, {0, 0, 64, 32}, {0, 0, 200, 100}, false},
        {"a quarter", plain, 0.25f, kAcross, {0, 0, 16, 32}, {0, 0, 50, 100}, false},
        {"mirrored: kept on the right", flipped, 0.25f, kAcross, {0, 0, 16, 32}, {150, 0, 50, 100}, true},
        {"mirrored whole", flipped, 1, kAcross, {0, 0, 64, 32}, {0, 0, 200, 100}, true},
        {"above one is clamped", plain, 1.5f, kAcross, {0, 0, 64, 32}, {0, 0, 200, 100}, false},
        {"below zero is clamped", plain, -0.5f, kAcross, {0, 0, 0, 32}, {0, 0, 0, 100}, false},
        {"a quarter from the bottom", plain, 0.25f, kUp, {0, 24, 64, 8}, {0, 75, 200, 25}, false},
        {"mirrored, still the bottom", flipped, 0.25f, kUp, {0, 24, 64, 8}, {0, 75, 200, 25}, true},
        {"whole from the bottom", plain, 1, kUp, {0, 0, 64, 32}, {0, 0, 200, 100}, false},
        {"up, above one is clamped", plain, 3, kUp, {0, 0, 64, 32}, {0, 0, 200, 100}, false},
        {"up, below zero is empty", plain, -1, kUp, {0, 32, 64, 0}, {0, 100, 200, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto blit = eng::spriteBlit(box, c.rect, c.fill, c.method, 64, 32);
        expectRect(blit.source, c.source);
        expectRect(blit.dest, c.dest);
        EXPECT_EQ(blit.mirrored, c.mirrored);
    }
}

TEST(RenderMath, SpritesAreRasterisedAtTheWholePixelsTheyCover) {
    struct Case {
        float pixels;
        int size;
    };
    // Sizes round up, so 17.2 gives 18, and are held between 1 and 4096.
    const std::vector<Case> cases{{0, 1},   {0.4f, 1},     {17.2f, 18}, {32, 32},
                                  {33, 33}, {255.5f, 256}, {257, 257},  {100000, 4096}};
    for (const auto& c : cases) EXPECT_EQ(eng::SpriteTextures::rasterSize(c.pixels), c.size) << c.pixels;
}

// Float arithmetic puts a full-width picture at 1919.9999 pixels; SDL would truncate that and
// scale the whole picture by one pixel.
TEST(RenderMath, SpriteEdgesLandOnWholePixels) {
    struct Case {
        eng::PixelRect rect, whole;
    };
    // The edges are rounded and the size is the difference between them, so the size itself is not
    // rounded: 10.4 and 110.6 become 10 and 111, giving a width of 101 from 100.2. In the last row
    // both edges of each axis round to the same pixel, which leaves an empty rectangle.
    const std::vector<Case> cases{
        {{0, 0, 1919.9999f, 1080.0001f}, {0, 0, 1920, 1080}},
        {{10.4f, 20.6f, 100.2f, 50.2f}, {10, 21, 101, 50}},  // edges 10.4..110.6 and 20.6..70.8
        {{-0.4f, 0.5f, 0.6f, 0.4f}, {-0.0f, 1, 0, 0}},
    };
    for (const auto& c : cases) expectRect(eng::wholePixels(c.rect), c.whole);
}

TEST(RenderMath, TheCacheLetsTheLeastRecentlyUsedGo) {
    eng::LruCache<int, int> cache(2);
    cache.insert(1, 10);
    cache.insert(2, 20);
    ASSERT_NE(cache.find(1), nullptr);  // 2 is now the oldest
    cache.insert(3, 30);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_EQ(*cache.find(1), 10);
    EXPECT_EQ(*cache.find(3), 30);
    // Inserting a key that is already held replaces its value and does not add a second entry.
    cache.insert(1, 11);
    EXPECT_EQ(*cache.find(1), 11);
    EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
