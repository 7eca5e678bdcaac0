#pragma once

#include <string>

#include "engine/core/Drawable.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

namespace eng {

class ClassRegistry;
class SceneObject;
class Text;

// An editable line of text. The shown Text, the placeholder and the character count (a Text
// reading "7/16", in another colour once the limit is reached) follow every change.
class InputField : public Selectable {
public:
    static void registerClass(ClassRegistry& registry);

    const std::string& text() const { return text_; }
    // Cut to the character limit.
    void setText(std::string text);
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit) { characterLimit_ = limit; }
    const Ref<SceneObject>& textComponent() const { return textComponent_; }
    const Ref<SceneObject>& placeholder() const { return placeholder_; }
    const Ref<SceneObject>& counter() const { return counter_; }
    // Its number of characters (not bytes).
    int length() const;

    // Typing: appends what fits under the limit.
    void type(const std::string& characters);
    // Deletes the last character (a whole UTF-8 sequence).
    void backspace();

    // The Text that shows the field's text; nullptr if none.
    Text* shownText() const;

    void awake() override;
    // The caret: blinks at the end of the shown text while the field is selected.
    void drawOver(const DrawFrame& frame, DrawSink& out) const override;

private:
    void refresh();
    void showCount();

    std::string text_;
    int characterLimit_ = 0;
    Ref<SceneObject> textComponent_;
    Ref<SceneObject> placeholder_;
    Ref<SceneObject> counter_;
    Color counterColor_{120, 110, 120, 1};
    Color counterFullColor_{206, 60, 48, 1};
};

}  // namespace eng
