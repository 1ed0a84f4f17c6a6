#pragma once
// The static catalogues filled at start-up and kept for the whole run.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "0.Common/Records.h"
#include "engine/Color.h"

namespace MurvaleCommon {

// A string-keyed table that lists its entries in the order they were added
// (sprite loading and the shop walk the name tables in that order).
template <class V>
class OrderedTable {
public:
    // Adds the entry, or replaces the value of a key already there (which
    // keeps its place).
    V& Set(std::string key, V value) {
        for (auto& [k, v] : entries_) {
            if (k == key) return v = std::move(value);
        }
        return entries_.emplace_back(std::move(key), std::move(value)).second;
    }
    // The value of key, or null.
    const V* Find(std::string_view key) const {
        for (const auto& [k, v] : entries_) {
            if (k == key) return &v;
        }
        return nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, V>> entries_;
};

class Item {
public:
    struct ItemNameNDescription {
        std::string itemName;
        std::string itemDescription;
        bool operator==(const ItemNameNDescription&) const = default;
    };
    using NameTable = OrderedTable<ItemNameNDescription>;

    static inline ItemData itemData;
    static inline NameTable itemNamesDic;
    static inline NameTable rubyNamesDic;
    static inline NameTable conFuncNameDic;
};

class Skin {
public:
    static inline SkinData skinData;  // the skin catalogue
};

class SkinColor {
public:
    using Palette = std::vector<engine::Color>;
    // Palettes by part type; several types may hold the same list object.
    static inline std::map<int, std::shared_ptr<Palette>> skinColors;

    static constexpr engine::Color ColorConvert(int r, int g, int b) {
        return engine::Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                             static_cast<float>(b) / 255.0f, 1.0f};
    }
};

}  // namespace MurvaleCommon
