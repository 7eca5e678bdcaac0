#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace eng {

// The engine's log: plain lines and error lines. Every line goes to stderr (unless muted) and to
// a sink that tests and the automation driver read back.
class Log {
public:
    static constexpr size_t kKeptLines = 20000;

    struct Line {
        bool error = false;
        std::string text;
    };

    void info(const std::string& text);
    void error(const std::string& text);

    // Lines written since the last call; they are handed over once.
    std::vector<Line> takeLines();
    // Every line kept (the most recent kKeptLines at most, or as keepRecent says).
    std::vector<Line> lines() const;
    bool contains(const std::string& fragment) const;

    void setEcho(bool echo) { echo_ = echo; }
    // Keeps at most the `lines` most recent lines from now on (kKeptLines by default): a run that
    // no one reads the log of back keeps none, so that it does not grow over thousands of matches.
    void keepRecent(size_t lines);

private:
    void write(bool error, const std::string& text);
    // Under mutex_.
    void dropOldest(size_t count);

    mutable std::mutex mutex_;
    std::vector<Line> all_;
    size_t handedOver_ = 0;
    size_t kept_ = kKeptLines;
    bool echo_ = true;
};

}  // namespace eng
