#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>

namespace tovrel {

// An insertion-ordered map whose copies share one table until one of them changes. App records
// travel whole from the history through the filters to the panes every second; their
// destination maps hold up to thousands of entries that mostly stay as they were, and a copy
// of a record must not cost a copy of each.
//
// Reading goes through const iterators only; every change goes through the members below,
// which first give this map a table of its own when another map shares it.
template <typename Table>
class SharedOrderedMap {
  public:
    using key_type = typename Table::key_type;
    using mapped_type = typename Table::mapped_type;
    using value_type = typename Table::value_type;
    using size_type = typename Table::size_type;
    using const_iterator = typename Table::const_iterator;
    using iterator = const_iterator;

    SharedOrderedMap() = default;
    SharedOrderedMap(std::initializer_list<value_type> entries) {
        if (entries.size() > 0) m_table = std::make_shared<Table>(entries);
    }

    const_iterator begin() const { return table().begin(); }
    const_iterator end() const { return table().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    size_type size() const { return m_table ? m_table->size() : 0; }
    bool empty() const { return size() == 0; }

    template <typename Key>
    const_iterator find(const Key& key) const {
        return table().find(key);
    }
    template <typename Key>
    bool contains(const Key& key) const {
        return m_table && m_table->find(key) != m_table->end();
    }
    template <typename Key>
    size_type count(const Key& key) const {
        return contains(key) ? 1 : 0;
    }
    template <typename Key>
    const mapped_type& at(const Key& key) const {
        return table().at(key);
    }
    const value_type& nth(size_type index) const { return *table().nth(index); }
    const Table& table() const { return m_table ? *m_table : emptyTable(); }

    mapped_type& operator[](const key_type& key) { return writable()[key]; }
    mapped_type& operator[](key_type&& key) { return writable()[std::move(key)]; }
    template <typename Key, typename... Args>
    auto try_emplace(Key&& key, Args&&... args) {
        return writable().try_emplace(std::forward<Key>(key), std::forward<Args>(args)...);
    }
    template <typename... Args>
    auto emplace(Args&&... args) {
        return writable().emplace(std::forward<Args>(args)...);
    }
    auto insert(const value_type& entry) { return writable().insert(entry); }
    auto insert(value_type&& entry) { return writable().insert(std::move(entry)); }
    template <typename Key>
    size_type erase(const Key& key) {
        if (!contains(key)) return 0;
        return writable().erase(key);
    }
    // On a shared table, the copy is made at the size asked for: one copy, not two.
    void reserve(size_type count) {
        if (count <= size()) return;
        if (m_table && m_table.use_count() > 1) {
            auto own = std::make_shared<Table>();
            own->reserve(count);
            for (const value_type& entry : *m_table) own->insert(entry);
            m_table = std::move(own);
            return;
        }
        writable().reserve(count);
    }
    void clear() { m_table.reset(); }

    // Names the table this map reads, shared by its copies until one changes; null while empty.
    // Valid as long as a map holds the table.
    const void* tableId() const { return m_table.get(); }

    friend bool operator==(const SharedOrderedMap& a, const SharedOrderedMap& b) {
        return (a.m_table == b.m_table) || a.table() == b.table();
    }

  private:
    Table& writable() {
        if (!m_table) {
            m_table = std::make_shared<Table>();
        } else if (m_table.use_count() > 1) {
            m_table = std::make_shared<Table>(*m_table);
        }
        return *m_table;
    }
    static const Table& emptyTable() {
        static const Table empty;
        return empty;
    }

    std::shared_ptr<Table> m_table;
};

}  // namespace tovrel
