#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <utility>

namespace eng {

// A map whose values' costs (1 each unless given) add up to at most `capacity`, letting the least
// recently used value go first; the newest value stays even if it alone costs more. With a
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
        return &found->second->value;
    }

    Value& insert(const Key& key, Value value, size_t cost = 1) {
        if (const auto found = index_.find(key); found != index_.end()) {
            used_ -= found->second->cost;
            order_.erase(found->second);
            index_.erase(found);
        }
        order_.push_front({key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        used_ += cost;
        while (used_ > capacity_ && order_.size() > 1) evictOldest();
        return order_.front().value;
    }

    size_t size() const { return order_.size(); }
    // The costs of the values held, added up.
    size_t used() const { return used_; }
    void clear() {
        index_.clear();
        order_.clear();
        used_ = 0;
    }

private:
    struct Entry {
        Key key;
        Value value;
        size_t cost;
    };

    void evictOldest() {
        used_ -= order_.back().cost;
        index_.erase(order_.back().key);
        order_.pop_back();
    }

    size_t capacity_;
    size_t used_ = 0;
    std::list<Entry> order_;
    std::map<Key, typename std::list<Entry>::iterator, Order> index_;
};

}  // namespace eng
