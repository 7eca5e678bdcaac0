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

std::string FieldCodec<TextAlign>::write(TextAlign& f, const nlohmann::json& v) {
    if (!v.is_string()) return expected("\"left\", \"center\" or \"right\"", v);
    const std::string name = v.get<std::string>();
    if (name == "left")
        f = TextAlign::Left;
    else if (name == "center")
        f = TextAlign::Center;
    else if (name == "right")
        f = TextAlign::Right;
    else
        return "unknown alignment '" + name + "' (left, center or right)";
    return "";
}

void Text::registerClass(ClassRegistry& registry) {
    registry.add<Text>("Text")
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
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

float Text::referenceScale() const {
    return std::fabs(object().transform().lossyScale().y) * kReferenceUnitsPerWorldUnit;
}

float Text::referenceFontSize() const { return fontSize_ * referenceScale(); }

namespace {

bool sameRequest(const FitRequest& a, const FitRequest& b) {
    return a.text == b.text && a.maxSize == b.maxSize && a.minSize == b.minSize && a.width == b.width &&
           a.height == b.height && a.singleLine == b.singleLine;
}

}  // namespace

const TextLayout& Text::fitted(const TextMetrics& metrics) const {
    const Rect box = referenceRect();
    const float scale = referenceScale();
    FitRequest request{
        text_, fontSize_ * scale, minFontSize_ * scale, std::fabs(box.w), std::fabs(box.h), singleLine_};
    if (fit_.valid && fit_.bold == bold_ && sameRequest(fit_.request, request)) return fit_.layout;
    fit_.layout = fitText(request, metrics);
    fit_.bold = bold_;
    fit_.request = std::move(request);
    fit_.valid = true;
    return fit_.layout;
}

}  // namespace eng
