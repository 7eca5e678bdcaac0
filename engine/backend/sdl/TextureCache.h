#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/backend/sdl/LruCache.h"
#include "engine/backend/sdl/SdlBlit.h"
#include "engine/backend/sdl/SdlHandles.h"

namespace eng {

// The textures one renderer keeps of one kind (sprites, texts), keyed by a name and the rest of
// what makes two of them differ (`Rest...`), with what the kind keeps beside each (`Extra`). At
// most `capacity` are kept, the least recently used let go first. Look-ups come at every frame:
// they see the name where it lies, and copy it only to keep a new texture.
template <class Extra, class... Rest>
class TextureCache {
public:
    struct Entry {
        TextureHandle texture;
        int width = 0, height = 0;
        std::uint64_t serial = 0;
        Extra extra{};
    };

    explicit TextureCache(size_t capacity) : textures_(capacity) {}

    // A blended texture of the surface, with a serial of its own (drawn when it was not made as
    // well); no texture when SDL cannot make one.
    static Entry make(SDL_Renderer* renderer, SDL_Surface& surface, Extra extra) {
        Entry entry{TextureHandle(SDL_CreateTextureFromSurface(renderer, &surface)), surface.w, surface.h,
                    nextTextureSerial(), std::move(extra)};
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        return entry;
    }

    // The texture, now the most recently used; nullptr when absent.
    Entry* find(std::string_view name, const Rest&... rest) { return textures_.find(Probe{name, rest...}); }
    const Entry& insert(std::string_view name, const Rest&... rest, Entry entry) {
        return textures_.insert(Key{std::string(name), rest...}, std::move(entry));
    }
    // Lets every texture go.
    void clear() { textures_.clear(); }

private:
    using Key = std::tuple<std::string, Rest...>;
    using Probe = std::tuple<std::string_view, Rest...>;
    struct Order {
        using is_transparent = void;
        static Probe view(const Key& key) {
            return std::apply(
                [](const std::string& name, const Rest&... rest) {
                    return Probe{name, rest...};
                },
                key);
        }
        static const Probe& view(const Probe& probe) { return probe; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
    };

    LruCache<Key, Entry, Order> textures_;
};

}  // namespace eng
