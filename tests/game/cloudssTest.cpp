/*
 * Checks that the scene's clouds drift at differing speeds within a range and wrap from the right
 * end to the left.
 */
#include <set>
#include <string>
#include <vector>

#include "Assets/Scripts/cloudss.h"
#include "tests/game/GameScene.h"

namespace {

using CloudTest = GameScene;

TEST_F(CloudTest, EveryCloudDriftsAtItsOwnSpeedPerFrame) {
    const std::vector<cloudss*> clouds = scene().findObjectsOfType<cloudss>();
    ASSERT_GE(clouds.size(), 3u);
    std::set<float> speeds;
    for (const cloudss* c : clouds) {
        EXPECT_GE(c->moveSpeed, 0.05f);
        EXPECT_LE(c->moveSpeed, 0.7f);
        speeds.insert(c->moveSpeed);
    }
    // A set drops duplicates, so equal sizes mean no two clouds share a speed.
    EXPECT_EQ(speeds.size(), clouds.size());
    cloudss& cloud = *clouds.front();
    cloud.object().transform().setLocalPosition({0, 400, 0});
    rt_->runFrames(10);
    // moveSpeed x 0.01 world units a frame is moveSpeed reference units on the canvas.
    EXPECT_NEAR(cloud.object().transform().localPosition().x, 10 * cloud.moveSpeed, 1e-3);
}

TEST_F(CloudTest, ACloudPast1375ComesBackAtMinus1375) {
    struct Case {
        float x;
        float expected;
    };
    // The limit itself does not wrap: 1376 jumps to -1375, while 1375 stays.
    for (const Case& c : std::vector<Case>{{1376, -1375}, {1375, 1375}, {-1375, -1375}}) {
        cloudss& cloud = *scene().findObjectOfType<cloudss>();
        // With no drift, only the wrap can change x in the one frame that runs.
        cloud.moveSpeed = 0;
        cloud.object().transform().setLocalPosition({c.x, 412, 0});
        rt_->runFrames(1);
        EXPECT_FLOAT_EQ(cloud.object().transform().localPosition().x, c.expected) << c.x;
        EXPECT_FLOAT_EQ(cloud.object().transform().localPosition().y, 412);
    }
}

}  // namespace
