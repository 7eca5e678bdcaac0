// One warm frame drawn offscreen at 1920 x 1080 against the same picture drawn with bare SDL
// calls: the same copies, fills and shapes, every texture made by SDL_image and SDL_ttf directly
// at the size the game drew it, so each copy is at its texture's own size. Where the game drew
// its frame through the picture it keeps of the last one (a warm frame changes nothing: one
// copy), the floor makes that picture once from the same calls and copies it too. A batch is 16
// frames, so that the first frame after the other side ran (its caches cold) weighs little.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "bench/floor/GameScene.h"
#include "bench/floor/Rows.h"
#include "engine/HeadlessRuntime.h"
#include "engine/backend/sdl/FontLocator.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/SceneDrawer.h"

namespace bench {

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFramesPerBatch = 16;

// The bare side: a software renderer on its own picture and its own textures.
class BareDrawing {
public:
    BareDrawing() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        fonts_[0] = eng::locateFont(false);
        fonts_[1] = eng::locateFont(true);
    }
    ~BareDrawing() {
        for (auto& [key, texture] : sprites_) SDL_DestroyTexture(texture);
        for (auto& [key, texture] : texts_) SDL_DestroyTexture(texture);
        if (layer_) SDL_DestroyTexture(layer_);
        for (auto& [key, font] : openFonts_) TTF_CloseFont(font);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    BareDrawing(const BareDrawing&) = delete;
    BareDrawing& operator=(const BareDrawing&) = delete;

    // Makes every texture the game's frame used, with the libraries' own calls, and the picture of
    // the first `layered` calls when the game copied those from one.
    void prepare(const std::vector<eng::SdlBlit>& blits, size_t layered, const SDL_Rect& area) {
        area_ = area;
        calls_.clear();
        for (const eng::SdlBlit& b : blits) {
            Call call{b, nullptr};
            if (b.kind == eng::SdlBlit::Kind::Sprite) call.texture = sprite(b);
            if (b.kind == eng::SdlBlit::Kind::Text) call.texture = text(b);
            calls_.push_back(call);
        }
        layered_ = layered;
        if (layered_ == 0) return;
        layer_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        SDL_SetRenderTarget(renderer_, layer_);
        clear();
        replay(0, layered_);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    }

    void draw() const {
        if (layered_ > 0) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
            SDL_RenderSetClipRect(renderer_, &area_);
        } else {
            clear();
        }
        replay(layered_, calls_.size());
        SDL_RenderFlush(renderer_);
    }

    const SDL_Surface* picture() const { return surface_; }
    size_t calls() const { return calls_.size(); }

private:
    struct Call {
        eng::SdlBlit blit;
        SDL_Texture* texture;
    };

    void clear() const {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderSetClipRect(renderer_, &area_);
    }

    void replay(size_t from, size_t to) const {
        for (size_t i = from; i < to; ++i) {
            const eng::SdlBlit& b = calls_[i].blit;
            SDL_Texture* texture = calls_[i].texture;
            if (b.kind == eng::SdlBlit::Kind::Fill) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer_, b.color.r, b.color.g, b.color.b, b.color.a);
                SDL_RenderFillRectF(renderer_, &b.dest);
                continue;
            }
            if (b.kind == eng::SdlBlit::Kind::Shape) {
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(renderer_, nullptr, b.triangles.data(),
                                   static_cast<int>(b.triangles.size()), nullptr, 0);
                continue;
            }
            SDL_SetTextureBlendMode(texture, b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(texture, b.color.r, b.color.g, b.color.b);
            SDL_SetTextureAlphaMod(texture, b.color.a);
            SDL_RenderCopyF(renderer_, texture, &b.source, &b.dest);
        }
    }

    SDL_Texture* sprite(const eng::SdlBlit& b) {
        int w = 0, h = 0;
        SDL_QueryTexture(b.texture, nullptr, nullptr, &w, &h);
        const std::string file = b.sprite->file.string();
        SDL_Texture*& texture = sprites_[{file, w, h, b.mirrored, b.opaque}];
        if (texture) return texture;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = b.sprite->file.extension() == ".svg"
                                     ? eng::SpriteTextures::sizedSvg(bytes.str(), w, h)
                                     : bytes.str();
        SDL_RWops* source = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        SDL_Surface* surface =
            b.sprite->file.extension() == ".svg" ? IMG_LoadSizedSVG_RW(source, w, h) : IMG_Load_RW(source, 0);
        SDL_RWclose(source);
        if (b.mirrored) eng::SpriteTextures::mirror(*surface);
        if (b.opaque) {  // an opaque copy at full alpha goes from a texture in the picture's own format
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
            SDL_FreeSurface(surface);
            surface = converted;
        }
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }

    SDL_Texture* text(const eng::SdlBlit& b) {
        SDL_Texture*& texture = texts_[{*b.text, b.bold, b.pixelSize, b.wrapWidth, b.align}];
        if (texture) return texture;
        TTF_Font*& font = openFonts_[{b.bold, b.pixelSize}];
        if (!font) font = TTF_OpenFont(fonts_[b.bold ? 1 : 0].c_str(), b.pixelSize);
        TTF_SetFontWrappedAlign(font, b.align);
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
            font, b.text->c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(b.wrapWidth));
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Rect area_{};
    SDL_Texture* layer_ = nullptr;
    size_t layered_ = 0;
    std::string fonts_[2];
    std::vector<Call> calls_;
    std::map<std::tuple<std::string, int, int, bool, bool>, SDL_Texture*> sprites_;
    std::map<std::tuple<std::string, bool, int, int, int>, SDL_Texture*> texts_;
    std::map<std::pair<bool, int>, TTF_Font*> openFonts_;
};

