#include "engine/ui/KeyNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EscapeKey.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

// Buttons whose centres lie closer than this in height read as one row (reference units).
constexpr float kSameRow = 60;
// Popups open over popups a few deep at most; older entries are long gone.
constexpr size_t kMostCovered = 8;
// Off the line of an arrow counts this many times its way along it.
constexpr float kAcrossWeight = 2;
// More than any distance on the screen: what lies beyond 45 degrees of the line comes last.
constexpr float kOutsideCone = 1e6f;

// As drawn, so that Left goes to what the player sees on the left of a mirrored canvas.
Vec2 centreOf(const Component& component) { return UiSystem::drawnCentre(component.object()); }

const SceneObject& rootOf(const Component& component) {
    const SceneObject* object = &component.object();
    while (object->parent()) object = object->parent();
    return *object;
}

bool isArrow(const std::string& key) {
    return key == "Up" || key == "Down" || key == "Left" || key == "Right";
}

bool activates(const std::string& key) { return key == "Enter" || key == "Space"; }

// "1" to "9": the lane's index from the top; -1 for any other key.
int laneNumber(const std::string& key) {
    return key.size() == 1 && key[0] >= '1' && key[0] <= '9' ? key[0] - '1' : -1;
}

Vec2 arrowDirection(const std::string& key) {
    if (key == "Up") return {0, 1};
    if (key == "Down") return {0, -1};
    if (key == "Left") return {-1, 0};
    return {1, 0};
}

std::vector<Button*> inReadingOrder(std::vector<Button*> buttons) {
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](Button* a, Button* b) { return centreOf(*a).y > centreOf(*b).y; });
    size_t rowStart = 0;
    for (size_t i = 1; i <= buttons.size(); ++i) {
        if (i < buttons.size() && centreOf(*buttons[rowStart]).y - centreOf(*buttons[i]).y < kSameRow)
            continue;
        std::stable_sort(buttons.begin() + static_cast<long>(rowStart),
                         buttons.begin() + static_cast<long>(i),
                         [](Button* a, Button* b) { return centreOf(*a).x < centreOf(*b).x; });
        rowStart = i;
    }
    return buttons;
}

bool holds(const std::vector<Button*>& buttons, const Ref<Button>& button) {
    return button && std::find(buttons.begin(), buttons.end(), button.get()) != buttons.end();
}

}  // namespace

void KeyNavigation::press(const std::string& key) {
    const Reachable reachable = [this](const Button& button) { return ui_.reachable(button); };
    if (key == "Escape") {
        keysUsed_ = true;
        pressEscape(scene_, pauseOperation_, reachable);
        return;
    }
    if (key == "P" || key == "Pause") {
        keysUsed_ = keysUsed_ || key == "P";
        pressPause(scene_, pauseOperation_, reachable, key == "P");
        return;
    }
    if (!isArrow(key) && !activates(key) && key != "Tab" && laneNumber(key) < 0) return;
    const std::vector<Selectable*> all = lanes();
    if (anyReachable(all))
        laneKey(key, all);
    else
        focusKey(key);
    keysUsed_ = true;
}

void KeyNavigation::pointerPressed(const SceneObject* selected) {
    keysUsed_ = false;
    shownLane_ = {};
    shownFocus_ = {};
    const std::vector<Selectable*> all = lanes();
    for (size_t i = 0; i < all.size(); ++i)
        if (&all[i]->object() == selected) cursor_ = i;
}

void KeyNavigation::refresh() {
    shownLane_ = {};
    shownFocus_ = {};
    if (!keysUsed_) return;
    const std::vector<Selectable*> all = lanes();
    if (!anyReachable(all)) {
        keepFocusReachable();
        shownFocus_ = focused_;
        return;
    }
    focused_ = {};
    covered_.clear();
    cursor_ = std::min(cursor_, all.size() - 1);
    if (ui_.reachable(*all[cursor_])) shownLane_ = all[cursor_]->object().ref();
}

void KeyNavigation::reset() {
    keysUsed_ = false;
    cursor_ = 2;
    focused_ = {};
    covered_.clear();
    shownLane_ = {};
    shownFocus_ = {};
}

std::vector<Selectable*> KeyNavigation::lanes() const {
    std::vector<Selectable*> out;
    if (laneTag_.empty()) return out;
    for (SceneObject* object : scene_.findAllWithTag(laneTag_))
        if (auto* lane = object->getComponent<Selectable>()) out.push_back(lane);
    std::stable_sort(out.begin(), out.end(),
                     [](Selectable* a, Selectable* b) { return centreOf(*a).y > centreOf(*b).y; });
    return out;
}

