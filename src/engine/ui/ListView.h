#pragma once
// A scrolling list whose rows are made from templates and kept.
//
// List mode: `Refresh` binds a list of items by key. The row that showed a
// key before shows it again (moved to the item's position), rows for new
// keys come from a pool of rows put aside, or from the template, and rows of
// keys that are gone are put aside (inactive, named "pooled"). Rows are
// never rebuilt by a refresh and the scroll position stays. Every row is
// bound again at every refresh, so a binder sets all that it may change.
//
// Log mode: the content grows from the bottom; `Append` adds a line at the
// end. While the reader is at the newest end (the content at its origin)
// the newest line stays in view; a reader scrolled back keeps the lines on
// screen. Past the line limit the oldest lines are destroyed.
//
// Rows are children of the content "rows", named by their position ("0",
// "1", ...), so the console and tests reach them as ".../rows/3". A row's
// height is its layout height: a template without a layout element or
// layout group of its own keeps the height it was made with.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/Builders.h"

namespace engine::ui {

class ListView : public Component {
public:
    using Bind = std::function<void(GameObject& row, std::size_t index)>;
    using BindLine = std::function<void(GameObject& line)>;

    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    bool logMode = false;

    // The template of a row kind ("" is the default kind).
    void SetTemplate(Template rowTemplate, const std::string& kind = {});

    // ---- list mode
    // Shows one row per key, in order; bind(row, i) fills the row of keys[i].
    // A key given twice gets two rows.
    void Refresh(const std::vector<std::string>& keys, const Bind& bind);
    template <class Item, class KeyOf, class BindItem>
    void Show(const std::vector<Item>& items, KeyOf keyOf, BindItem bindItem) {
        std::vector<std::string> keys;
        keys.reserve(items.size());
        for (const auto& item : items) keys.push_back(keyOf(item));
        Refresh(keys, [&](GameObject& row, std::size_t i) { bindItem(row, items[i]); });
    }

    // ---- log mode
    // At most `limit` lines; past it the `dropCount` oldest go (repeatedly,
    // until the limit holds). 0: no limit.
    void SetLineLimit(std::size_t limit, std::size_t dropCount = 1);
    std::size_t lineLimit() const { return lineLimit_; }
    // A new line of the kind at the end, filled by `bind`; null when the
    // kind has no template.
    GameObject* Append(const BindLine& bind, const std::string& kind = {});
    // The content is at its origin: the newest line shows (log mode), the
    // first row shows (list mode).
    bool IsAtOrigin() const;
    // Puts the content back to its origin.
    void ScrollToOrigin();

    // ---- both
    // Destroys every row and empties the pool.
    void Clear();
    std::size_t rowCount() const { return rows_.size(); }
    GameObject* RowAt(std::size_t index) const;
    // The row showing the key (its first, for a key given twice).
    GameObject* RowFor(std::string_view key) const;
    std::size_t pooledCount() const;

private:
    struct Row {
        std::string key;
        std::string kind;
        Ref<GameObject> object;
    };
    GameObject* TakeRow(const std::string& kind);
    void PutAside(Row& row);
    void Renumber();
    void DropDeadRows();
    void DropOldest();

    std::unordered_map<std::string, Template> templates_;
    std::unordered_map<std::string, std::vector<Ref<GameObject>>> pool_;
    std::vector<Row> rows_;
    std::size_t lineLimit_ = 0;
    std::size_t dropCount_ = 1;
    unsigned long long nextLine_ = 0;
};

// A vertical list: a scroll view whose content "rows" stacks the rows from
// the top with `spacing` between them.
ListView* MakeList(GameObject* parent, Name name, const Place& place, Template rowTemplate,
                   float spacing = 0);
// A log: as a list, but stacked from the bottom, newest line last, at most
// `lineLimit` lines (0: no limit), the `dropCount` oldest dropped past it.
ListView* MakeLog(GameObject* parent, Name name, const Place& place, Template lineTemplate,
                  std::size_t lineLimit = 0, std::size_t dropCount = 1, float spacing = 0);

}  // namespace engine::ui