Row drawRow(const Settings& settings, bool match) {
    const std::string name = match ? "warm frame drawn, mid-match" : "warm frame drawn, home";
    auto rt = gameAt(7, match, match ? 900 : 60);
    auto target = eng::OffscreenTarget::create(kWidth, kHeight);
    if (!rt || !target) return Row{name, "-", "-", {}, "≤ 1.2 ×, < 8 ms", false, "NO PICTURE"};
    eng::SdlRenderer renderer(target.value()->renderer(), rt->runtime().log());
    auto gameFrame = [&] {
        renderer.beginFrame();
        eng::drawScene(rt->runtime().scene(), renderer);
        renderer.endFrame();
        SDL_RenderFlush(renderer.sdl());
    };
    // Warm: every raster and text made, and the kept picture made after two calm frames, so that
    // the floor replays the calls of the frames that are timed.
    for (int i = 0; i < 4; ++i) gameFrame();
    BareDrawing bare;
    bare.prepare(renderer.frameBlits(), renderer.layerBlits(), renderer.area());
    bare.draw();
    const Figure f = bench::alternate(
        settings.pairs,
        [&] {
            for (int i = 0; i < kFramesPerBatch; ++i) gameFrame();
        },
        [&] {
            for (int i = 0; i < kFramesPerBatch; ++i) bare.draw();
        });
    SDL_Surface* gamePicture = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_RenderReadPixels(renderer.sdl(), nullptr, SDL_PIXELFORMAT_RGB888, gamePicture->pixels,
                         gamePicture->pitch);
    const PictureDiff diff = comparePictures(gamePicture, bare.picture());

    SDL_FreeSurface(gamePicture);
    const bool same = diff.sameSize && diff.pixels == 0;
    const double frame = f.game / kFramesPerBatch;

    Row row;
    row.name = name;
    row.game = milliseconds(frame);
    row.floor = milliseconds(f.floor / kFramesPerBatch);
    row.figure = f;
    row.goal = "≤ 1.2 ×, < 8 ms";
    row.met = same && f.ratio <= 1.2 && frame < 0.008;
    row.check = same ? "pictures identical, " + std::to_string(bare.calls()) + " copies, fills and shapes, " +
                           std::to_string(renderer.layerBlits()) + " of them through the kept picture"
                     : "PICTURES DIFFER in " + std::to_string(diff.pixels) + " pixels, x " +
                           std::to_string(diff.left) + ".." + std::to_string(diff.right) + " y " +
                           std::to_string(diff.top) + ".." + std::to_string(diff.bottom) + " by " +
                           std::to_string(diff.largestGap);
    rt.reset();
    forgetGame();
    return row;
}

}  // namespace

std::vector<Row> drawRows(const Settings& settings) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_Init(SDL_INIT_VIDEO);
    TTF_Init();
    std::vector<Row> rows{drawRow(settings, false), drawRow(settings, true)};
    TTF_Quit();
    return rows;
}

}  // namespace bench
