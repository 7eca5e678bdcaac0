#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <utility>

namespace eng {

// A map that holds at most `capacity` values and lets the least recently used one go first. With a
// transparent `Order`, a look-up may use a key that only views its parts (no copy of a string).
template <class Key, class Value, class Order = std::less<Key>>
class LruCache {
public:
    explicit LruCache(size_t capacity) : capacity_(capacity) {}

    // The value, now the most recently used; nullptr when absent.
    template <class Probe>
    Value* find(const Probe& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, found->second);
        return &found->second->second;
    }

    Value& insert(const Key& key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        order_.emplace_front(key, std::move(value));
        index_.emplace(key, order_.begin());
        while (order_.size() > capacity_) evictOldest();
        return order_.front().second;
    }

    size_t size() const { return order_.size(); }
    void clear() {
        index_.clear();
        order_.clear();
    }

private:
    void evictOldest() {
        index_.erase(order_.back().first);
        order_.pop_back();
    }

    using Entry = std::pair<Key, Value>;
    size_t capacity_;
    std::list<Entry> order_;
    std::map<Key, typename std::list<Entry>::iterator, Order> index_;
};

}  // namespace eng
