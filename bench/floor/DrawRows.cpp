// One warm frame drawn offscreen at 1920 x 1080 against the same picture drawn with bare SDL
// calls: the same copies, fills and shapes, every texture made by SDL_image and SDL_ttf directly
// at the size the game drew it, so each copy is at its texture's own size. Where the game drew
// its frame through the picture it keeps of the last one (a warm frame changes nothing: one
// copy), the floor makes that picture once from the same calls and copies it too. A batch is 16
// frames, so that the first frame after the other side ran (its caches cold) weighs little.
//
// Moving frames are what a player sees: before each frame drawn the game runs one frame of game
// time (untimed), and draws through its kept picture as in play, redrawing only where the frame
// changed. The floor replays that frame's own calls a batch later (so that either side may go
// first in a pair): the same places of its own kept picture cleared and drawn again, clipped to
// them, and the picture copied; or, where the game drew the frame directly, every call. Each
// frame's picture is compared between the sides.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

#include "bench/floor/Crowd.h"
#include "bench/floor/GameScene.h"
#include "bench/floor/Rows.h"
#include "engine/HeadlessRuntime.h"
#include "engine/backend/sdl/FontLocator.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/StaticLayer.h"
#include "engine/render/SceneDrawer.h"

namespace bench {

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFramesPerBatch = 16;
constexpr const char* kGoal = "≤ 1.2 ×, < 8 ms";

// One blit with what the floor needs to make its texture after the game's caches let it go.
struct Kept {
    eng::SdlBlit blit;          // its texture and text pointers cleared: they may not live on
    int width = 0, height = 0;  // of the game's texture
    std::string text;
};

Kept kept(const eng::SdlBlit& b) {
    Kept k{b, 0, 0, b.text ? *b.text : std::string()};
    if (b.texture) SDL_QueryTexture(b.texture, nullptr, nullptr, &k.width, &k.height);
    k.blit.texture = nullptr;
    k.blit.text = nullptr;
    return k;
}

// A place of the kept picture that the game drew again, and which of the frame's blits it drew.
struct Place {
    SDL_Rect rect{};
    std::vector<size_t> drawn;
};

// What the game's renderer did in one frame, and a print of the picture it made.
struct DrawnFrame {
    std::vector<Kept> blits;
    SDL_Rect area{};
    bool layered = false;  // through the kept picture
    std::vector<Place> places;
    std::uint64_t picture = 0;
};

// A number that tells two different pictures apart (as near as matters), so that every frame of
// both sides can be compared without keeping them all. The unused fourth byte is left out.
std::uint64_t pictureHash(const SDL_Surface* s) {
    static_assert(kWidth % 8 == 0, "a row is whole groups of four pairs of pixels");
    constexpr std::uint64_t kPrime = 1099511628211ull, kRgb = 0x00FFFFFF00FFFFFFull;
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w / 2; x += 4)
            for (int k = 0; k < 4; ++k) {
                std::uint64_t pair = 0;
                std::memcpy(&pair, row + (x + k) * 8, 8);
                lanes[k] = (lanes[k] ^ (pair & kRgb)) * kPrime;
            }
    }
    std::uint64_t h = 0;
    for (std::uint64_t lane : lanes) h = (h ^ lane) * kPrime;
    return h;
}

DrawnFrame drawnFrame(const eng::SdlRenderer& renderer, const SDL_Surface* picture) {
    DrawnFrame frame;
    for (const eng::SdlBlit& b : renderer.frameBlits()) frame.blits.push_back(kept(b));
    frame.area = renderer.area();
    frame.layered = renderer.layerBlits() > 0;
    for (const SDL_Rect& rect : renderer.redrawnPlaces()) {
        Place place{rect, {}};
        for (size_t i = 0; i < frame.blits.size(); ++i) {
            const SDL_Rect reach = eng::StaticLayer::reach(frame.blits[i].blit);
            if (SDL_HasIntersection(&reach, &rect)) place.drawn.push_back(i);
        }
        frame.places.push_back(std::move(place));
    }
    frame.picture = pictureHash(picture);
    return frame;
}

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
        for (const eng::SdlBlit& b : blits) calls_.push_back(call(kept(b)));
        layered_ = layered;
        if (layered_ == 0) return;
        makeLayer();
        SDL_SetRenderTarget(renderer_, layer_);  // which leaves it unclipped
        SDL_RenderSetClipRect(renderer_, &area_);
        replay(0, layered_);
        SDL_SetRenderTarget(renderer_, nullptr);
    }

    void draw() const {
        if (layered_ > 0)
            copyLayer();
        else
            clear();
        replay(layered_, calls_.size());
        SDL_RenderFlush(renderer_);
    }

    // Takes a frame the game drew, its textures made (those it lacks), to draw next.
    void take(const DrawnFrame& frame) {
        if (!layer_) makeLayer();
        area_ = frame.area;
        calls_.clear();
        for (const Kept& k : frame.blits) calls_.push_back(call(k));
        layered_ = frame.layered ? calls_.size() : 0;
        places_ = frame.places;
    }

    // Draws the frame taken as the game did: by redrawing the places of the kept picture that
    // changed and copying it, or directly.
    void drawTaken() const {
        if (layered_ == 0) {
            clear();
            replay(0, calls_.size());
        } else {
            redrawLayer();
            copyLayer();
        }
        SDL_RenderFlush(renderer_);
    }

    // Draws the frame taken with every call, as a renderer that keeps no picture would.
    void drawEveryCall() const {
        clear();
        replay(0, calls_.size());
        SDL_RenderFlush(renderer_);
    }

    const SDL_Surface* picture() const { return surface_; }
    size_t calls() const { return calls_.size(); }

