#pragma once

namespace eng {

class Button;
class Scene;

// The Escape key: resumes a paused match, else backs out of the topmost popup (a button whose
// operation's name holds "Back" or "back"), else pauses a running match. Clicks the button as a
// player would and returns it; nullptr when nothing answers the key.
Button* pressEscape(Scene& scene);

}  // namespace eng
