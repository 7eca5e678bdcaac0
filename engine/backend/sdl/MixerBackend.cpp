#include "engine/backend/sdl/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace eng {

namespace {

constexpr int kInitialChannels = 32;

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

bool openDevice(std::string& error) {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::create(Log& log) {
    std::string error;
    if (!openDevice(error)) {
        log.info("sound: no audio device (" + error + "); playing silently");
        return nullptr;
    }
    std::unique_ptr<MixerBackend> backend(new MixerBackend(log));
    backend->allocated_ = Mix_AllocateChannels(kInitialChannels);
    return backend;
}

MixerBackend::~MixerBackend() {
    Mix_HaltChannel(-1);
    for (const auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerBackend::play(VoiceKey key, const ClipAsset& clip, float volume, bool loop) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    const int channel = channelFor(key);
    if (channel < 0) return;
    Mix_Volume(channel, mixerVolume(volume));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void MixerBackend::stop(VoiceKey key) {
    const auto found = channels_.find(key);
    if (found == channels_.end()) return;
    Mix_HaltChannel(found->second);
    reserved_.erase(found->second);
    channels_.erase(found);
}

void MixerBackend::setVolume(VoiceKey key, float volume) {
    const auto found = channels_.find(key);
    if (found != channels_.end()) Mix_Volume(found->second, mixerVolume(volume));
}

Mix_Chunk* MixerBackend::chunkFor(const ClipAsset& clip) {
    const std::string file = clip.file.string();
    if (const auto found = chunks_.find(file); found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) log_.error("sound: cannot decode " + clip.path + ": " + Mix_GetError());
    chunks_[file] = chunk;
    return chunk;
}

int MixerBackend::channelFor(VoiceKey key) {
    if (const auto found = channels_.find(key); found != channels_.end()) return found->second;
    const int channel = freeChannel();
    if (channel < 0) return channel;
    reserved_.insert(channel);
    channels_[key] = channel;
    return channel;
}

// A channel whose sound ended on its own stays reserved until its voice is stopped, so that
// stopping one voice never cuts off another that took the channel over.
int MixerBackend::freeChannel() {
    for (int channel = 0; channel < allocated_; ++channel)
        if (!reserved_.contains(channel)) return channel;
    const int first = allocated_;
    allocated_ = Mix_AllocateChannels(std::max(kInitialChannels, allocated_ * 2));
    return first < allocated_ ? first : -1;
}

}  // namespace eng