bool KeyNavigation::anyReachable(const std::vector<Selectable*>& lanes) const {
    return std::any_of(lanes.begin(), lanes.end(), [this](Selectable* lane) { return ui_.reachable(*lane); });
}

// Space or Enter on a cursor not yet shown only shows it, so that a key pressed blind taps nothing.
void KeyNavigation::laneKey(const std::string& key, const std::vector<Selectable*>& lanes) {
    if (const int number = laneNumber(key); number >= 0) {
        if (static_cast<size_t>(number) < lanes.size()) tapLane(lanes, static_cast<size_t>(number));
        return;
    }
    cursor_ = std::min(cursor_, lanes.size() - 1);
    if (key == "Up" && cursor_ > 0) --cursor_;
    if (key == "Down" && cursor_ + 1 < lanes.size()) ++cursor_;
    if (activates(key) && keysUsed_) tapLane(lanes, cursor_);
}

void KeyNavigation::tapLane(const std::vector<Selectable*>& lanes, size_t index) {
    cursor_ = index;
    if (ui_.reachable(*lanes[index])) ui_.tap(*lanes[index]);
}

// The first key on a screen shows the focus where it starts, and presses nothing.
void KeyNavigation::focusKey(const std::string& key) {
    const std::vector<Button*> buttons = focusable();
    if (buttons.empty()) return;
    if (!keysUsed_ || !holds(buttons, focused_)) {
        focused_ = firstFocus(buttons)->ref<Button>();
        shownFocus_ = focused_;
        return;
    }
    Button& current = *focused_;
    if (activates(key)) {
        current.click();
        return;
    }
    Button* next = key == "Tab" ? tabFrom(current, buttons) : stepFrom(current, buttons, arrowDirection(key));
    if (!next) return;
    focused_ = next->ref<Button>();
    shownFocus_ = focused_;
}

// Only the topmost canvas's: a popup still growing in leaves buttons beside it uncovered.
std::vector<Button*> KeyNavigation::focusable() const {
    std::vector<Button*> buttons =
        clickableButtons(scene_, [this](const Button& button) { return ui_.reachable(button); });
    if (buttons.empty()) return buttons;
    const SceneObject* top = &rootOf(*buttons.front());
    std::erase_if(buttons, [&](Button* button) { return &rootOf(*button) != top; });
    return inReadingOrder(std::move(buttons));
}

// The nearest button ahead, counting a step off the arrow's line as more than one along it; one
// within 45 degrees of the line before any other on that side.
Button* KeyNavigation::stepFrom(const Button& from, const std::vector<Button*>& buttons,
                                Vec2 direction) const {
    const Vec2 start = centreOf(from);
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* button : buttons) {
        const Vec2 at = centreOf(*button);
        const Vec2 d{at.x - start.x, at.y - start.y};
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::fabs(d.x * direction.y - d.y * direction.x);
        if (button == &from || along < 1) continue;
        const float score = along + kAcrossWeight * across + (along >= across ? 0 : kOutsideCone);
        if (score < bestScore) {
            bestScore = score;
            best = button;
        }
    }
    return best;
}

Button* KeyNavigation::tabFrom(const Button& from, const std::vector<Button*>& buttons) const {
    const auto at = std::find(buttons.begin(), buttons.end(), &from);
    if (at == buttons.end() || at + 1 == buttons.end()) return buttons.front();
    return *(at + 1);
}

Button* KeyNavigation::firstFocus(const std::vector<Button*>& buttons) const {
    const auto marked =
        std::find_if(buttons.begin(), buttons.end(), [](Button* b) { return b->focusFirst(); });
    return marked != buttons.end() ? *marked : buttons.front();
}

void KeyNavigation::keepFocusReachable() {
    const std::vector<Button*> buttons = focusable();
    if (holds(buttons, focused_)) return;
    for (size_t i = covered_.size(); i-- > 0;) {
        if (!holds(buttons, covered_[i])) continue;
        focused_ = covered_[i];
        covered_.resize(i);
        return;
    }
    if (focused_) covered_.push_back(focused_);
    if (covered_.size() > kMostCovered) covered_.erase(covered_.begin());
    focused_ = buttons.empty() ? Ref<Button>() : firstFocus(buttons)->ref<Button>();
}

}  // namespace eng
