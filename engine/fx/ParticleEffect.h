#pragma once

#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Component.h"
#include "engine/core/Drawable.h"
#include "engine/core/Math.h"

namespace eng {

class ClassRegistry;

// A simple emitter of sprites: a burst per play, then a rate for a while; particles fly,
// fall, grow or shrink and fade. Positions are offsets in reference units from the object.
class ParticleEffect : public Component, public Drawable {
public:
    struct Particle {
        Vec2 offset;
        Vec2 velocity;
        float age = 0;
    };

    static void registerClass(ClassRegistry& registry);

    const Sprite& sprite() const { return sprite_; }
    Color color() const { return color_; }

    void play();
    // Ends emission; live particles run out.
    void stop();
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    // The live particles as they are now.
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's size and alpha as drawn now (alpha before the object's colour and groups):
    // worked out when asked for, as a frame that is not drawn has no use for them.
    float sizeOf(const Particle& p) const;
    float alphaOf(const Particle& p) const;

    const Drawable* drawable() const override { return this; }
    void draw(const DrawFrame& frame, DrawSink& out) const override;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void emit(int n);
    void age(float dt);
    void emitOverTime(float dt);
    // One round of emission: the duration, or a lifetime for a burst-only loop.
    float cycleLength() const;
    // How far through its life a particle is, 0 to 1. With no lifetime a particle lives until the
    // first update after its emission, drawn as emitted.
    float progress(const Particle& p) const;

    Sprite sprite_;
    int count_ = 10;
    float rate_ = 0;
    float duration_ = 0;
    float lifetime_ = 1;
    float speed_ = 200;
    float spread_ = 360;
    float direction_ = 90;
    float size_ = 20;
    float endSize_ = -1;  // negative: as `size`
    float gravity_ = 0;
    Color color_;
    bool fade_ = true;
    bool loop_ = false;
    bool playOnAwake_ = false;

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float emittedFor_ = 0;
    float owed_ = 0;  // fractional particles carried between frames
};

}  // namespace eng
