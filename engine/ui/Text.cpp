/*
 * Turns a label's fields into draw calls in reference units and reads and writes alignments by
 * name. Drawing first settles the text, box and size, then sends shadow, outline and text in that
 * order, so that the text lies on top. In best-fit mode the lines and size come from fitText
 * through a cache that const methods may refill.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/SceneObject.h"

namespace eng {

nlohmann::json FieldCodec<TextAlign>::read(TextAlign f) {
    switch (f) {
        case TextAlign::Left:
            return "left";
        case TextAlign::Right:
            return "right";
        case TextAlign::Center:
            break;
    }
    return "center";
}

// The alignment is assigned only when a name matches, so a failed write leaves the old value in
// place.
Result<void> FieldCodec<TextAlign>::write(TextAlign& f, const nlohmann::json& v) {
    if (!v.is_string()) return Failure{expected("\"left\", \"center\" or \"right\"", v)};
    const std::string name = v.get<std::string>();
    if (name == "left")
        f = TextAlign::Left;
    else if (name == "center")
        f = TextAlign::Center;
    else if (name == "right")
        f = TextAlign::Right;
    else
        return Failure{"unknown alignment '" + name + "' (left, center or right)"};
    return {};
}

void Text::registerClass(ClassRegistry& registry) {
    registry.add<Text>("Text")
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_, FieldRange{0, 1000})
        .field<Color>("color", &Text::color_)
        .field("alignment", &Text::alignment_)
        .field("bold", &Text::bold_)
        .field("bestFit", &Text::bestFit_)
        .field("minFontSize", &Text::minFontSize_)
        .field("singleLine", &Text::singleLine_)
        .field<Color>("outlineColor", &Text::outlineColor_)
        .field("outlineWidth", &Text::outlineWidth_)
        .field<Color>("shadowColor", &Text::shadowColor_)
        .field<Vec2>("shadowOffset", &Text::shadowOffset_)
        .field<bool>("raycastTarget", &Text::raycastTarget_);
}

namespace {

// Sizes are compared exactly, so the slightest change of scale or box causes a new fit. A field
// added to FitRequest must be compared here too, or a stale layout would be kept.
bool sameRequest(const FitRequest& a, const FitRequest& b) {
    return a.text == b.text && a.maxSize == b.maxSize && a.minSize == b.minSize && a.width == b.width &&
           a.height == b.height && a.singleLine == b.singleLine;
}

// The frame's measures of the renderer's font, in one weight.
class FrameMetrics final : public TextMetrics {
public:
    FrameMetrics(const DrawFrame& frame, bool bold) : frame_(frame), bold_(bold) {}
    float lineWidth(const std::string& line, float fontSize) const override {
        return frame_.textWidth(line, fontSize, bold_);
    }
    float lineHeight(float fontSize) const override { return frame_.lineHeight(fontSize, bold_); }

private:
    // Only a reference is held, so the metrics must not outlive the frame; laidOut uses them as a
    // temporary for one call.
    const DrawFrame& frame_;
    bool bold_;
};

// Copies of the text around where it stands, under it: a thin even rim at any size.
void drawOutline(TextDraw draw, float width, Color color, DrawSink& out) {
    if (width <= 0 || color.a <= 0) return;
    draw.color = color;
    // Each copy is placed from this saved centre, since the loop overwrites the rectangle and the
    // shifts would otherwise add up.
    const Rect centre = draw.rect;
    constexpr int kDirections = 12;
    for (int i = 0; i < kDirections; ++i) {
        // The copies stand 30 degrees apart: with a width of 2, the first is shifted by (2, 0),
        // the second by about (1.73, 1) and the fourth by (0, 2).
        const double angle = 2 * 3.14159265358979 * i / kDirections;
        draw.rect.cx = centre.cx + width * static_cast<float>(std::cos(angle));
        draw.rect.cy = centre.cy + width * static_cast<float>(std::sin(angle));
        out.text(draw);
    }
}

void drawShadow(TextDraw draw, Vec2 offset, Color color, DrawSink& out) {
    if ((offset.x == 0 && offset.y == 0) || color.a <= 0) return;
    draw.color = color;
    draw.rect.cx += offset.x;
    draw.rect.cy += offset.y;
    out.text(draw);
}

}  // namespace

float Text::referenceScale() const {
    // A mirrored element has a negative scale, and the absolute value keeps its font size
    // positive.
    return std::fabs(object().transform().lossyScale().y) * kReferenceUnitsPerWorldUnit;
}

float Text::referenceFontSize() const { return fontSize_ * referenceScale(); }

const TextLayout& Text::fitted(const TextMetrics& metrics) const {
    const Rect box = referenceRect();
    const float scale = referenceScale();
    // Sizes and box are all brought to reference units, so the fit is made at the size the text is
    // drawn at.
    FitRequest request{
        text_, fontSize_ * scale, minFontSize_ * scale, std::fabs(box.w), std::fabs(box.h), singleLine_};
    // Weight changes how wide the lines are but is no part of FitRequest, so it is compared on its
    // own.
    if (fit_.valid && fit_.bold == bold_ && sameRequest(fit_.request, request)) return fit_.layout;
    fit_.layout = fitText(request, metrics);
    fit_.bold = bold_;
    fit_.request = std::move(request);
    fit_.valid = true;
    return fit_.layout;
}

TextDraw Text::laidOut(const DrawFrame& frame) const {
    TextDraw draw{text_, referenceFontSize(), unmirrored(referenceRect()), {}, alignment_, bold_};
    // Without both measuring functions no fit is possible, and the text goes out at its set size
    // as if best fit were off.
    if (!bestFit_ || !frame.textWidth || !frame.lineHeight) return draw;
    const TextLayout& layout = fitted(FrameMetrics(frame, bold_));
    draw.text = layout.joined();
    draw.fontSize = layout.fontSize;
    // The lines are already broken, and a second wrap by the renderer could break them elsewhere.
    draw.wrap = false;
    return draw;
}

void Text::draw(const DrawFrame& frame, DrawSink& out) const {
    const Color shade = faded(color(), frame.alpha);
    if (text_.empty() || shade.a <= 0) return;
    TextDraw draw = laidOut(frame);
    const float scale = referenceScale();
    // Shadow and outline each take the draw by value, so their shifts and colours do not reach the
    // text drawn last.
    drawShadow(draw, {shadowOffset_.x * scale, shadowOffset_.y * scale}, faded(shadowColor_, frame.alpha),
               out);
    drawOutline(draw, outlineWidth_ * scale, faded(outlineColor_, frame.alpha), out);
    draw.color = shade;
    out.text(draw);
}

}  // namespace eng
