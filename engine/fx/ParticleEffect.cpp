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
    heldFrom_.clear();
    held_.clear();
    stepsAtOnce_ = false;
}

void ParticleEffect::update() {
    // Only play() makes particles or work again, and it wakes the effect.
    if (!isPlaying()) {
        held_.clear();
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
        const float degrees = direction_ + random().range(-spread_ / 2, spread_ / 2);
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        particles_.push_back({{0, 0}, {speed_ * std::cos(radians), speed_ * std::sin(radians)}, 0});
        heldFrom_.push_back(static_cast<std::uint32_t>(held_.size()));
        newestAge_ = 0;
    }
}

void ParticleEffect::age(float dt) {
    if (particles_.empty()) {
        held_.clear();
        stepsAtOnce_ = false;
        return;
    }
    if (!(dt >= 0)) stepsAtOnce_ = true;
    if (stepsAtOnce_) {
        stepNow(dt);
        return;
    }
    // Held steps run up to the most at every effect that keeps playing: one allocation.
    if (held_.capacity() < kMostHeldSteps) held_.reserve(kMostHeldSteps);
    held_.push_back({dt, gravity_, lifetime_});
    newestAge_ += dt;
    if (newestAge_ >= lifetime_) {
        // The newest has ended, so has every older one.
        particles_.clear();
        heldFrom_.clear();
        held_.clear();
        return;
    }
    if (held_.size() >= kMostHeldSteps) catchUp();
}

void ParticleEffect::stepNow(float dt) {
    catchUp();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity_ * dt;
        p.offset.x += p.velocity.x * dt;
        p.offset.y += p.velocity.y * dt;
    }
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i)
        if (!(particles_[i].age >= lifetime_)) particles_[kept++] = particles_[i];
    particles_.resize(kept);
    heldFrom_.assign(kept, 0);
    if (!particles_.empty()) newestAge_ = particles_.back().age;
}

bool ParticleEffect::livesThroughHeld(size_t i) const {
    float age = particles_[i].age;
    for (size_t k = heldFrom_[i]; k < held_.size(); ++k) {
        age += held_[k].dt;
        if (age >= held_[k].lifetime) return false;
    }
    return true;
}

// The same arithmetic, step by step in the same order, as going through every frame at once.
void ParticleEffect::catchUp() const {
    if (held_.empty()) return;
    // The ended ones are the oldest: the first to live through is found by halving.
    size_t first = 0, last = particles_.size();
    while (first < last) {
        const size_t mid = first + (last - first) / 2;
        if (livesThroughHeld(mid))
            last = mid;
        else
            first = mid + 1;
    }
    particles_.erase(particles_.begin(), particles_.begin() + static_cast<long>(first));
    heldFrom_.erase(heldFrom_.begin(), heldFrom_.begin() + static_cast<long>(first));
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        for (size_t k = heldFrom_[i]; k < held_.size(); ++k) {
            const Step& step = held_[k];
            p.age += step.dt;
            p.velocity.y -= step.gravity * step.dt;
            p.offset.x += p.velocity.x * step.dt;
            p.offset.y += p.velocity.y * step.dt;
        }
        heldFrom_[i] = 0;
    }
    held_.clear();
}

const std::vector<ParticleEffect::Particle>& ParticleEffect::particles() const {
    catchUp();
    return particles_;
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
    const float within = std::min(dt, std::max(cycle - emittedFor_, 0.0f));
    emittedFor_ += dt;
    owed_ += rate_ * (loop_ ? dt : within);
    const int due = static_cast<int>(owed_);
    owed_ -= static_cast<float>(due);
    emit(due);
    if (emittedFor_ < cycle) return;
    if (!loop_) {
        emitting_ = false;
        return;
    }
    emittedFor_ = std::fmod(emittedFor_, cycle);
    emit(count_);
}

void ParticleEffect::draw(const DrawFrame& frame, DrawSink& out) const {
    const Vec3 at = object().transform().position();
    const Vec2 centre = toReferenceUnits({at.x, at.y});
    for (const Particle& p : particles()) {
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
