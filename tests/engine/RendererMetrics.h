#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/TextFit.h"

// Text measured by a real renderer's font, for laying texts out as they are drawn.
struct RendererMetrics : eng::TextMetrics {
    RendererMetrics(eng::Renderer& renderer, bool bold) : renderer(renderer), bold(bold) {}
    float lineWidth(const std::string& line, float fontSize) const override {
        return renderer.textWidth(line, fontSize, bold);
    }
    float lineHeight(float fontSize) const override { return renderer.lineHeight(fontSize, bold); }
    eng::Renderer& renderer;
    bool bold;
};
