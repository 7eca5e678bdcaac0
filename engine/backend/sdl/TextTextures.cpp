/*
 * Renders strings with SDL_ttf into white textures and answers questions about their measures.
 * render() looks in textures_ first and, on a miss, takes a font from font(), draws a surface and
 * uploads it. measure() and lineSkip() go through the same font(), so they share its open fonts
 * with render(). Without SDL_ttf running, font() gives nullptr and its callers return an empty
 * result or -1.
 */
#include "engine/backend/sdl/TextTextures.h"

#include <SDL_ttf.h>

#include "engine/backend/sdl/FontLocator.h"
#include "engine/core/Log.h"

namespace eng {

void TextTextures::FontCloser::operator()(TTF_Font* font) const { TTF_CloseFont(font); }

TextTextures::TextTextures(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {
    if (TTF_Init() != 0) {
        log_.error(std::string("text: SDL_ttf does not start: ") + TTF_GetError());
        return;
    }
    ready_ = true;
    // The index is the boldness, as font() reads it: 0 regular, 1 bold.
    files_[0] = locateFont(false);
    files_[1] = locateFont(true);
}

TextTextures::~TextTextures() {
    // Fonts must be closed while SDL_ttf still runs. Left to the members' own destructors, they
    // would be closed after TTF_Quit().
    textures_.clear();
    fonts_.clear();
    if (ready_) TTF_Quit();
}

TextTextures::Rendered TextTextures::render(const std::string& text, bool bold, int pixelSize, int wrapWidth,
                                            int align) {
    if (text.empty() || pixelSize <= 0) return {};
    if (Entry* cached = textures_.find(Probe{text, bold, pixelSize, wrapWidth, align}))
        return {cached->texture.get(), cached->width, cached->height, &cached->text, cached->serial};

    TTF_Font* face = font(bold, pixelSize);
    if (!face) return {};
    // The alignment is a setting of the font, which other texts of this size share, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(face, align);
    const SDL_Color white{255, 255, 255, 255};
    const SurfaceHandle surface(
        TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), white, static_cast<Uint32>(wrapWidth)));
    if (!surface) return {};
    Entry entry{TextureHandle(SDL_CreateTextureFromSurface(renderer_, surface.get())), surface->w, surface->h,
                text, nextTextureSerial()};
    if (!entry.texture) return {};
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    const Entry& stored = textures_.insert(Key{text, bold, pixelSize, wrapWidth, align}, std::move(entry));
    return {stored.texture.get(), stored.width, stored.height, &stored.text, stored.serial};
}

int TextTextures::measure(const std::string& text, bool bold, int pixelSize) {
    // A size of 0 or less does not reach font(), so it neither takes a place among the open fonts
    // nor logs an error.
    TTF_Font* f = pixelSize > 0 ? font(bold, pixelSize) : nullptr;
    int width = 0, height = 0;
    if (!f || TTF_SizeUTF8(f, text.c_str(), &width, &height) != 0) return -1;
    return width;
}

int TextTextures::lineSkip(bool bold, int pixelSize) {
    TTF_Font* f = pixelSize > 0 ? font(bold, pixelSize) : nullptr;
    return f ? TTF_FontLineSkip(f) : -1;
}

TTF_Font* TextTextures::font(bool bold, int pixelSize) {
    if (!ready_) return nullptr;
    const auto key = std::make_pair(bold, pixelSize);
    // A find may yield a stored nullptr, from a font that did not open. The cache owns the font:
    // use the result at once, since a later insertion may close it.
    if (const auto* found = fonts_.find(key)) return found->get();
    TTF_Font* opened = TTF_OpenFont(files_[bold ? 1 : 0].c_str(), pixelSize);
    if (!opened && !reportedFailure_) {
        // One flag for both faces and all sizes: only the first failure is logged.
        reportedFailure_ = true;
        log_.error("text: cannot open the font " + files_[bold ? 1 : 0] + ": " + TTF_GetError());
    }
    // A font that does not open is not tried again at every frame.
    return fonts_.insert(key, std::unique_ptr<TTF_Font, FontCloser>(opened)).get();
}

}  // namespace eng
