/*
 * Checks clip animations and particle effects by running a real runtime for set spans of time and
 * comparing the outcome with values worked out by hand. The helpers build scene text around a
 * single object, C/Popup, whose own position and scale differ from the usual 0 and 1, so a factor
 * or offset can be told from an absolute value. Animator tests fire triggers and read the
 * transform and the alpha group; particle tests play an effect and read its particles. Tests that
 * load a scene for each case call makeRuntime first, so no case starts from an earlier one's
 * state.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/fx/Animator.h"
#include "engine/fx/CanvasGroup.h"
#include "engine/fx/ParticleEffect.h"
#include "tests/engine/UiTestScene.h"

namespace {

// One object at local (10, 20) with scale 2, carrying the given component.
std::string popup(const std::string& component, bool active = true) {
    // The canvas is scaled by 0.01, but the tests read local values, so their figures do not
    // depend on it.
    return R"([{"name": "C", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
               {"name": "Popup", "active": )" +
           std::string(active ? "true" : "false") +
           R"(, "position": [10, 20], "scale": [2, 2], "components": [)" + component + "]}]}]";
}

// The clips go in as raw JSON, so the test of broken clips can pass something that is not even an
// object.
std::string animator(const std::string& clips, const std::string& playOnEnable = "") {
    return R"({"type": "Animator", "playOnEnable": ")" + playOnEnable + R"(", "clips": )" + clips + "}";
}

class FxAnimatorTest : public UiTestScene {
protected:
    eng::Transform& popupTransform() { return object("C/Popup").transform(); }
    eng::Animator& popupAnimator() { return component<eng::Animator>("C/Popup"); }
};

TEST_F(FxAnimatorTest, ClipsEndInTheirFinalState) {
    struct Case {
        const char* what;
        std::string clip;
        double after;
        eng::Vec3 position, scale;
        float alpha;  // -1: no group
        bool playing;
    };
    // Scale tweens are factors on the popup's own scale of 2: the sequence ends at 0.5, giving 2 *
    // 0.5 = 1. Position tweens are offsets: (10, 20) plus (100, -50) gives (110, -30). A pingpong
    // ease ends where it began, so 1.3 is only its turning point and the scale is 2 again. In the
    // delayed case 0.2 s have passed of a 0.3 s delay, so alpha is still 1 and the clip counts as
    // playing.
    const Case cases[] = {
        {"scale to nothing",
         R"({"tweens": [{"property": "scale", "from": 1, "to": 0, "duration": 0.3, "ease": "inBack"}]})",
         0.5,
         {10, 20, 0},
         {0, 0, 1},
         -1,
         false},
        {"a bounce comes back to the scale it began with",
         R"({"tweens": [{"property": "scale", "from": 1, "to": 1.3, "duration": 0.2, "ease": "pingpong"}]})",
         0.5,
         {10, 20, 0},
         {2, 2, 1},
         -1,
         false},
        {"position is an offset from where it started",
         R"({"tweens": [{"property": "position", "from": [0, 0], "to": [100, -50], "duration": 0.25, "ease": "outQuad"}]})",
         0.5,
         {110, -30, 0},
         {2, 2, 1},
         -1,
         false},
        {"alpha drives an added group",
         R"({"tweens": [{"property": "alpha", "from": 1, "to": 0, "duration": 0.2}]})",
         0.5,
         {10, 20, 0},
         {2, 2, 1},
         0,
         false},
        {"a delayed tween holds its start value",
         R"({"tweens": [{"property": "alpha", "from": 1, "to": 0, "duration": 0.1, "delay": 0.3}]})",
         0.2,
         {10, 20, 0},
         {2, 2, 1},
         1,
         true},
        {"tweens in sequence on one property",
         R"({"tweens": [{"property": "scale", "from": 1, "to": 1.5, "duration": 0.1},
                        {"property": "scale", "from": 1.5, "to": 0.5, "duration": 0.1, "delay": 0.1, "ease": "outBack"}]})",
         0.5,
         {10, 20, 0},
         {1, 1, 1},
         -1,
         false},
        {"a looping clip goes on",
         R"({"loop": true, "tweens": [{"property": "scale", "from": 1, "to": 1.2, "duration": 0.3, "ease": "pingpong"}]})",
         1.8,
         {10, 20, 0},
         {2, 2, 1},
         -1,
         true},  // six whole rounds
    };
    for (const auto& c : cases) {
        makeRuntime();
        load(popup(animator(R"({"go": )" + c.clip + "}")));
        popupAnimator().setTrigger("go");
        // Clips that end are run well past their length, so the final state is read and not a
        // frame close to it: the sequence is over after 0.1 + 0.1 = 0.2 s and is read at 0.5 s.
        runtime_->runSeconds(c.after);
        const auto& t = popupTransform();
        EXPECT_NEAR(t.localPosition().x, c.position.x, 1e-4) << c.what;
        EXPECT_NEAR(t.localPosition().y, c.position.y, 1e-4) << c.what;
        EXPECT_NEAR(t.localScale().x, c.scale.x, 1e-4) << c.what;
        EXPECT_NEAR(t.localScale().y, c.scale.y, 1e-4) << c.what;
        // The scene gives the popup no group, so one found here was added for the alpha tween.
        // Clips without such a tween must not add one.
        const auto* group = object("C/Popup").getComponent<eng::CanvasGroup>();
        if (c.alpha < 0) {
            EXPECT_EQ(group, nullptr) << c.what;
        } else {
            ASSERT_NE(group, nullptr) << c.what;
            EXPECT_NEAR(group->alpha(), c.alpha, 1e-4) << c.what;
        }
        EXPECT_EQ(popupAnimator().isPlaying(), c.playing) << c.what;
    }
}

// On the popup's own scale of 2, "grow" runs evenly from 2 to 4 in one second and "close" from 2
// to 0 in 0.2 s.
const char* kGrow = R"({"grow": {"tweens": [{"property": "scale", "from": 1, "to": 2, "duration": 1}]},
                        "close": {"tweens": [{"property": "scale", "from": 1, "to": 0, "duration": 0.2}]}})";

TEST_F(FxAnimatorTest, TriggerRestartsFromTheScaleTheClipBeganWith) {
    load(popup(animator(kGrow)));
    popupAnimator().setTrigger("grow");
    runtime_->runSeconds(0.5);
    // Halfway through the factor is 1.5, and 2 * 1.5 = 3.
    EXPECT_NEAR(popupTransform().localScale().x, 3, 1e-3);
    popupAnimator().setTrigger("grow");
    // No frame has run since the second trigger, so the trigger itself must put the scale back to
    // 2. Had the clip taken the current 3 as its base, this would read 3 and the end would be 6
    // instead of 4.
    EXPECT_NEAR(popupTransform().localScale().x, 2, 1e-3);
    runtime_->runSeconds(0.5);
    EXPECT_NEAR(popupTransform().localScale().x, 3, 1e-3);
    runtime_->runSeconds(1);
    EXPECT_NEAR(popupTransform().localScale().x, 4, 1e-3);
    EXPECT_FALSE(popupAnimator().isPlaying());
}

// With no clip playing the animator rests (its updates are passed by); a trigger wakes it and the
// clip plays through as from a busy one.
TEST_F(FxAnimatorTest, ATriggerWakesARestingAnimatorAndItsClipPlaysThrough) {
    load(popup(animator(kGrow)));
    runtime_->runSeconds(0.1);
    EXPECT_TRUE(popupAnimator().resting()) << "nothing plays";
    for (int round = 0; round < 2; ++round) {  // each from the scale it began with
        // The trigger has to end the rest by itself, because a resting animator gets no updates in
        // which it could notice a new clip.
        popupAnimator().setTrigger("grow");
        EXPECT_FALSE(popupAnimator().resting()) << round;
        runtime_->runSeconds(0.5);
        EXPECT_NEAR(popupTransform().localScale().x, 3, 1e-3) << round;
        // Makes 1.1 s in all, past the end of the one-second clip. The second round must read 3
        // and 4 as well; a base of 4 left over from the first would give 6 halfway.
        runtime_->runSeconds(0.6);
        EXPECT_NEAR(popupTransform().localScale().x, 4, 1e-3) << round;
        EXPECT_FALSE(popupAnimator().isPlaying()) << round;
        EXPECT_TRUE(popupAnimator().resting()) << round << ": at rest again once the clip ended";
    }
}

// The animator keeps a copy of a property's only tween: the next clip drives the property by its
// own tweens, one or several, never by the copy of the last clip's.
TEST_F(FxAnimatorTest, EachTriggerDrivesThePropertiesByItsOwnClipsTweens) {
    load(popup(animator(R"({"one": {"tweens": [{"property": "scale", "from": 1, "to": 3, "duration": 1}]},
                            "two": {"tweens": [{"property": "scale", "from": 1, "to": 1.5, "duration": 0.5},
                                               {"property": "scale", "from": 0.5, "to": 0.25, "duration": 0.5,
                                                "delay": 0.5}]}})")));
    // With the popup's own scale of 2: "one" at 0.5 s has the factor 2, so 4; "two" at 0.25 s has
    // 1.25, so 2.5; "two" at 0.75 s is halfway through its second tween, 0.375, so 0.75; "one" at
    // 0.25 s has 1.5, so 3.
    const struct {
        const char* clip;
        double after;
        float scale;  // the popup's own is 2
    } steps[] = {{"one", 0.5, 4}, {"two", 0.25, 2.5}, {"two", 0.75, 0.75}, {"one", 0.25, 3}};
    // Each clip lasts one second and is cut off by the next trigger before it ends. The order
    // covers going from one tween to several, restarting the same clip, and going back to one.
    for (const auto& step : steps) {
        popupAnimator().setTrigger(step.clip);
        runtime_->runSeconds(step.after);
        EXPECT_NEAR(popupTransform().localScale().x, step.scale, 1e-3)
            << step.clip << " after " << step.after;
    }
}

TEST_F(FxAnimatorTest, DeactivationGivesBackTheObjectsOwnValues) {
    load(popup(animator(kGrow)));
    popupAnimator().setTrigger("close");
    runtime_->runSeconds(0.5);
    EXPECT_NEAR(popupTransform().localScale().x, 0, 1e-6);
    // Without the restoring, the object would come back at scale 0 and not be visible. Reading the
    // scale after the reactivation also shows that activating does not bring the clip's end state
    // back.
    object("C/Popup").setActive(false);
    object("C/Popup").setActive(true);
    EXPECT_NEAR(popupTransform().localScale().x, 2, 1e-6);
}

TEST_F(FxAnimatorTest, PlayOnEnableStartsWithEachActivation) {
    // Loaded inactive, so the clip cannot have started with the load. No frame runs before the
    // checks, so the activation itself must start it.
    load(popup(animator(kGrow, "close"), false));
    object("C/Popup").setActive(true);
    EXPECT_TRUE(popupAnimator().isPlaying());
    EXPECT_EQ(popupAnimator().currentClip(), "close");
}

TEST_F(FxAnimatorTest, UnknownTriggerIsALogLineAndNothingElse) {
    load(popup(animator(kGrow)));
    popupAnimator().setTrigger("vanish");
    EXPECT_FALSE(popupAnimator().isPlaying());
    EXPECT_NEAR(popupTransform().localScale().x, 2, 1e-6);
    EXPECT_TRUE(runtime_->log().contains("Animator C/Popup: no clip named 'vanish'"));
}

TEST_F(FxAnimatorTest, BrokenClipsFailTheLoadNamingWhatIsWrong) {
    struct Case {
        std::string clips;
        std::string error;
    };
    // Each error is a fragment to look for, not the whole message. The first one pins the path
    // from the clip through the element to the key.
    const Case cases[] = {
        {R"({"a": {"tweens": [{"property": "scale", "from": 1, "to": 0, "duration": 1, "ease": "bouncy"}]}})",
         "clip 'a': tweens: element 0: ease: unknown name 'bouncy'"},
        {R"({"a": {"tweens": [{"property": "size", "from": 1, "to": 0, "duration": 1}]}})",
         "property: unknown name 'size'"},
        {R"({"a": {"tweens": [{"property": "scale", "from": 1, "to": 0}]}})", "missing \"duration\""},
        {R"({"a": {"tweens": [{"property": "scale", "from": 1, "to": 0, "duration": -1}]}})",
         "duration: expected seconds"},
        {R"({"a": {"tweens": [{"property": "scale", "from": [1], "to": 0, "duration": 1}]}})",
         "from: expected a number or [x, y]"},
        {R"({"a": {"tweens": [], "speed": 2}})", "clip 'a': speed: unknown key"},
        {R"([1, 2])", "expected an object of clips"},
    };
    std::filesystem::create_directories(folder_.path() / "Scenes");
    for (const auto& c : cases) {
        makeRuntime();
        writeFile(folder_.path() / "Scenes/bad.scene.json",
                  R"({"objects": )" + popup(animator(c.clips)) + "}");
        const std::string error = runtime_->loadScene("Scenes/bad.scene.json").error();
        EXPECT_NE(error.find("Animator.clips"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A refused scene must leave no root objects, so a load that fails on a component does not
        // leave half a scene behind.
        EXPECT_TRUE(runtime_->scene().roots().empty());
    }
}

class FxParticleTest : public UiTestScene {
protected:
    eng::ParticleEffect& effect() { return component<eng::ParticleEffect>("C/Popup"); }
    // The fields are the inside of a JSON object, without braces. They follow a comma, so at least
    // one field must be given.
    void loadEffect(const std::string& fields, bool active = true) {
        load(popup(R"({"type": "ParticleEffect", )" + fields + "}", active));
    }
};

TEST_F(FxParticleTest, PlayingLastsWhileEmittingAndWhileParticlesLive) {
    struct Case {
        const char* what;
        std::string fields;
        double during, after;  // seconds after play: still playing, then done
    };
    // The burst is born at 0 and lives 0.5 s, so it still plays at 0.4 and is done at 0.6. The
    // second effect emits until 1 s and its last particle lives 0.2 s more, so it plays at 1.1 and
    // is done at 1.3.
    const Case cases[] = {
        {"a burst lives a lifetime", R"("count": 5, "lifetime": 0.5)", 0.4, 0.6},
        {"emission, then the last lifetime", R"("count": 0, "rate": 20, "duration": 1, "lifetime": 0.2)", 1.1,
         1.3},
    };
    for (const auto& c : cases) {
        makeRuntime();
        loadEffect(c.fields);
        EXPECT_FALSE(effect().isPlaying()) << c.what;
        effect().play();
        runtime_->runSeconds(c.during);
        EXPECT_TRUE(effect().isPlaying()) << c.what;
        runtime_->runSeconds(c.after - c.during);
        EXPECT_FALSE(effect().isPlaying()) << c.what;
        EXPECT_TRUE(effect().particles().empty()) << c.what;
    }
}

TEST_F(FxParticleTest, RateEmitsOverTheDuration) {
    loadEffect(R"("count": 2, "rate": 10, "duration": 1, "lifetime": 5)");
    effect().play();
    // The burst is there as soon as play() returns, before any frame has run.
    EXPECT_EQ(effect().particles().size(), 2u);
    runtime_->runSeconds(2);
    // Two at once plus 10 a second for one second make 12, and none has ended, as the lifetime of
    // 5 s outlasts the run. The tolerance of one leaves room for how the frames fall at the end of
    // the emission.
    EXPECT_NEAR(static_cast<double>(effect().particles().size()), 12, 1);
}

TEST_F(FxParticleTest, ParticlesFlyFallGrowAndFade) {
    loadEffect(
        R"("count": 1, "speed": 100, "spread": 0, "direction": 0, "gravity": 40, "size": 10, "endSize": 30,
                  "lifetime": 2, "fade": true)");
    effect().play();
    runtime_->runSeconds(1);
    ASSERT_EQ(effect().particles().size(), 1u);
    const auto& p = effect().particles()[0];
    // After 1 s at speed 100 the particle is at x = 100, and gravity has taken it to y = -40 / 2 =
    // -20. Half its lifetime of 2 s is gone, so the size is midway between 10 and 30 and the alpha
    // has dropped from 1 to 0.5.
    EXPECT_NEAR(p.offset.x, 100, 1);
    EXPECT_NEAR(p.offset.y, -20, 1);
    EXPECT_NEAR(effect().sizeOf(p), 20, 0.2);
    EXPECT_NEAR(effect().alphaOf(p), 0.5, 0.01);
}

// Particles age at every step whether or not anyone looks: looked at once in a while, across
// changes of gravity and lifetime and frames of no time (or less than none), they are exactly
// the ones, and exactly where, looking every frame gives; and looked at every frame, the ones
// left are those whose age stays below the lifetime, aged by the frame's time.
TEST_F(FxParticleTest, ParticlesLookedAtSeldomAreExactlyWhereLookingEveryFramePutsThem) {
    using Particles = std::vector<eng::ParticleEffect::Particle>;
    // Plays one fixed script in a fresh runtime and returns the particles seen at five chosen
    // frames. With everyFrame it also reads them around each frame and checks that step; without
    // it nothing reads them in between.
    const auto play = [&](bool everyFrame) -> std::vector<Particles> {
        makeRuntime();
        loadEffect(R"("count": 3, "rate": 30, "lifetime": 6, "loop": true, "speed": 80, "gravity": 25)");
        effect().play();
        // Follows the effect's own lifetime through the changes below, since the check needs it to
        // tell which particles have ended.
        float lifetime = 6;
        // A field that is missing or refuses the value fails the test; otherwise both runs could
        // agree simply because nothing had changed.
        const auto set = [&](const char* field, double value) {
            const eng::FieldInfo* info = runtime_->describe(effect())->field(field);
            EXPECT_TRUE(info && info->write(effect(), value)) << field;
        };
        std::vector<Particles> looks;
        for (int frame = 1; frame <= 700; ++frame) {
            if (frame == 350) set("gravity", -40);
            // The lifetime drops to 2.5 s at frames 380 and 560 and goes back to 6 at 420. The
            // shorter one ends particles, and the return to 6 must not bring them back, even in
            // the run that looks at frame 233 and then not before 466.
            if (frame == 380 || frame == 420 || frame == 560)
                set("lifetime", lifetime = frame == 420 ? 6 : 2.5f);
            if (frame == 520) effect().stop();
            // Frame 123 takes no time and frame 540 less than none. Otherwise two frames of 1/60 s
            // are followed by one of 1/45 s, so catching up cannot get by on a count of equal
            // frames.
            const double dt = frame == 123 ? 0 : frame == 540 ? -1.0 / 60 : frame % 3 ? 1.0 / 60 : 1.0 / 45;
            const Particles before = everyFrame ? effect().particles() : Particles();
            runtime_->frame(dt);
            if (everyFrame && dt >= 0) {
                const Particles& after = effect().particles();
                size_t ended = 0;
                // Relies on the list running from oldest to newest, so the ended particles are all
                // at the front. The time is narrowed to float before it is added, because the ages
                // are compared exactly below.
                while (ended < before.size() && before[ended].age + static_cast<float>(dt) >= lifetime)
                    ++ended;
                // Comes first because the next loop reads after at i - ended; a list that is too
                // short makes `right` false and keeps that loop from running.
                bool right = after.size() >= before.size() - ended;
                for (size_t i = ended; right && i < before.size(); ++i)
                    right = after[i - ended].age == before[i].age + static_cast<float>(dt);
                // With 10 particles before and 2 ended, the 8 survivors fill places 0 to 7, so
                // whatever stands from place 8 on must have been born in this frame.
                for (size_t i = before.size() - ended; right && i < after.size(); ++i)
                    right = after[i].age == 0;  // only new ones besides
                if (!right) {
                    ADD_FAILURE() << "frame " << frame << ": " << after.size() << " particles of "
                                  << before.size();
                    // Stops at the first wrong frame, since later ones would mostly repeat the
                    // failure. Fewer than five looks come back, so the size check below ends the
                    // test.
                    return looks;
                }
            }
            // Picks frames 233, 466, 590, 699 and 700. The last two follow each other directly, so
            // a look right after another look is covered too.
            if (frame % 233 == 0 || frame == 590 || frame == 700) looks.push_back(effect().particles());
        }
        EXPECT_FALSE(effect().isPlaying()) << "all ended after the stop";
        return looks;
    };
    const std::vector<Particles> often = play(true), seldom = play(false);
    ASSERT_EQ(often.size(), 5u);
    ASSERT_EQ(seldom.size(), often.size());
    for (size_t look = 0; look < often.size(); ++look) {
        // The first two looks come before the stop and must hold more than 50 particles, so the
        // runs cannot agree just by both being empty.
        EXPECT_TRUE(look >= 2 || often[look].size() > 50u) << look;
        ASSERT_EQ(seldom[look].size(), often[look].size()) << look;
        // Offsets, velocities and ages are compared with no tolerance. Catching up therefore has
        // to give the same float results as the separate steps; one long step could round
        // differently.
        for (size_t i = 0; i < often[look].size(); ++i) {
            const auto &a = often[look][i], &b = seldom[look][i];
            EXPECT_TRUE(a.offset.x == b.offset.x && a.offset.y == b.offset.y &&
                        a.velocity.x == b.velocity.x && a.velocity.y == b.velocity.y && a.age == b.age)
                << "look " << look << ", particle " << i;
        }
    }
}

// An effect with nothing to do rests (its updates are passed by); playing wakes it, whether the
// effect rested after a burst ran out or from the start.
TEST_F(FxParticleTest, APlayAfterRestingRunsAsTheFirstDid) {
    loadEffect(R"("count": 4, "lifetime": 0.5)");
    runtime_->runSeconds(0.1);
    EXPECT_TRUE(effect().resting());
    for (int round = 0; round < 2; ++round) {
        effect().play();
        EXPECT_FALSE(effect().resting()) << round;
        // At 0.2 s of a 0.5 s lifetime all four must be alive. The 0.4 s further down make 0.6 s,
        // so the burst has then run out and the effect must rest again.
        runtime_->runSeconds(0.2);
        ASSERT_EQ(effect().particles().size(), 4u) << round;
        EXPECT_NEAR(effect().particles()[0].age, 0.2, 0.01) << round << ": it aged while woken";
        runtime_->runSeconds(0.4);
        EXPECT_FALSE(effect().isPlaying()) << round;
        EXPECT_TRUE(effect().resting()) << round;
    }
}

TEST_F(FxParticleTest, LoopGoesOnUntilStopped) {
    loadEffect(R"("count": 3, "lifetime": 0.3, "loop": true)");
    effect().play();
    // Ten lifetimes of 0.3 s: the first burst is long gone, so particles found now must come from
    // the looping.
    runtime_->runSeconds(3);
    EXPECT_TRUE(effect().isPlaying());
    EXPECT_FALSE(effect().particles().empty());
    effect().stop();
    // Longer than the lifetime of 0.3 s, so particles born just before the stop have ended as
    // well.
    runtime_->runSeconds(0.4);
    EXPECT_FALSE(effect().isPlaying());
}

TEST_F(FxParticleTest, PlaysOnActivationAndClearsOnDeactivation) {
    loadEffect(R"("count": 4, "lifetime": 1, "playOnAwake": true)", false);
    // On an inactive object play() must have no effect, even though the effect is set to play by
    // itself.
    effect().play();
    EXPECT_FALSE(effect().isPlaying());
    object("C/Popup").setActive(true);
    // The whole burst is there without a frame having run, so the activation itself starts it.
    EXPECT_EQ(effect().particles().size(), 4u);
    // The particles have most of their one-second lifetime left, so an empty list afterwards comes
    // from the deactivation and not from age.
    object("C/Popup").setActive(false);
    EXPECT_FALSE(effect().isPlaying());
    EXPECT_TRUE(effect().particles().empty());
}

}  // namespace
