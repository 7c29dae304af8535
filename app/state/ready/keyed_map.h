#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zuvo {

namespace detail {

// Persistent vector: a 32-way radix trie. Copies share every node; a write
// copies only the nodes on its path that another copy still holds, so a
// write costs a handful of small node copies however long the vector is,
// and building a new vector writes in place.
template<typename T> class PersistentVector
{
    static constexpr int bits = 5;
    static constexpr qsizetype width = qsizetype(1) << bits;
    static constexpr qsizetype mask = width - 1;

    struct Node
    {
        std::vector<std::shared_ptr<Node>> children; // inner nodes
        std::vector<T> items; // leaves
    };
    using NodePtr = std::shared_ptr<Node>;

public:
    qsizetype size() const { return m_size; }

    const T &at(qsizetype index) const { return leaf(index)[index & mask]; }

    // The items of the leaf that holds `index`; its first index is
    // index & ~31. For reading in order without a walk per item.
    const std::vector<T> &leaf(qsizetype index) const
    {
        const Node *node = m_root.get();
        for (int shift = m_shift; shift > 0; shift -= bits)
            node = node->children[std::size_t((index >> shift) & mask)].get();
        return node->items;
    }

    T &mutableAt(qsizetype index)
    {
        Node *node = unique(m_root);
        for (int shift = m_shift; shift > 0; shift -= bits)
            node = unique(node->children[std::size_t((index >> shift) & mask)]);
        return node->items[std::size_t(index & mask)];
    }

    void append(T value)
    {
        if (!m_root) {
            m_root = std::make_shared<Node>();
        } else if (m_size == (qsizetype(1) << (m_shift + bits))) {
            auto root = std::make_shared<Node>();
            root->children.push_back(std::move(m_root));
            m_root = std::move(root);
            m_shift += bits;
        }
        Node *node = unique(m_root);
        for (int shift = m_shift; shift > 0; shift -= bits) {
            const auto slot = std::size_t((m_size >> shift) & mask);
            if (slot == node->children.size()) {
                node->children.push_back(std::make_shared<Node>());
                if (shift == bits)
                    node->children.back()->items.reserve(std::size_t(width));
            }
            node = unique(node->children[slot]);
        }
        node->items.push_back(std::move(value));
        ++m_size;
    }

    bool isSharedWith(const PersistentVector &other) const { return m_root == other.m_root; }

    // Calls report(index) for every index whose item may differ from
    // `before`'s: nodes that both versions share are skipped, so a version
    // made from `before` by a few writes costs a few leaves to compare.
    template<typename Report>
    void forEachDifference(const PersistentVector &before, Report report) const
    {
        const qsizetype common = std::min(m_size, before.m_size);
        if (m_root && before.m_root && m_shift == before.m_shift) {
            walk(m_root.get(), before.m_root.get(), m_shift, 0, common, report);
        } else {
            for (qsizetype i = 0; i < common; ++i)
                report(i);
        }
        for (qsizetype i = common; i < std::max(m_size, before.m_size); ++i)
            report(i);
    }

private:
    static Node *unique(NodePtr &node)
    {
        if (node.use_count() != 1)
            node = std::make_shared<Node>(*node);
        return node.get();
    }

    template<typename Report>
    static void walk(const Node *a, const Node *b, int shift, qsizetype base, qsizetype limit,
                     Report &report)
    {
        if (a == b)
            return;
        if (shift == 0) {
            for (qsizetype i = base; i < std::min(limit, base + width); ++i)
                report(i);
            return;
        }
        for (std::size_t k = 0; k < std::size_t(width); ++k) {
            const qsizetype childBase = base + (qsizetype(k) << shift);
            if (childBase >= limit)
                return;
            const Node *left = k < a->children.size() ? a->children[k].get() : nullptr;
            const Node *right = k < b->children.size() ? b->children[k].get() : nullptr;
            if (left && right) {
                walk(left, right, shift - bits, childBase, limit, report);
            } else {
                const qsizetype end = std::min(limit, childBase + (qsizetype(1) << shift));
                for (qsizetype i = childBase; i < end; ++i)
                    report(i);
            }
        }
    }

    NodePtr m_root;
    qsizetype m_size = 0;
    int m_shift = 0;
};

// Whether two values are the same one: identity for shared value objects,
// equality for the rest.
template<typename V> bool sameValue(const V &a, const V &b)
{
    if constexpr (requires { a.isSameAs(b); })
        return a.isSameAs(b);
    else if constexpr (requires { a.isSharedWith(b); })
        return a.isSharedWith(b);
    else
        return a == b;
}

// Persistent hash index from text to a position: a hash array mapped trie.
// Like PersistentVector, copies share nodes and a write copies its path.
// It keeps no keys of its own: every call gets `keyAt`, which gives the key
// at a position it holds (the owner's storage, so the key's text is not
// touched again for every entry of a whole frame).
template<typename V, typename Key = QString> class HashTrie
{
    static constexpr int bits = 5;

    struct Node;
    using NodePtr = std::shared_ptr<Node>;
    struct Slot
    {
        NodePtr child; // set: a deeper node; else an entry
        quint32 hash = 0;
        V value {};
    };
    // Below the last hash bits a node is a plain list of colliding keys.
    struct Node
    {
        quint32 bitmap = 0;
        std::vector<Slot> entries;
    };

    // The position of `bit`'s entry among the node's entries. Counted by
    // hand: without a popcount instruction in the target, std::popcount is
    // a library call.
    static std::size_t slotIndex(quint32 bitmap, quint32 bit)
    {
        quint32 x = bitmap & (bit - 1);
        x = x - ((x >> 1) & 0x55555555u);
        x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0Fu;
        return std::size_t((x * 0x01010101u) >> 24);
    }

public:
    static quint32 hashOf(const Key &key)
    {
        const size_t hash = qHash(key, size_t(0));
        return quint32(hash ^ (quint64(hash) >> 32));
    }

    template<typename KeyAt> const V *find(const Key &key, quint32 hash, KeyAt keyAt) const
    {
        const Node *node = m_root.get();
        int shift = 0;
        while (node) {
            if (shift >= 32) {
                for (const Slot &slot : node->entries) {
                    if (keyAt(slot.value) == key)
                        return &slot.value;
                }
                return nullptr;
            }
            const quint32 bit = quint32(1) << ((hash >> shift) & 31);
            if (!(node->bitmap & bit))
                return nullptr;
            const Slot &slot = node->entries[slotIndex(node->bitmap, bit)];
            if (!slot.child)
                return slot.hash == hash && keyAt(slot.value) == key ? &slot.value : nullptr;
            node = slot.child.get();
            shift += bits;
        }
        return nullptr;
    }

    // True when the key is new. The new position is not asked of keyAt.
    template<typename KeyAt> bool insert(const Key &key, quint32 hash, V value, KeyAt keyAt)
    {
        if (!m_root) {
            m_root = std::make_shared<Node>();
            m_root->entries.reserve(32);
        }
        return insertAt(m_root, 0, key, hash, std::move(value), keyAt);
    }

    // Adds the key when it is missing (nullptr) in one walk; otherwise
    // leaves the trie as it is and returns the present value. Copies the
    // path of a shared trie even when the key is present: callers that
    // mostly rewrite keys of shared tries look them up first.
    template<typename KeyAt>
    const V *insertIfAbsent(const Key &key, quint32 hash, V value, KeyAt keyAt)
    {
        if (!m_root) {
            m_root = std::make_shared<Node>();
            m_root->entries.reserve(32);
        }
        return insertIfAbsentAt(m_root, 0, key, hash, std::move(value), keyAt);
    }

    bool isShared() const { return m_root && m_root.use_count() > 1; }

    // Builds the trie of keys[i] -> i in one pass per level instead of one
    // walk per key (an index: V is a position). A key given more than once
    // is entered with its first index; duplicateOf[i] is set to that first
    // index for the later ones (and to i otherwise).
    static HashTrie build(const std::vector<Key> &keys, const std::vector<quint32> &hashes,
                          std::vector<qsizetype> &duplicateOf)
    {
        HashTrie trie;
        const std::size_t count = keys.size();
        duplicateOf.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            duplicateOf[i] = qsizetype(i);
        if (count == 0)
            return trie;
        std::vector<std::uint32_t> order(count);
        for (std::size_t i = 0; i < count; ++i)
            order[i] = std::uint32_t(i);
        std::vector<std::uint32_t> scratch(count);
        trie.m_root = std::make_shared<Node>();
        Builder builder { keys, hashes, duplicateOf, scratch, order.data() };
        builder.fill(*trie.m_root, order.data(), count, 0);
        return trie;
    }

    // True when the key was there. Its position must still give the key.
    template<typename KeyAt> bool erase(const Key &key, quint32 hash, KeyAt keyAt)
    {
        if (!find(key, hash, keyAt))
            return false;
        eraseAt(m_root, 0, key, hash, keyAt);
        return true;
    }

private:
    struct Builder
    {
        const std::vector<Key> &keys;
        const std::vector<quint32> &hashes;
        std::vector<qsizetype> &duplicateOf;
        std::vector<std::uint32_t> &scratch;
        const std::uint32_t *base;

        Slot entry(std::uint32_t i) const { return Slot { {}, hashes[i], V(i) }; }

        // Enters items[0..count) (indices in input order) into `node`.
        void fill(Node &node, std::uint32_t *items, std::size_t count, int shift)
        {
            if (shift >= 32) {
                // Same hash throughout: a list of distinct keys.
                for (std::size_t k = 0; k < count; ++k) {
                    const std::uint32_t i = items[k];
                    bool seen = false;
                    for (const Slot &slot : node.entries) {
                        if (keys[std::size_t(slot.value)] == keys[i]) {
                            duplicateOf[i] = qsizetype(slot.value);
                            seen = true;
                            break;
                        }
                    }
                    if (!seen)
                        node.entries.push_back(entry(i));
                }
                return;
            }
            std::size_t counts[33] = {};
            for (std::size_t k = 0; k < count; ++k)
                ++counts[((hashes[items[k]] >> shift) & 31) + 1];
            for (int b = 0; b < 32; ++b)
                counts[b + 1] += counts[b];
            std::uint32_t *sorted = scratch.data() + (items - base);
            {
                std::size_t next[32];
                std::copy(counts, counts + 32, next);
                for (std::size_t k = 0; k < count; ++k) {
                    const std::uint32_t i = items[k];
                    sorted[next[(hashes[i] >> shift) & 31]++] = i;
                }
            }
            std::copy(sorted, sorted + count, items);
            int used = 0;
            for (int b = 0; b < 32; ++b)
                used += counts[b + 1] != counts[b];
            node.entries.reserve(std::size_t(used));
            for (int b = 0; b < 32; ++b) {
                const std::size_t begin = counts[b], end = counts[b + 1];
                if (begin == end)
                    continue;
                node.bitmap |= quint32(1) << b;
                if (end - begin == 1 || sameKey(items + begin, end - begin)) {
                    const std::uint32_t first = items[begin];
                    for (std::size_t k = begin + 1; k < end; ++k)
                        duplicateOf[items[k]] = first;
                    node.entries.push_back(entry(first));
                    continue;
                }
                auto child = std::make_shared<Node>();
                fill(*child, items + begin, end - begin, shift + bits);
                node.entries.push_back(Slot { std::move(child), 0, V {} });
            }
        }

        bool sameKey(const std::uint32_t *items, std::size_t count) const
        {
            const std::uint32_t first = items[0];
            for (std::size_t k = 1; k < count; ++k) {
                if (hashes[items[k]] != hashes[first] || keys[items[k]] != keys[first])
                    return false;
            }
            return true;
        }
    };

    static Node *unique(NodePtr &node)
    {
        if (node.use_count() != 1)
            node = std::make_shared<Node>(*node);
        return node.get();
    }

    template<typename KeyAt>
    static bool insertAt(NodePtr &nodePtr, int shift, const Key &key, quint32 hash, V &&value,
                         KeyAt &keyAt)
    {
        Node *node = unique(nodePtr);
        if (shift >= 32) {
            for (Slot &slot : node->entries) {
                if (keyAt(slot.value) == key) {
                    slot.value = std::move(value);
                    return false;
                }
            }
            node->entries.push_back(Slot { {}, hash, std::move(value) });
            return true;
        }
        const quint32 bit = quint32(1) << ((hash >> shift) & 31);
        const auto index = slotIndex(node->bitmap, bit);
        if (!(node->bitmap & bit)) {
            node->entries.insert(node->entries.begin() + std::ptrdiff_t(index),
                                 Slot { {}, hash, std::move(value) });
            node->bitmap |= bit;
            return true;
        }
        Slot &slot = node->entries[index];
        if (slot.child)
            return insertAt(slot.child, shift + bits, key, hash, std::move(value), keyAt);
        if (slot.hash == hash && keyAt(slot.value) == key) {
            slot.value = std::move(value);
            return false;
        }
        // Two keys share this position: push both one level down.
        Slot existing = std::move(slot);
        NodePtr childPtr = std::make_shared<Node>();
        childPtr->entries.reserve(4);
        insertAt(childPtr, shift + bits, keyAt(existing.value), existing.hash,
                 std::move(existing.value), keyAt);
        slot = Slot { std::move(childPtr), 0, V {} };
        return insertAt(slot.child, shift + bits, key, hash, std::move(value), keyAt);
    }

    template<typename KeyAt>
    static const V *insertIfAbsentAt(NodePtr &nodePtr, int shift, const Key &key, quint32 hash,
                                     V &&value, KeyAt &keyAt)
    {
        Node *node = unique(nodePtr);
        if (shift >= 32) {
            for (const Slot &slot : node->entries) {
                if (keyAt(slot.value) == key)
                    return &slot.value;
            }
            node->entries.push_back(Slot { {}, hash, std::move(value) });
            return nullptr;
        }
        const quint32 bit = quint32(1) << ((hash >> shift) & 31);
        const auto index = slotIndex(node->bitmap, bit);
        if (!(node->bitmap & bit)) {
            node->entries.insert(node->entries.begin() + std::ptrdiff_t(index),
                                 Slot { {}, hash, std::move(value) });
            node->bitmap |= bit;
            return nullptr;
        }
        Slot &slot = node->entries[index];
        if (slot.child)
            return insertIfAbsentAt(slot.child, shift + bits, key, hash, std::move(value), keyAt);
        if (slot.hash == hash && keyAt(slot.value) == key)
            return &slot.value;
        insertAt(nodePtr, shift, key, hash, std::move(value), keyAt);
        return nullptr;
    }

    template<typename KeyAt>
    static void eraseAt(NodePtr &nodePtr, int shift, const Key &key, quint32 hash, KeyAt &keyAt)
    {
        Node *node = unique(nodePtr);
        if (shift >= 32) {
            for (auto it = node->entries.begin(); it != node->entries.end(); ++it) {
                if (keyAt(it->value) == key) {
                    node->entries.erase(it);
                    return;
                }
            }
            return;
        }
        const quint32 bit = quint32(1) << ((hash >> shift) & 31);
        const auto index = slotIndex(node->bitmap, bit);
        Slot &slot = node->entries[index];
        if (slot.child) {
            eraseAt(slot.child, shift + bits, key, hash, keyAt);
            Node *child = slot.child.get();
            if (child->entries.size() > 1
                || (child->entries.size() == 1 && child->entries.front().child))
                return;
            if (child->entries.size() == 1) {
                // A lone entry moves back up.
                Slot entry = std::move(child->entries.front());
                slot = std::move(entry);
                return;
            }
        }
        node->entries.erase(node->entries.begin() + std::ptrdiff_t(index));
        node->bitmap &= ~bit;
    }

    NodePtr m_root;
};

} // namespace detail

