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
        .field("fontSize", &Text::fontSize_)
        .field<Color>("color", &Text::color_)
        .field("alignment", &Text::alignment_)
        .field("bold", &Text::bold_)
        .field<bool>("raycastTarget", &Text::raycastTarget_);
}

void Text::draw(const DrawFrame& frame, DrawSink& out) const {
    const Color shade = faded(color(), frame.alpha);
    if (text_.empty() || shade.a <= 0) return;
    out.text(TextDraw{text_, referenceFontSize(), unmirrored(referenceRect()), shade, alignment_, bold_});
}

float Text::referenceFontSize() const {
    return fontSize_ * std::fabs(object().transform().lossyScale().y) * kReferenceUnitsPerWorldUnit;
}

}  // namespace eng
