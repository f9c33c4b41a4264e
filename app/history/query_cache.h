#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace tovrel {

// The answers to the last few queries, by the query they answer: a `Key` with value equality
// that names everything the answer depends on (including the versions of the data it read).
// When full, a new answer replaces the one used least recently.
template <class Key, class Value, std::size_t Capacity>
class QueryCache {
    static_assert(Capacity > 0);

  public:
    // The answer to `key`, or null; a hit counts as a use. The pointer lasts until the next
    // `store` or `clear`.
    Value* find(const Key& key) {
        for (Slot& slot : m_slots) {
            if (slot.key && *slot.key == key) {
                slot.lastUse = ++m_uses;
                return &slot.value;
            }
        }
        return nullptr;
    }

    Value& store(Key key, Value value) {
        Slot* victim = &m_slots[0];
        for (Slot& slot : m_slots) {
            if (!slot.key) {
                victim = &slot;
                break;
            }
            if (slot.lastUse < victim->lastUse) victim = &slot;
        }
        victim->key = std::move(key);
        victim->value = std::move(value);
        victim->lastUse = ++m_uses;
        return victim->value;
    }

    void clear() { m_slots = {}; }

  private:
    struct Slot {
        std::optional<Key> key;
        Value value{};
        uint64_t lastUse = 0;
    };

    std::array<Slot, Capacity> m_slots{};
    uint64_t m_uses = 0;
};

}  // namespace tovrel