// A text-keyed map that keeps the order in which keys first arrived, with
// value semantics and structural sharing: a copy costs a few pointers, and a
// write to a copy costs O(log n) however many entries the map holds, never a
// copy of the whole map. Writing a key that is present keeps its position;
// a new key goes to the end. One map is used by one thread; a copy may be
// read on a worker thread while the original is written, because a write
// copies every node that another map still holds.
template<typename V, typename Key = QString> class KeyedMap
{
    struct Slot
    {
        Key key;
        V value {};
        bool live = false;
    };

public:
    KeyedMap() = default;

    // A map of the given entries in their order, built in one go (an id
    // given twice keeps the place of its first entry and the value of its
    // last, as with insert()). Cheaper than inserting them one by one.
    static KeyedMap fromEntries(std::vector<Key> keys, std::vector<V> values)
    {
        KeyedMap map;
        std::vector<quint32> hashes(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            hashes[i] = Index::hashOf(keys[i]);
        std::vector<qsizetype> duplicateOf;
        map.m_index = Index::build(keys, hashes, duplicateOf);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto first = std::size_t(duplicateOf[i]);
            if (first != i)
                values[first] = std::move(values[i]);
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (std::size_t(duplicateOf[i]) == i) {
                map.m_slots.append(Slot { std::move(keys[i]), std::move(values[i]), true });
                ++map.m_count;
            } else {
                map.m_slots.append(Slot {});
            }
        }
        return map;
    }

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    bool contains(const Key &key) const { return find(key) != nullptr; }

    // The value under `key`, or nullptr. Valid until this map is written.
    const V *find(const Key &key) const
    {
        const qsizetype *position = m_index.find(key, Index::hashOf(key), keyAt());
        return position ? &m_slots.at(*position).value : nullptr;
    }

    V value(const Key &key, const V &fallback = V()) const
    {
        const V *found = find(key);
        return found ? *found : fallback;
    }

    // The value under `key` for writing in place, or nullptr. Other
    // copies of the map keep their value.
    V *findForWrite(const Key &key)
    {
        const qsizetype *position = m_index.find(key, Index::hashOf(key), keyAt());
        return position ? &m_slots.mutableAt(*position).value : nullptr;
    }

    // True when the key is new.
    bool insert(const Key &key, V value)
    {
        const quint32 hash = Index::hashOf(key);
        const qsizetype *position = nullptr;
        if (m_index.isShared()) {
            // Most writes to a shared map rewrite a key: look first, so
            // that a rewrite leaves the index alone.
            position = m_index.find(key, hash, keyAt());
            if (!position)
                m_index.insert(key, hash, m_slots.size(), keyAt());
        } else {
            position = m_index.insertIfAbsent(key, hash, m_slots.size(), keyAt());
        }
        if (position) {
            m_slots.mutableAt(*position).value = std::move(value);
            return false;
        }
        m_slots.append(Slot { key, std::move(value), true });
        ++m_count;
        return true;
    }

    // True when the key was there.
    bool remove(const Key &key)
    {
        const quint32 hash = Index::hashOf(key);
        const qsizetype *found = m_index.find(key, hash, keyAt());
        if (!found)
            return false;
        // The index compares against the slot's key: it goes first.
        const qsizetype position = *found;
        m_index.erase(key, hash, keyAt());
        m_slots.mutableAt(position) = Slot {};
        --m_count;
        // Removed entries leave holes; closing them now and then keeps
        // walks proportional to the live entries.
        const qsizetype holes = m_slots.size() - m_count;
        if (holes > 64 && holes > m_count)
            compact();
        return true;
    }

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using difference_type = std::ptrdiff_t;
        using value_type = V;
        using pointer = const V *;
        using reference = const V &;

        const_iterator() = default;

        const Key &key() const { return slot().key; }
        const V &value() const { return slot().value; }
        const V &operator*() const { return slot().value; }
        const V *operator->() const { return &slot().value; }

        const_iterator &operator++()
        {
            ++m_position;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_position == b.m_position;
        }

    private:
        friend class KeyedMap;
        const_iterator(const detail::PersistentVector<Slot> *storage, qsizetype position)
            : m_slots(storage), m_position(position)
        {
            skipHoles();
        }

        const Slot &slot() const { return (*m_leaf)[std::size_t(m_position & 31)]; }

        void skipHoles()
        {
            while (m_position < m_slots->size()) {
                if (!m_leaf || (m_position & 31) == 0)
                    m_leaf = &m_slots->leaf(m_position);
                if (slot().live)
                    return;
                ++m_position;
            }
        }

        const detail::PersistentVector<Slot> *m_slots = nullptr;
        const std::vector<Slot> *m_leaf = nullptr;
        qsizetype m_position = 0;
    };

    const_iterator begin() const { return const_iterator(&m_slots, 0); }
    const_iterator end() const { return const_iterator(&m_slots, m_slots.size()); }

    QList<Key> keys() const
    {
        QList<Key> result;
        result.reserve(m_count);
        for (auto it = begin(); it != end(); ++it)
            result.append(it.key());
        return result;
    }

    QList<V> values() const
    {
        QList<V> result;
        result.reserve(m_count);
        for (const V &value : *this)
            result.append(value);
        return result;
    }

    // Where `key` stands in this map's order, or -1: positions of one
    // version compare as their keys' order.
    qsizetype positionOf(const Key &key) const
    {
        const qsizetype *position = m_index.find(key, Index::hashOf(key), keyAt());
        return position ? *position : -1;
    }

    // The last key in order; nullptr when the map is empty.
    const Key *lastKey() const
    {
        for (qsizetype position = m_slots.size() - 1; position >= 0; --position) {
            if (const Slot &slot = m_slots.at(position); slot.live)
                return &slot.key;
        }
        return nullptr;
    }

    // A map with the same keys in the same order and the values that
    // `convert` makes of this map's (a std::optional; none leaves the key
    // out). The key index is shared with this map, so building it costs
    // the conversions and not a new index.
    template<typename U, typename Convert> KeyedMap<U, Key> mapValues(Convert convert) const
    {
        KeyedMap<U, Key> mapped;
        mapped.m_index = m_index;
        QList<Key> skipped;
        for (qsizetype position = 0; position < m_slots.size(); ++position) {
            const Slot &slot = m_slots.at(position);
            std::optional<U> value;
            if (slot.live) {
                value = convert(slot.key, slot.value);
                if (!value)
                    skipped.append(slot.key);
            }
            if (value) {
                mapped.m_slots.append(
                    typename KeyedMap<U, Key>::Slot { slot.key, std::move(*value), true });
                ++mapped.m_count;
            } else {
                mapped.m_slots.append(typename KeyedMap<U, Key>::Slot {});
            }
        }
        // Skipped keys are only in this map's slots.
        for (const Key &key : std::as_const(skipped))
            mapped.m_index.erase(key, Index::hashOf(key), keyAt());
        return mapped;
    }

    // Calls report(key) for every key that this map and `before` may hold
    // differently (written, added or removed; a key can come more than
    // once). Costs in proportion to the writes between the two versions
    // when one was made from the other.
    template<typename Report> void forEachChange(const KeyedMap &before, Report report) const
    {
        m_slots.forEachDifference(before.m_slots, [&](qsizetype position) {
            const Slot *now = position < m_slots.size() ? &m_slots.at(position) : nullptr;
            const Slot *then
                = position < before.m_slots.size() ? &before.m_slots.at(position) : nullptr;
            if (now && then && now->live == then->live && now->key == then->key
                && (!now->live || detail::sameValue(now->value, then->value))) {
                return;
            }
            if (then && then->live)
                report(then->key);
            if (now && now->live)
                report(now->key);
        });
    }

    // Whether both maps are the same version, sharing all their storage.
    bool isSharedWith(const KeyedMap &other) const
    {
        return m_slots.isSharedWith(other.m_slots) && m_count == other.m_count;
    }

private:
    template<typename U, typename K> friend class KeyedMap;
    using Index = detail::HashTrie<qsizetype, Key>;

    // The key at a position the index holds.
    auto keyAt() const
    {
        return [this](qsizetype position) -> const Key & {
            return m_slots.at(position).key;
        };
    }

    void compact()
    {
        KeyedMap fresh;
        for (auto it = begin(); it != end(); ++it)
            fresh.insert(it.key(), it.value());
        *this = std::move(fresh);
    }

    detail::PersistentVector<Slot> m_slots;
    Index m_index;
    qsizetype m_count = 0;
};

} // namespace zuvo
