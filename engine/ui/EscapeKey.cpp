/*
 * Picks one of the clickable buttons by its operation and clicks it. The list comes topmost first,
 * and a rule scans all of it before the next rule is tried, so the kind of operation outranks the
 * drawing order. The two entry points differ in the order of their rules.
 */
#include "engine/ui/EscapeKey.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"

namespace eng {

namespace {

template <class Wanted>
Button* firstWhere(const std::vector<Button*>& buttons, Wanted wanted) {
    const auto found =
        std::find_if(buttons.begin(), buttons.end(), [&](Button* b) { return wanted(b->onClick()); });
    return found == buttons.end() ? nullptr : *found;
}

// Case counts: "resumeMatch" holds "resume", "ResumeMatch" does not.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool resumes(const OperationRef& op) { return contains(op.operation, "resume"); }

}  // namespace

Button* pressEscape(Scene& scene, const std::string& pauseOperation, const Reachable& reachable) {
    const std::vector<Button*> buttons = clickableButtons(scene, reachable);
    Button* chosen = firstWhere(buttons, resumes);
    if (!chosen)
        chosen = firstWhere(buttons, [](const OperationRef& op) {
            return contains(op.operation, "Back") || contains(op.operation, "back");
        });
    if (!chosen)
        chosen = firstWhere(buttons, [&](const OperationRef& op) { return op.text() == pauseOperation; });
    if (chosen) chosen->click();
    return chosen;
}

Button* pressPause(Scene& scene, const std::string& pauseOperation, const Reachable& reachable,
                   bool orResume) {
    const std::vector<Button*> buttons = clickableButtons(scene, reachable);
    // Pausing is tried before resuming here, and must equal the whole "Class.operation" text, not
    // just a part of the name.
    Button* chosen = firstWhere(buttons, [&](const OperationRef& op) { return op.text() == pauseOperation; });
    if (!chosen && orResume) chosen = firstWhere(buttons, resumes);
    if (chosen) chosen->click();
    return chosen;
}

}  // namespace eng