private:
    struct Call {
        eng::SdlBlit blit;
        SDL_Texture* texture;
    };

    Call call(const Kept& k) {
        Call call{k.blit, nullptr};
        if (k.blit.kind == eng::SdlBlit::Kind::Sprite) call.texture = sprite(k);
        if (k.blit.kind == eng::SdlBlit::Kind::Text) call.texture = text(k);
        return call;
    }

    void clear() const {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderSetClipRect(renderer_, &area_);
    }

    // A black picture of the output's size and format, as the game keeps.
    void makeLayer() {
        layer_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderTarget(renderer_, layer_);
        clear();
        SDL_SetRenderTarget(renderer_, nullptr);
    }

    void copyLayer() const {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
        SDL_RenderSetClipRect(renderer_, &area_);
    }

    void redrawLayer() const {
        if (places_.empty()) return;
        SDL_SetRenderTarget(renderer_, layer_);
        for (const Place& place : places_) {
            SDL_RenderSetClipRect(renderer_, &place.rect);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer_, &place.rect);
            for (size_t i : place.drawn) run(calls_[i]);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
    }

    void replay(size_t from, size_t to) const {
        for (size_t i = from; i < to; ++i) run(calls_[i]);
    }

    void run(const Call& call) const {
        const eng::SdlBlit& b = call.blit;
        SDL_Texture* texture = call.texture;
        if (b.kind == eng::SdlBlit::Kind::Fill) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, b.color.r, b.color.g, b.color.b, b.color.a);
            SDL_RenderFillRectF(renderer_, &b.dest);
            return;
        }
        if (b.kind == eng::SdlBlit::Kind::Shape) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer_, nullptr, b.triangles.data(), static_cast<int>(b.triangles.size()),
                               nullptr, 0);
            return;
        }
        SDL_SetTextureBlendMode(texture, b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, b.color.r, b.color.g, b.color.b);
        SDL_SetTextureAlphaMod(texture, b.color.a);
        SDL_RenderCopyF(renderer_, texture, &b.source, &b.dest);
    }

    SDL_Texture* sprite(const Kept& k) {
        const eng::SdlBlit& b = k.blit;
        const int w = k.width, h = k.height;
        const std::string file = b.sprite->file.string();
        SDL_Texture*& texture = sprites_[{file, w, h, b.mirrored}];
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
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }

    SDL_Texture* text(const Kept& k) {
        const eng::SdlBlit& b = k.blit;
        SDL_Texture*& texture = texts_[{k.text, b.bold, b.pixelSize, b.wrapWidth, b.align}];
        if (texture) return texture;
        TTF_Font*& font = openFonts_[{b.bold, b.pixelSize}];
        if (!font) font = TTF_OpenFont(fonts_[b.bold ? 1 : 0].c_str(), b.pixelSize);
        TTF_SetFontWrappedAlign(font, b.align);
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
            font, k.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(b.wrapWidth));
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
    std::vector<Place> places_;
    std::map<std::tuple<std::string, int, int, bool>, SDL_Texture*> sprites_;
    std::map<std::tuple<std::string, bool, int, int, int>, SDL_Texture*> texts_;
    std::map<std::pair<bool, int>, TTF_Font*> openFonts_;
};

// One frame of the game drawn as in play, through the renderer and its kept picture.
void drawGame(eng::HeadlessRuntime& rt, eng::SdlRenderer& renderer) {
    renderer.beginFrame();
    eng::drawScene(rt.runtime().scene(), renderer);
    renderer.endFrame();
    SDL_RenderFlush(renderer.sdl());
}

