/*
 * Keeps an editable UTF-8 string and pushes it to the objects that show it. Edits end in refresh,
 * which updates the shown text, the placeholder and the counter together. Limits and lengths count
 * characters, while cuts are made in bytes at character starts, so no sequence is split. The caret
 * is worked out afresh at drawing time from the laid-out text.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

constexpr double kCaretBlinkPeriod = 1.0;
constexpr float kCaretWidth = 3;

// In UTF-8 the bytes after a character's first one have the form 10xxxxxx.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the first `limit` characters of `text`.
size_t prefixBytes(const std::string& text, size_t limit) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (isContinuationByte(text[i])) continue;
        // Stops at the start of the first character too many, so the one before keeps all its
        // bytes: "aéb" with limit 2 gives 3.
        if (characters == limit) return i;
        ++characters;
    }
    return text.size();
}

}  // namespace

void InputField::registerClass(ClassRegistry& registry) {
    registry.add<InputField>("InputField")
        .field<bool>("interactable", &InputField::interactable_)
        .field("text", &InputField::text_)
        .field("characterLimit", &InputField::characterLimit_)
        .field("textComponent", &InputField::textComponent_)
        .field("placeholder", &InputField::placeholder_)
        .field("counter", &InputField::counter_)
        .field<Color>("counterColor", &InputField::counterColor_)
        .field<Color>("counterFullColor", &InputField::counterFullColor_);
}

void InputField::setText(std::string text) {
    text_ = std::move(text);
    // A limit of zero or less means none.
    if (characterLimit_ > 0) text_.resize(prefixBytes(text_, static_cast<size_t>(characterLimit_)));
    refresh();
}

// The limit cuts from the end: with 15 of 16 characters present, typing "ab" adds only "a".
void InputField::type(const std::string& characters) { setText(text_ + characters); }

void InputField::backspace() {
    if (text_.empty()) return;
    // Steps back over continuation bytes to the character's first byte, then cuts there.
    size_t end = text_.size() - 1;
    while (end > 0 && isContinuationByte(text_[end])) --end;
    text_.resize(end);
    refresh();
}

Text* InputField::shownText() const {
    return textComponent_ ? textComponent_->getComponent<Text>() : nullptr;
}

// Text set by the loaded fields has not passed through setText, so this applies the limit and
// fills the shown objects.
void InputField::awake() { setText(std::move(text_)); }

int InputField::length() const {
    return static_cast<int>(
        std::count_if(text_.begin(), text_.end(), [](char c) { return !isContinuationByte(c); }));
}

void InputField::refresh() {
    if (Text* shown = shownText()) shown->setText(text_);
    if (placeholder_) placeholder_->setActive(text_.empty());
    showCount();
}

// Without a limit there is nothing to count towards.
void InputField::showCount() {
    Text* count = counter_ ? counter_->getComponent<Text>() : nullptr;
    if (!count) return;
    if (characterLimit_ <= 0) {
        count->setText("");
        return;
    }
    count->setText(std::to_string(length()) + "/" + std::to_string(characterLimit_));
    count->setColor(length() >= characterLimit_ ? counterFullColor_ : counterColor_);
}

void InputField::drawOver(const DrawFrame& frame, DrawSink& out) const {
    // Without a way to measure text the caret's place is unknown, so none is drawn.
    if (frame.selected != &object() || !frame.textWidth) return;
    // Visible in the first half of the period, hidden in the second.
    if (std::fmod(frame.now, kCaretBlinkPeriod) >= kCaretBlinkPeriod / 2) return;
    const Text* shown = shownText();
    if (!shown || !shown->object().activeInHierarchy()) return;
    const TextDraw drawn = shown->laidOut(frame);
    const Rect box = drawn.rect;
    const float size = drawn.fontSize;
    // A best-fit text comes in lines; the caret follows the last one.
    const std::string lastLine = drawn.wrap ? text_ : drawn.text.substr(drawn.text.rfind('\n') + 1);
    const float width = frame.textWidth(lastLine, size, shown->bold());
    // With the box centred on 0, 200 wide, and a text 80 wide, the end is at 40 centred, -20
    // left-aligned and 100 right-aligned.
    float x = box.cx + width / 2;
    if (shown->alignment() == TextAlign::Left) x = box.cx - box.w / 2 + width;
    if (shown->alignment() == TextAlign::Right) x = box.cx + box.w / 2;
    out.rect(RectDraw{{x + kCaretWidth, box.cy, kCaretWidth, size}, faded(shown->color(), frame.alpha)});
}

}  // namespace eng
