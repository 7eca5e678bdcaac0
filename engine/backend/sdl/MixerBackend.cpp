#include "engine/backend/sdl/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Result.h"

namespace eng {

// SDL_mixer is opened when a window first wants sound, not linked: linked in, it and the codec
// libraries behind it (MIDI, MOD, MP3, Opus...) are loaded and relocated at every start, headless
// runs and the driver included, for several milliseconds and megabytes.
struct MixerLibrary {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWav = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannel = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
};

namespace {

constexpr int kInitialChannels = 32;

// SDL keeps the look-up's complaint until the next call that fails.
template <class Function>
bool resolve(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    return out != nullptr;
}

Result<MixerLibrary> loadMixerLibrary() {
    void* library = SDL_LoadObject(STAMPEDE_MIXER_LIBRARY);
    if (!library) return Failure{SDL_GetError()};
    MixerLibrary m;
    const bool all =
        resolve(library, "Mix_OpenAudio", m.openAudio) && resolve(library, "Mix_CloseAudio", m.closeAudio) &&
        resolve(library, "Mix_AllocateChannels", m.allocateChannels) &&
        resolve(library, "Mix_LoadWAV_RW", m.loadWav) && resolve(library, "Mix_FreeChunk", m.freeChunk) &&
        resolve(library, "Mix_PlayChannelTimed", m.playChannel) &&
        resolve(library, "Mix_HaltChannel", m.haltChannel) && resolve(library, "Mix_Volume", m.volume);
    if (all) return m;
    Failure missing{SDL_GetError()};
    SDL_UnloadObject(library);
    return missing;
}

// Loaded once and kept to the end of the process: its codec libraries may hold exit handlers.
const Result<MixerLibrary>& mixerLibrary() {
    static const Result<MixerLibrary> library = loadMixerLibrary();
    return library;
}

// Sound libraries probing for a device print their own complaints; the backend says it in one line.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int sink = open("/dev/null", O_WRONLY);
        if (sink < 0) return;
        dup2(sink, STDERR_FILENO);
        close(sink);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

Result<void> openDevice(const MixerLibrary& mix) {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Failure{SDL_GetError()};
    if (mix.openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Failure refused{Mix_GetError()};
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return refused;
    }
    return {};
}

static_assert(Headroom::kFullLevel == MIX_MAX_VOLUME);

// Chunks hold the device's format, 16-bit samples (MIX_DEFAULT_FORMAT), resampled already.
float peakOf(const Mix_Chunk& chunk) {
    const auto* samples = reinterpret_cast<const Sint16*>(chunk.abuf);
    int loudest = 0;
    for (Uint32 i = 0; i < chunk.alen / sizeof(Sint16); ++i)
        loudest = std::max(loudest, std::abs(int{samples[i]}));
    return static_cast<float>(loudest) / 32768.0f;
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::create(Log& log) {
    const Result<MixerLibrary>& mix = mixerLibrary();
    if (!mix) {
        log.info("sound: SDL_mixer does not load (" + mix.error() + "); playing silently");
        return nullptr;
    }
    if (const Result<void> opened = openDevice(mix.value()); !opened) {
        log.info("sound: no audio device (" + opened.error() + "); playing silently");
        return nullptr;
    }
    std::unique_ptr<MixerBackend> backend(new MixerBackend(log, mix.value()));
    backend->allocated_ = mix.value().allocateChannels(kInitialChannels);
    return backend;
}

MixerBackend::~MixerBackend() {
    mix_.haltChannel(-1);
    for (const auto& [file, decoded] : chunks_)
        if (decoded.chunk) mix_.freeChunk(decoded.chunk);
    mix_.closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The new voice is silent until every other has made room for it.
void MixerBackend::play(VoiceKey key, const ClipAsset& clip, float volume, bool loop) {
    const Decoded& sound = decoded(clip);
    if (!sound.chunk) return;
    const int channel = channelFor(key);
    if (channel < 0) return;
    mix_.haltChannel(channel);
    mix_.volume(channel, 0);
    channels_[key].level = 0;
    headroom_.set(key, sound.peak, volume);
    relevel();
    mix_.playChannel(channel, sound.chunk, loop ? -1 : 0, -1);
}

void MixerBackend::stop(VoiceKey key) {
    const auto found = channels_.find(key);
    if (found == channels_.end()) return;
    mix_.haltChannel(found->second.number);
    reserved_.erase(found->second.number);
    channels_.erase(found);
    headroom_.remove(key);
    relevel();
}

void MixerBackend::setVolume(VoiceKey key, float volume) {
    if (!headroom_.setVolume(key, volume)) return;
    relevel();
}

void MixerBackend::relevel() {
    for (const bool down : {true, false})
        for (auto& [key, channel] : channels_) {
            const int level = headroom_.level(key);
            if (down ? level < channel.level : level > channel.level) {
                mix_.volume(channel.number, level);
                channel.level = level;
            }
        }
}

const MixerBackend::Decoded& MixerBackend::decoded(const ClipAsset& clip) {
    const std::string file = clip.file.string();
    if (const auto found = chunks_.find(file); found != chunks_.end()) return found->second;
    Decoded sound;
    sound.chunk = mix_.loadWav(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (sound.chunk)
        sound.peak = peakOf(*sound.chunk);
    else
        log_.error("sound: cannot decode " + clip.path + ": " + Mix_GetError());
    return chunks_[file] = sound;
}

int MixerBackend::channelFor(VoiceKey key) {
    if (const auto found = channels_.find(key); found != channels_.end()) return found->second.number;
    const int channel = freeChannel();
    if (channel < 0) return channel;
    reserved_.insert(channel);
    channels_[key] = Channel{channel, 0};
    return channel;
}

// A channel whose sound ended on its own stays reserved until its voice is stopped, so that
// stopping one voice never cuts off another that took the channel over.
int MixerBackend::freeChannel() {
    for (int channel = 0; channel < allocated_; ++channel)
        if (!reserved_.contains(channel)) return channel;
    const int first = allocated_;
    allocated_ = mix_.allocateChannels(std::max(kInitialChannels, allocated_ * 2));
    return first < allocated_ ? first : -1;
}

}  // namespace eng
