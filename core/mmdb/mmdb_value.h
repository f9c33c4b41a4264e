#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tovrel {

class MmdbValue;

// An unsigned integer of up to 128 bits that does not fit int64_t (uint64 above INT64_MAX, and
// every uint128, which keeps its type even when small).
struct MmdbBigUnsigned {
    uint64_t high = 0;
    uint64_t low = 0;

    std::string toString() const;  // decimal
    bool operator==(const MmdbBigUnsigned&) const = default;
};

using MmdbBytes = std::vector<uint8_t>;
using MmdbList = std::vector<MmdbValue>;

// A map with text keys in file order. Lookup is linear: decoded maps are small.
class MmdbMap {
  public:
    using Entry = std::pair<std::string, MmdbValue>;

    MmdbMap() = default;
    MmdbMap(std::initializer_list<Entry> entries);

    const MmdbValue* find(std::string_view key) const;
    // Replaces the value of an existing key, otherwise appends.
    void set(std::string key, MmdbValue value);
    void reserve(size_t n);
    // Appends without checking for the key; for decoders that keep a file's entries as they are.
    void append(std::string key, MmdbValue value);
    // Appends the key with a default value and returns that value, to be filled in place.
    MmdbValue& appendSlot(std::string key);

    size_t size() const;
    bool empty() const;
    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const MmdbMap& other) const;

  private:
    std::vector<Entry> m_entries;
};

// A decoded MaxMind DB value. Integers that fit int64_t are int64_t whatever their stored type;
// floats are widened to double.
class MmdbValue {
  public:
    using Storage = std::variant<bool, int64_t, MmdbBigUnsigned, double, std::string, MmdbBytes,
                                 MmdbList, MmdbMap>;

    MmdbValue() : m_storage(false) {}
    MmdbValue(bool v) : m_storage(v) {}
    MmdbValue(int v) : m_storage(int64_t{v}) {}
    MmdbValue(int64_t v) : m_storage(v) {}
    MmdbValue(MmdbBigUnsigned v) : m_storage(v) {}
    MmdbValue(double v) : m_storage(v) {}
    MmdbValue(std::string v) : m_storage(std::move(v)) {}
    MmdbValue(const char* v) : m_storage(std::string(v)) {}
    MmdbValue(MmdbBytes v) : m_storage(std::move(v)) {}
    MmdbValue(MmdbList v) : m_storage(std::move(v)) {}
    MmdbValue(MmdbMap v) : m_storage(std::move(v)) {}

    const Storage& storage() const { return m_storage; }
    Storage& storage() { return m_storage; }

    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(m_storage);
    }
    // nullptr when the value holds another type.
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&m_storage);
    }

    bool isMap() const { return is<MmdbMap>(); }
    const MmdbMap* asMap() const { return get<MmdbMap>(); }
    const MmdbList* asList() const { return get<MmdbList>(); }
    const std::string* asText() const { return get<std::string>(); }
    const int64_t* asInt() const { return get<int64_t>(); }

    // Member of a map value; nullptr when this is not a map or has no such key.
    const MmdbValue* find(std::string_view key) const;

    bool operator==(const MmdbValue& other) const = default;

  private:
    Storage m_storage;
};

inline MmdbMap::MmdbMap(std::initializer_list<Entry> entries) {
    m_entries.reserve(entries.size());
    for (const Entry& e : entries) set(e.first, e.second);
}

inline bool MmdbMap::operator==(const MmdbMap& other) const { return m_entries == other.m_entries; }
inline void MmdbMap::reserve(size_t n) { m_entries.reserve(n); }
inline size_t MmdbMap::size() const { return m_entries.size(); }
inline bool MmdbMap::empty() const { return m_entries.empty(); }
inline std::vector<MmdbMap::Entry>::const_iterator MmdbMap::begin() const {
    return m_entries.begin();
}
inline std::vector<MmdbMap::Entry>::const_iterator MmdbMap::end() const { return m_entries.end(); }

}  // namespace tovrel
