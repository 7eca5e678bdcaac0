#pragma once

#include <string>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Drawable.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextFit.h"

namespace eng {

class ClassRegistry;

template <>
struct FieldCodec<TextAlign> {
    static constexpr bool settable = true;
    static Result<void> load(TextAlign& f, const nlohmann::json& v, LoadContext&) { return write(f, v); }
    static nlohmann::json read(TextAlign f);
    static Result<void> write(TextAlign& f, const nlohmann::json& v);
};

// Text in the element's rectangle. By default lines wrap at the rectangle's width at the set size;
// in best-fit mode the size shrinks until the text fits the rectangle, down to `minFontSize`,
// on one line when `singleLine` asks. An outline and a drop shadow keep it readable on busy art.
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
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool bestFit) { bestFit_ = bestFit; }
    float minFontSize() const { return minFontSize_; }
    void setMinFontSize(float minFontSize) { minFontSize_ = minFontSize; }
    bool singleLine() const { return singleLine_; }
    void setSingleLine(bool singleLine) { singleLine_ = singleLine; }
    Color outlineColor() const { return outlineColor_; }
    float outlineWidth() const { return outlineWidth_; }
    Color shadowColor() const { return shadowColor_; }
    Vec2 shadowOffset() const { return shadowOffset_; }

    // The font size as drawn: scaled with the element.
    float referenceFontSize() const;
    // How many reference units one of the element's units is.
    float referenceScale() const;
    // The best-fit lines and size for the rectangle as drawn now; kept while nothing it depends
    // on changes, since most texts stay the same from frame to frame.
    const TextLayout& fitted(const TextMetrics& metrics) const;
    // The text as the renderer gets it (colour aside): best-fit texts come already broken into lines.
    TextDraw laidOut(const DrawFrame& frame) const;
    void draw(const DrawFrame& frame, DrawSink& out) const override;

private:
    std::string text_;
    float fontSize_ = 36;
    TextAlign alignment_ = TextAlign::Center;
    bool bold_ = false;
    bool bestFit_ = false;
    float minFontSize_ = 20;
    bool singleLine_ = false;
    Color outlineColor_{0, 0, 0, 0};
    float outlineWidth_ = 0;  // element units; 0 draws no outline
    Color shadowColor_{0, 0, 0, 0};
    Vec2 shadowOffset_;  // element units; (0, 0) draws no shadow

    struct Fit {
        FitRequest request;
        bool bold = false;
        TextLayout layout;
        bool valid = false;
    };
    mutable Fit fit_;
};

// Sets a possibly empty label's text; an empty handle does nothing.
inline void setText(const Ref<Text>& label, std::string text) {
    if (label) label->setText(std::move(text));
}

}  // namespace eng