std::string differences(const PictureDiff& diff) {
    return "PICTURES DIFFER in " + std::to_string(diff.pixels) + " pixels, x " + std::to_string(diff.left) +
           ".." + std::to_string(diff.right) + " y " + std::to_string(diff.top) + ".." +
           std::to_string(diff.bottom) + " by " + std::to_string(diff.largestGap);
}

// The row of a figure of kFramesPerBatch frames a batch, met when the pictures are the same.
Row frameRow(const std::string& name, const Figure& f, bool same, const std::string& check,
             double mostRatio = 1.2, const char* goal = kGoal) {
    const double frame = f.game / kFramesPerBatch;
    Row row;
    row.name = name;
    row.game = milliseconds(frame);
    row.floor = milliseconds(f.floor / kFramesPerBatch);
    row.figure = f;
    row.unitsPerBatch = kFramesPerBatch;
    row.goal = goal;
    row.met = same && f.ratio <= mostRatio && frame < 0.008;
    row.check = check;
    return row;
}

// The game at home or mid-match, drawing offscreen through a renderer of its own.
struct GameDrawing {
    std::unique_ptr<eng::HeadlessRuntime> rt;
    std::unique_ptr<eng::OffscreenTarget> target;
    std::unique_ptr<eng::SdlRenderer> renderer;

    ~GameDrawing() {
        renderer.reset();  // its textures before the SDL renderer they belong to
        target.reset();
        rt.reset();
        forgetGame();
    }
    void draw() const { drawGame(*rt, *renderer); }
};

std::unique_ptr<GameDrawing> gameDrawing(bool match, int frames = -1) {
    auto game = std::make_unique<GameDrawing>();
    game->rt = gameAt(7, match, frames >= 0 ? frames : match ? 900 : 60);
    auto target = eng::OffscreenTarget::create(kWidth, kHeight);
    if (!game->rt || !target) return nullptr;
    game->target = std::move(target.value());
    game->renderer = std::make_unique<eng::SdlRenderer>(game->target->renderer(), game->rt->runtime().log());
    return game;
}

Row drawRow(const Settings& settings, bool match) {
    const std::string name = match ? "warm frame drawn, mid-match" : "warm frame drawn, home";
    const std::unique_ptr<GameDrawing> game = gameDrawing(match);
    if (!game) return Row{name, "-", "-", {}, kGoal, false, "NO PICTURE"};
    const eng::SdlRenderer& renderer = *game->renderer;
    // Warm: every raster and text made, and the kept picture made after two calm frames, so that
    // the floor replays the calls of the frames that are timed.
    for (int i = 0; i < 4; ++i) game->draw();
    BareDrawing bare;
    bare.prepare(renderer.frameBlits(), renderer.layerBlits(), renderer.area());
    bare.draw();
    const Figure f = bench::alternate(
        settings.pairs,
        [&] {
            for (int i = 0; i < kFramesPerBatch; ++i) game->draw();
        },
        [&] {
            for (int i = 0; i < kFramesPerBatch; ++i) bare.draw();
        });
    const PictureDiff diff = comparePictures(game->target->picture(), bare.picture());
    const bool same = diff.sameSize && diff.pixels == 0;
    return frameRow(name, f, same,
                    same ? "pictures identical, " + std::to_string(bare.calls()) +
                               " copies, fills and shapes, " + std::to_string(renderer.layerBlits()) +
                               " of them through the kept picture"
                         : differences(diff));
}

// Steps run untimed, to warm a side up or to catch it up.
void runSteps(const Steps& side, size_t times) {
    for (size_t i = 0; i < times; ++i) {
        side.before();
        side.timed();
        side.after();
    }
}

// What the floor's replays came to, for the check column.
struct Replayed {
    long frames = 0, differing = 0, layered = 0, calls = 0, redrawn = 0;  // redrawn: calls run again

    void count(const DrawnFrame& frame) {
        ++frames;
        layered += frame.layered;
        calls += static_cast<long>(frame.blits.size());
        for (const Place& p : frame.places) redrawn += static_cast<long>(p.drawn.size());
    }
    bool same(const PictureDiff& last) const {
        return frames > 0 && differing == 0 && last.sameSize && last.pixels == 0;
    }
    std::string check(const PictureDiff& last) const {
        if (frames == 0) return "not compared: the game's side alone";
        if (differing > 0 || last.pixels > 0 || !last.sameSize)
            return std::to_string(differing) + " of " + std::to_string(frames) +
                   " frames: " + differences(last);
        const long n = std::max(frames, 1L);
        return "pictures identical in all " + std::to_string(frames) +
               " frames (by print; the last pixel for pixel), " + std::to_string(layered) +
               " of them through the kept picture; a frame " + std::to_string(calls / n) +
               " copies, fills and shapes, " + std::to_string(redrawn / n) + " run again";
    }
};

