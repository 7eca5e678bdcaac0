#pragma once

#include <compare>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/backend/sdl/LruCache.h"
#include "engine/backend/sdl/SdlBlit.h"
#include "engine/backend/sdl/SdlHandles.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class Log;

// Strings rendered by SDL_ttf in white (tinted when drawn), kept for reuse since most texts of a
// screen stay the same from frame to frame.
class TextTextures {
public:
    static constexpr size_t kCapacity = 256;
    // Fonts open at once, at most: a text that grows or shrinks passes through many sizes, each a
    // font of its own with its glyphs.
    static constexpr size_t kOpenFonts = 12;

    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        const std::string* text = nullptr;  // the cache's copy, kept as long as the texture
        std::uint64_t serial = 0;
    };

    TextTextures(SDL_Renderer* renderer, Log& log);
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // Lines break at newlines and, when wrapWidth > 0, where a line would be wider than it.
    Rendered render(const std::string& text, bool bold, int pixelSize, int wrapWidth, int align);
    // Lets every rendered text go.
    void forget() { textures_.clear(); }
    // Pixel width of one line as render() would draw it; -1 when no font is at hand.
    int measure(const std::string& text, bool bold, int pixelSize);
    // Pixels from one line to the next; -1 when no font is at hand.
    int lineSkip(bool bold, int pixelSize);

private:
    struct Key {
        std::string text;
        bool bold;
        int pixelSize, wrapWidth, align;
    };
    // A key for look-ups at every frame: the text seen where it lies, not copied.
    struct Probe {
        std::string_view text;
        bool bold;
        int pixelSize, wrapWidth, align;
    };
    struct Order {
        using is_transparent = void;
        template <class K>
        static std::tuple<std::string_view, bool, int, int, int> parts(const K& k) {
            return {k.text, k.bold, k.pixelSize, k.wrapWidth, k.align};
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return parts(a) < parts(b);
        }
    };
    struct Entry {
        TextureHandle texture;
        int width = 0, height = 0;
        std::string text;
        std::uint64_t serial = 0;
    };
    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };

    TTF_Font* font(bool bold, int pixelSize);

    SDL_Renderer* renderer_;
    Log& log_;
    bool ready_ = false;
    std::string files_[2];  // regular, bold
    LruCache<std::pair<bool, int>, std::unique_ptr<TTF_Font, FontCloser>> fonts_{kOpenFonts};
    LruCache<Key, Entry, Order> textures_{kCapacity};
    bool reportedFailure_ = false;
};

}  // namespace eng
