#pragma once

#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Drawable.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace eng {

class ClassRegistry;

template <>
struct FieldCodec<TextAlign> {
    static constexpr bool settable = true;
    static Result<void> load(TextAlign& f, const nlohmann::json& v, LoadContext&) { return write(f, v); }
    static nlohmann::json read(TextAlign f);
    static Result<void> write(TextAlign& f, const nlohmann::json& v);
};

// A line of text in the element's rectangle.
class Text : public Graphic {
public:
    static void registerClass(ClassRegistry& registry);

    Text() : Graphic(false) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return fontSize_; }
    void setFontSize(float fontSize) { fontSize_ = fontSize; }
    TextAlign alignment() const { return alignment_; }
    void setAlignment(TextAlign alignment) { alignment_ = alignment; }
    bool bold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }

    // The font size as drawn: scaled with the element.
    float referenceFontSize() const;
    void draw(const DrawFrame& frame, DrawSink& out) const override;

private:
    std::string text_;
    float fontSize_ = 36;
    TextAlign alignment_ = TextAlign::Center;
    bool bold_ = false;
};

// Sets a possibly empty label's text; an empty handle does nothing.
inline void setText(const Ref<Text>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

}  // namespace eng
