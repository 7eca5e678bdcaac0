#pragma once

namespace eng {

class AdsSystem;
class AndroidSystem;
class Renderer;

// Draws what the phone's platform puts over the game, bottom to top: banner ads, a showing
// interstitial, the share sheet and the current toast. Either system may be missing.
void drawPlatformOverlays(const AdsSystem* ads, const AndroidSystem* android, double now, Renderer& renderer);

}  // namespace eng
