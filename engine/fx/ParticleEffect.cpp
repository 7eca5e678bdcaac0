/*
 * Simulates and draws a particle emitter. play() emits a burst and may start emission over time;
 * each update() ages the live particles and then emits new ones, which therefore stay at the
 * centre with age 0 until the next update. Once emission has ended and no particle is left,
 * update() rests the component until play() wakes it. Drawing works out size and alpha from age
 * and changes no state.
 */
#include "engine/fx/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/Random.h"

namespace eng {

namespace {

// Enough for any effect on one screen; more would take memory by the gigabyte, or hang a frame.
constexpr FieldRange kCountRange{0, 1000};
constexpr FieldRange kRateRange{0, 1000};  // particles a second
constexpr FieldRange kSecondsRange{0, 60};

}  // namespace

void ParticleEffect::registerClass(ClassRegistry& registry) {
    registry.add<ParticleEffect>("ParticleEffect")
        .field("sprite", &ParticleEffect::sprite_)
        .field("count", &ParticleEffect::count_, kCountRange)
        .field("rate", &ParticleEffect::rate_, kRateRange)
        .field("duration", &ParticleEffect::duration_, kSecondsRange)
        .field("lifetime", &ParticleEffect::lifetime_, kSecondsRange)
        .field("speed", &ParticleEffect::speed_)
        .field("spread", &ParticleEffect::spread_)
        .field("direction", &ParticleEffect::direction_)
        .field("size", &ParticleEffect::size_)
        .field("endSize", &ParticleEffect::endSize_)
        .field("gravity", &ParticleEffect::gravity_)
        .field("color", &ParticleEffect::color_)
        .field("fade", &ParticleEffect::fade_)
        .field("loop", &ParticleEffect::loop_)
        .field("playOnAwake", &ParticleEffect::playOnAwake_);
}

void ParticleEffect::play() {
    if (!isActiveAndEnabled()) return;
    setResting(false);
    // A burst-only loop with no lifetime has a cycle of 0 and gives just this one burst:
    // emitOverTime() would otherwise take fmod by 0.
    emitting_ = cycleLength() > 0 && (duration_ > 0 || loop_);
    emittedFor_ = 0;
    owed_ = 0;
    emit(count_);
}

void ParticleEffect::stop() { emitting_ = false; }

void ParticleEffect::onEnable() {
    if (playOnAwake_) play();
}

void ParticleEffect::onDisable() {
    emitting_ = false;
    particles_.clear();
}

void ParticleEffect::update() {
    // Only play() makes particles or work again, and it wakes the effect.
    if (!isPlaying()) {
        setResting(true);
        return;
    }
    const float dt = static_cast<float>(deltaTime());
    age(dt);
    emitOverTime(dt);
}

float ParticleEffect::cycleLength() const { return duration_ > 0 ? duration_ : lifetime_; }

void ParticleEffect::emit(int n) {
    for (int i = 0; i < n; ++i) {
        // Angles run from +x (0) towards +y (90): direction 90 with spread 60 gives 60 to 120
        // degrees.
        const float degrees = direction_ + random().range(-spread_ / 2, spread_ / 2);
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        particles_.push_back({{0, 0}, {speed_ * std::cos(radians), speed_ * std::sin(radians)}, 0});
    }
}

void ParticleEffect::age(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity_ * dt;
        p.offset.x += p.velocity.x * dt;
        p.offset.y += p.velocity.y * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime_; });
}

float ParticleEffect::progress(const Particle& p) const {
    return lifetime_ > 0 ? std::min(p.age / lifetime_, 1.0f) : 0.0f;
}

float ParticleEffect::sizeOf(const Particle& p) const {
    const float endSize = endSize_ < 0 ? size_ : endSize_;
    return size_ + (endSize - size_) * progress(p);
}

float ParticleEffect::alphaOf(const Particle& p) const { return fade_ ? 1 - progress(p) : 1; }

void ParticleEffect::emitOverTime(float dt) {
    if (!emitting_) return;
    const float cycle = cycleLength();
    // The part of this frame that still lies inside the cycle, so that a long last frame does not
    // emit too much: with duration 1, 0.95 already gone and dt 0.1, just 0.05 counts. A loop has
    // no end and counts the whole dt.
    const float within = std::min(dt, std::max(cycle - emittedFor_, 0.0f));
    emittedFor_ += dt;
    owed_ += rate_ * (loop_ ? dt : within);
    // Whole particles are emitted and the fraction is carried over: 1.5 owed emits 1 and keeps
    // 0.5, so low rates still emit at high frame rates.
    const int due = static_cast<int>(owed_);
    owed_ -= static_cast<float>(due);
    if (due > 0) emit(due);
    if (emittedFor_ < cycle) return;
    if (!loop_) {
        emitting_ = false;
        return;
    }
    // Keeps the overshoot so the rhythm does not drift. A frame spanning several cycles gives one
    // burst: 2.3 in a cycle of 1 becomes 0.3.
    emittedFor_ = std::fmod(emittedFor_, cycle);
    emit(count_);
}

void ParticleEffect::draw(const DrawFrame& frame, DrawSink& out) const {
    const Vec3 at = object().transform().position();
    // Only the object's position needs converting; particle offsets are in reference units
    // already.
    const Vec2 centre = toReferenceUnits({at.x, at.y});
    for (const Particle& p : particles_) {
        const float size = sizeOf(p);
        const Rect rect{centre.x + p.offset.x, centre.y + p.offset.y, size, size};
        const Color shade = faded(color_, frame.alpha * alphaOf(p));
        if (sprite_)
            out.sprite(SpriteDraw{sprite_, rect, shade, 1});
        else
            out.rect(RectDraw{rect, shade});
    }
}

}  // namespace eng
