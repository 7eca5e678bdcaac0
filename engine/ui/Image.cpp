/*
 * Works out which rectangle an image covers and hands it to the sink, as a sprite or as a plain
 * coloured rectangle. The element's rectangle comes first, then the sprite's shape may narrow it,
 * and the fill cuts it last. Signs of width and height carry mirroring through these steps and are
 * dropped only for plain rectangles.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/SceneObject.h"

namespace eng {

namespace {

// The left part (in the element's own frame) of a rectangle, a mirrored one keeping its right
// part; or its bottom part, as sprites are never drawn upside down.
Rect filledPart(Rect rect, float fill, FillMethod method) {
    if (method == FillMethod::Vertical) {
        // The bottom edge stays put: height 100 at fill 0.25 keeps 25 and lowers the centre by
        // 37.5, so the bottom is still 50 below the old centre.
        const float height = std::fabs(rect.h), kept = height * fill;
        rect.cy += (kept - height) / 2;
        rect.h = std::copysign(kept, rect.h);
        return rect;
    }
    // The signed width picks the side: -100 at 0.25 keeps -25 and moves the centre right by 37.5,
    // leaving the right edge in place.
    const float kept = rect.w * fill;
    rect.cx += (kept - rect.w) / 2;
    rect.w = kept;
    return rect;
}

}  // namespace

nlohmann::json FieldCodec<FillMethod>::read(FillMethod f) {
    return f == FillMethod::Vertical ? "vertical" : "horizontal";
}

Result<void> FieldCodec<FillMethod>::write(FillMethod& f, const nlohmann::json& v) {
    // A failure leaves the old method in the field.
    if (!v.is_string()) return Failure{expected("\"horizontal\" or \"vertical\"", v)};
    const std::string name = v.get<std::string>();
    if (name == "horizontal")
        f = FillMethod::Horizontal;
    else if (name == "vertical")
        f = FillMethod::Vertical;
    else
        return Failure{"unknown fill method '" + name + "' (horizontal or vertical)"};
    return {};
}

void Image::registerClass(ClassRegistry& registry) {
    registry.add<Image>("Image")
        .field("sprite", &Image::sprite_)
        .field<Color>("color", &Image::color_)
        .field("fillAmount", &Image::fillAmount_)
        .field("fillMethod", &Image::fillMethod_)
        .field<bool>("raycastTarget", &Image::raycastTarget_)
        .field("preserveAspect", &Image::preserveAspect_);
}

Rect Image::referenceRect() const {
    Rect rect = Graphic::referenceRect();
    const Vec2 size = object().transform().size();
    // One zero side is enough for the sprite to set both; without a sprite the rectangle stays as
    // it is.
    if ((size.x != 0 && size.y != 0) || !sprite_) return rect;
    const Vec3 scale = object().transform().lossyScale();
    rect.w = sprite_->width * scale.x * kReferenceUnitsPerWorldUnit;
    rect.h = sprite_->height * scale.y * kReferenceUnitsPerWorldUnit;
    return rect;
}

void Image::draw(const DrawFrame& frame, DrawSink& out) const {
    const float fill = std::clamp(fillAmount(), 0.0f, 1.0f);
    const Color shade = faded(color(), frame.alpha);
    if (fill <= 0 || shade.a <= 0) return;
    // A sprite goes out with its whole rectangle and the fill beside it, while a plain rectangle
    // is cut here.
    if (sprite_) {
        out.sprite(SpriteDraw{sprite_, spriteRect(), shade, fill, fillMethod_});
        return;
    }
    out.rect(RectDraw{unmirrored(filledPart(referenceRect(), fill, fillMethod_)), shade});
}

Rect Image::spriteRect() const {
    Rect rect = referenceRect();
    if (!preserveAspect_ || !sprite_ || sprite_->width <= 0 || sprite_->height <= 0) return rect;
    const float w = std::fabs(rect.w), h = std::fabs(rect.h);
    if (w <= 0 || h <= 0) return rect;
    // A square sprite in a 200 x 100 rectangle has aspect 1 and becomes 100 x 100 about the same
    // centre.
    const float aspect = sprite_->width / sprite_->height;
    // Fit inside the rectangle, keeping the sign that carries the mirroring.
    const float fitW = std::fmin(w, h * aspect), fitH = std::fmin(h, w / aspect);
    rect.w = std::copysign(fitW, rect.w);
    rect.h = std::copysign(fitH, rect.h);
    return rect;
}

}  // namespace eng
