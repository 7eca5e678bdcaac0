#pragma once

#include "engine/assets/AssetStore.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Drawable.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace eng {

class ClassRegistry;

template <>
struct FieldCodec<FillMethod> {
    static constexpr bool settable = true;
    static Result<void> load(FillMethod& f, const nlohmann::json& v, LoadContext&) { return write(f, v); }
    static nlohmann::json read(FillMethod f);
    static Result<void> write(FillMethod& f, const nlohmann::json& v);
};

// A sprite (or a plain rectangle without one) filling the element's rectangle. A disabled image
// draws nothing and lets the pointer through. The fill keeps a fraction of it: the left part by
// default, the bottom part when filled vertically.
class Image : public Graphic {
public:
    static void registerClass(ClassRegistry& registry);

    Image() : Graphic(true) {}

    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite sprite) { sprite_ = std::move(sprite); }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float fillAmount) { fillAmount_ = fillAmount; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod fillMethod) { fillMethod_ = fillMethod; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool preserveAspect) { preserveAspect_ = preserveAspect; }

    // An element without a size takes its sprite's natural size.
    Rect referenceRect() const override;
    // Where the sprite goes: the rectangle, narrowed to the sprite's shape when asked to.
    Rect spriteRect() const;
    void draw(const DrawFrame& frame, DrawSink& out) const override;

private:
    Sprite sprite_;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    bool preserveAspect_ = false;
};

// Puts a sprite on the object's image, if the object exists and has one.
inline void setSprite(const SceneObject* object, const Sprite& sprite) {
    if (Image* image = componentOn<Image>(object)) image->setSprite(sprite);
}

}  // namespace eng
