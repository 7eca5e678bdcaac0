/*
 * Answers the game's questions about its host: identity from a JSON settings file, network
 * reachability, launch options, and the frame rate and sleep wishes, which are merely stored here.
 * Web addresses are checked, recorded and, if launching is on, passed to xdg-open by way of a
 * short-lived child process. Settings errors go back to the caller as a Result, while a refused
 * address or frame rate is logged here.
 */
#include "engine/device/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/device/FileIo.h"

namespace eng {

using nlohmann::json;

namespace {

struct SettingField {
    const char* name;
    std::string DeviceSettings::*target;
    bool required;
};

// An optional field that is absent keeps its default from DeviceSettings, so platform stays
// "Android". A further string setting needs only a row here and a member to point at.
const SettingField settingFields[] = {
    {"applicationIdentifier", &DeviceSettings::applicationId, true},
    {"productName", &DeviceSettings::productName, true},
    {"platform", &DeviceSettings::platform, false},
};

Result<void> readField(const json& doc, const SettingField& field, DeviceSettings& out) {
    const std::string name = std::string("field \"") + field.name + "\"";
    const auto found = doc.find(field.name);
    if (found == doc.end()) {
        if (field.required) return Failure{name + " is missing"};
        return {};
    }
    // Optional covers absence only: a platform of null, 5 or "" still fails the load.
    if (!found->is_string()) return Failure{name + " must be a string, not " + found->type_name()};
    if (found->get_ref<const std::string&>().empty()) return Failure{name + " must not be empty"};
    out.*field.target = found->get<std::string>();
    return {};
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// Without the cast, the bytes of non-ASCII UTF-8 characters would be negative where char is
// signed, and so count as below 0x20.
bool hasControlCharacter(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// Whether the address may be opened, and if not why.
Result<void> checkUrl(const std::string& url) {
    if (url.empty()) return Failure{"the address is empty"};
    if (hasControlCharacter(url)) return Failure{"the address holds control characters"};
    size_t hostStart = 0;
    for (const std::string scheme : {"http://", "https://"})
        if (startsWithNoCase(url, scheme)) hostStart = scheme.size();
    if (hostStart == 0) return Failure{"only http:// and https:// addresses are opened"};
    if (hostStart == url.size() || std::strchr("/?#", url[hostStart]))
        return Failure{"the address has no host"};
    return {};
}

// Control characters escaped, so that the address stays on its log line.
std::string printable(const std::string& text) {
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
    // would throw on them.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool liveOutsideInterface(const ifaddrs& entry) {
    // getifaddrs also lists interfaces that have no address, with a null ifa_addr.
    if (!entry.ifa_addr) return false;
    const int family = entry.ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) return false;
    return (entry.ifa_flags & IFF_UP) && !(entry.ifa_flags & IFF_LOOPBACK);
}

}  // namespace

Device::Device(Log& log) : log_(log) {}

Result<void> Device::loadSettings(const std::filesystem::path& appJson) {
    const std::string where = appJson.string() + ": ";
    const Result<std::string> read = readTextFile(appJson);
    if (!read) return Failure{where + read.error()};
    json doc;
    try {
        doc = json::parse(read.value());
    } catch (const json::exception& e) {
        return Failure{where + e.what()};
    }
    if (!doc.is_object()) return Failure{where + "not a JSON object"};
    DeviceSettings loaded;
    for (const SettingField& field : settingFields) {
        const Result<void> read = readField(doc, field, loaded);
        if (!read) return Failure{where + read.error()};
    }
    // Replaces the settings as a whole, so a platform set earlier through setPlatform is lost: an
    // override has to come after the load.
    settings_ = loaded;
    return {};
}

const DeviceSettings& Device::settings() const { return settings_; }

// Asking the system lists every interface through a netlink socket (six system calls); game code
// asks several times a frame, and a network that comes or goes is noticed within a second.
bool Device::networkReachable() const {
    // The override leaves the cached answer alone; once it is lifted, an answer less than a second
    // old is used again.
    if (networkOverride_) return *networkOverride_;
    const auto now = std::chrono::steady_clock::now();
    if (!reachableAnswer_ || now - reachableAskedAt_ >= kReachableFor) {
        reachableAnswer_ = realNetworkReachable();
        reachableAskedAt_ = now;
    }
    return *reachableAnswer_;
}

void Device::setNetworkOverride(std::optional<bool> reachable) { networkOverride_ = reachable; }

bool Device::realNetworkReachable() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> owned(list, &::freeifaddrs);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
        if (liveOutsideInterface(*entry)) return true;
    return false;
}

const std::string& Device::platform() const { return settings_.platform; }

void Device::setPlatform(std::string platform) { settings_.platform = std::move(platform); }

std::optional<std::string> Device::launchOption(const std::string& key) const {
    const auto it = launchOptions_.find(key);
    if (it == launchOptions_.end()) return std::nullopt;
    return it->second;
}

void Device::setLaunchOption(const std::string& key, std::string value) {
    launchOptions_[key] = std::move(value);
}

void Device::clearLaunchOption(const std::string& key) { launchOptions_.erase(key); }

const std::string& Device::applicationIdentifier() const { return settings_.applicationId; }

const std::string& Device::productName() const { return settings_.productName; }

bool Device::openUrl(const std::string& url) {
    if (const Result<void> allowed = checkUrl(url); !allowed) {
        log_.error("Device: not opening " + printable(url) + ": " + allowed.error());
        return false;
    }
    // Recorded before the launch, so the list also holds addresses whose launch failed. With
    // launching off, an accepted address still returns true.
    urlsOpened_.push_back(url);
    return !launchUrls_ || launchBrowser(url);
}

bool Device::launchBrowser(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* const argv[] = {program.data(), argument.data(), nullptr};
    // The opener is started from a short-lived intermediate child that is waited for at once, so
    // the opener itself is never this process's child: no zombie remains and nothing waits on it.
    const auto fail = [&](int error) {
        log_.error("Device: could not start xdg-open for " + printable(url) + ": " + std::strerror(error));
        return false;
    };
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return fail(errno);
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return fail(errno);
    }
    if (middle == 0) {
        ::close(pipeFds[0]);
        pid_t opener = 0;
        // posix_spawnp returns its error number instead of setting errno. Sent through the pipe,
        // it lets the parent log the cause, ENOENT for a missing program, say; 0 means started.
        int failure = ::posix_spawnp(&opener, program.c_str(), nullptr, nullptr, argv, environ);
        (void)!::write(pipeFds[1], &failure, sizeof failure);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int failure = 0;
    // Anything but a whole int means that the child ended without reporting, which is treated as
    // an I/O error.
    if (::read(pipeFds[0], &failure, sizeof failure) != static_cast<ssize_t>(sizeof failure)) failure = EIO;
    ::close(pipeFds[0]);
    // A signal can interrupt the wait; giving up then would leave the child as a zombie.
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    return failure == 0 || fail(failure);
}

void Device::setLaunchUrls(bool launch) { launchUrls_ = launch; }

const std::vector<std::string>& Device::urlsOpened() const { return urlsOpened_; }

void Device::setTargetFrameRate(int fps) {
    // A refused rate keeps the previous one, so the stored value, 60 at first, stays positive.
    if (fps <= 0) {
        log_.error("Device: frame rate " + std::to_string(fps) + " refused; it stays " +
                   std::to_string(targetFrameRate_));
        return;
    }
    targetFrameRate_ = fps;
}

int Device::targetFrameRate() const { return targetFrameRate_; }

void Device::setNeverSleep(bool neverSleep) { neverSleep_ = neverSleep; }

bool Device::neverSleep() const { return neverSleep_; }

}  // namespace eng
