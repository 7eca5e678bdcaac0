#pragma once

namespace eng {

class Renderer;
class Scene;

// Draws every canvas of the scene: sort order ascending, then tree order.
void drawScene(Scene& scene, Renderer& renderer);

}  // namespace eng