// How the floor of a moving row draws each frame the game drew.
enum class FloorDrawing {
    AsTheGame,  // its own kept picture, redrawn where the game's was, or every call where the game did
    EveryCall,  // every call of the frame, after clearing, as with no kept picture at all
};

// Frames drawn as in play: one frame of game time (untimed, with `between` before it) before each
// frame drawn, the floor a batch behind, every frame's picture compared.
Row movingRow(const Settings& settings, const std::string& name, GameDrawing& game, FloorDrawing drawing,
              const std::function<void()>& between, double mostRatio, const char* goal) {
    BareDrawing bare;
    std::deque<DrawnFrame> pending;  // drawn by the game, still to replay on the floor
    std::uint64_t expected = 0;
    Replayed replayed;
    const Steps gameSide{[&] {
                             between();
                             game.rt->runFrames(1);
                         },
                         [&] { game.draw(); },
                         [&] { pending.push_back(drawnFrame(*game.renderer, game.target->picture())); }};
    const Steps floor{[&] {
                          const DrawnFrame& frame = pending.front();
                          expected = frame.picture;
                          bare.take(frame);
                          replayed.count(frame);
                          pending.pop_front();
                      },
                      [&] {
                          if (drawing == FloorDrawing::EveryCall)
                              bare.drawEveryCall();
                          else
                              bare.drawTaken();
                      },
                      [&] { replayed.differing += pictureHash(bare.picture()) != expected; }};
    // Warm: rasters made and the kept picture composed; the floor a batch behind, so that it
    // always has a batch the game drew to replay, whichever side goes first.
    runSteps(gameSide, 2 * kFramesPerBatch);
    runSteps(floor, kFramesPerBatch);
    replayed = Replayed{};
    const Figure f = alternateSteps(settings.pairs, kFramesPerBatch, gameSide, floor);
    if (gameOnly()) return frameRow(name, f, false, Replayed{}.check({}), mostRatio, goal);
    runSteps(floor, pending.size());
    const PictureDiff last = comparePictures(game.target->picture(), bare.picture());
    return frameRow(name, f, replayed.same(last), replayed.check(last), mostRatio, goal);
}

Row movingRow(const Settings& settings, bool match) {
    const std::string name = match ? "moving frames drawn, mid-match" : "moving frames drawn, home";
    const std::unique_ptr<GameDrawing> game = gameDrawing(match);
    if (!game) return Row{name, "-", "-", {}, kGoal, false, "NO PICTURE"};
    return movingRow(
        settings, name, *game, FloorDrawing::AsTheGame, [] {}, 1.2, kGoal);
}

// The kept picture against a floor that keeps none: every call of every frame drawn with bare SDL.
Row keptPictureGainRow(const Settings& settings) {
    const std::string name = "moving frames drawn, mid-match, against every call redrawn";
    constexpr const char* goal = "< 1 × (the kept picture's gain), < 8 ms";
    const std::unique_ptr<GameDrawing> game = gameDrawing(true);
    if (!game) return Row{name, "-", "-", {}, goal, false, "NO PICTURE"};
    return movingRow(
        settings, name, *game, FloorDrawing::EveryCall, [] {}, 1.0, goal);
}

// A crowd of 200 bulls running on the five lanes, drawn at 1920 x 1080, against every call redrawn.
Row crowdRow(const Settings& settings) {
    constexpr int kBulls = 200;
    const std::string name = "200 bulls moving, drawn, against every call redrawn";
    constexpr const char* goal = "< 8 ms, ≤ 1.2 ×";
    const std::unique_ptr<GameDrawing> game = gameDrawing(true, 60);
    if (!game) return Row{name, "-", "-", {}, goal, false, "NO PICTURE"};
    Crowd crowd(*game->rt, kBulls);
    int fewest = kBulls, most = 0;
    Row row = movingRow(
        settings, name, *game, FloorDrawing::EveryCall,
        [&] {
            crowd.keepUp();
            fewest = std::min(fewest, crowd.bulls());
            most = std::max(most, crowd.bulls());
        },
        1.2, goal);
    row.check += "; " + std::to_string(fewest) + " to " + std::to_string(most) + " bulls on the lanes";
    return row;
}

}  // namespace

std::vector<Row> drawRows(const Settings& settings) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_Init(SDL_INIT_VIDEO);
    TTF_Init();
    std::vector<Row> rows{drawRow(settings, false),  drawRow(settings, true),      movingRow(settings, false),
                          movingRow(settings, true), keptPictureGainRow(settings), crowdRow(settings)};
    TTF_Quit();
    return rows;
}

}  // namespace bench
