/*
 * Keeps scrolling rows in step with keyed items or appended lines, making row objects from
 * templates and reusing them where it can. Refresh matches old rows to keys, puts the leftovers
 * into a pool kept per kind, then draws from that pool or the template for new keys; Append adds
 * one line and destroys the oldest past the limit. Both first forget rows destroyed elsewhere and
 * later renumber, so that row order, sibling order and names agree. The builders at the end
 * assemble the scroll view, layout components and list that these methods rely on.
 */
#include "engine/ui/ListView.h"

#include "engine/Log.h"

namespace engine::ui {

namespace {

// Out of the names and the layout at once; gone at the end of the frame.
void Discard(GameObject& row) {
    row.SetActive(false);
    row.SetName("dropped");
    GameObject::Destroy(&row);
}

}  // namespace

// Replacing a template affects only rows made afterwards; shown and pooled rows of that kind stay
// as they are.
void ListView::SetTemplate(Template rowTemplate, const std::string& kind) { templates_[kind] = std::move(rowTemplate); }

// The row may still be named "pooled" and sit at any sibling position, so callers add it to rows_
// and then call Renumber.
GameObject* ListView::TakeRow(const std::string& kind) {
    auto& pooled = pool_[kind];
    while (!pooled.empty()) {
        GameObject* row = pooled.back().Get();
        pooled.pop_back();
        // A pooled row can be destroyed from outside while it waits, so dead entries are thrown
        // away until a live one turns up.
        if (!row || row->IsDestroyed()) continue;
        row->SetActive(true);
        return row;
    }
    auto* c = content.Get();
    auto tmpl = templates_.find(kind);
    if (!c || tmpl == templates_.end()) return nullptr;
    GameObject* row = Instantiate(tmpl->second, &c->gameObject());
    if (!row) {
        Log::Error("list '" + gameObject().name() + "': the template of kind '" + kind + "' made no row");
        return nullptr;
    }
    if (row->parent() != &c->gameObject()) row->SetParent(&c->gameObject());
    auto* rect = EnsureRect(row);
    // rows keep their made height unless they size themselves
    if (!row->GetComponent<LayoutElement>() && !row->GetComponent<LayoutGroup>())
        row->AddComponent<LayoutElement>()->preferredHeight = rect->sizeDelta.y;
    return row;
}

void ListView::PutAside(Row& row) {
    GameObject* o = row.object.Get();
    if (!o) return;
    o->SetActive(false);
    o->SetName("pooled");
    // Pooled rows remain children of the content; behind the shown rows they leave sibling indexes
    // 0 to n-1 free.
    o->SetAsLastSibling();
    pool_[row.kind].push_back(row.object);
}

// Goes upwards, so the positions below i are already settled when row i moves into place.
void ListView::Renumber() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        GameObject* o = rows_[i].object.Get();
        if (!o) continue;
        if (o->GetSiblingIndex() != static_cast<int>(i)) o->SetSiblingIndex(static_cast<int>(i));
        std::string name = std::to_string(i);
        if (o->name() != name) o->SetName(std::move(name));
    }
}

void ListView::DropDeadRows() {
    std::erase_if(rows_, [](const Row& r) {
        GameObject* o = r.object.Get();
        return !o || o->IsDestroyed();
    });
}

void ListView::Refresh(const std::vector<std::string>& keys, const Bind& bind) {
    DropDeadRows();
    if (!content.Get()) return;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byKey;
    // Filling from the end lets pop_back hand out the earliest row first: with rows a, b, a the
    // entry for a is {2, 0}, so keys a, a take row 0 and then row 2, and b is put aside.
    for (std::size_t i = rows_.size(); i-- > 0;) byKey[rows_[i].key].push_back(i);  // earliest row last
    // rows that show their key again, then the rest put aside for new keys
    std::vector<Row> next(keys.size());
    std::vector<bool> kept(rows_.size(), false);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto it = byKey.find(keys[i]);
        if (it == byKey.end() || it->second.empty()) continue;
        std::size_t old = it->second.back();
        it->second.pop_back();
        kept[old] = true;
        // Copied, not moved: the views in byKey point at the key strings in rows_, which must stay
        // intact until the matching is done.
        next[i] = rows_[old];
    }
    // Done before new rows are taken, so that a row freed here can serve a new key in the same
    // refresh.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (!kept[i]) PutAside(rows_[i]);
    std::vector<std::size_t> itemOf;
    std::vector<Row> shown;
    shown.reserve(keys.size());
    bool missingTemplate = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!next[i].object.Get()) {
            GameObject* row = TakeRow({});
            if (!row) {
                missingTemplate = true;
                continue;
            }
            next[i] = Row{keys[i], {}, row->SelfRef()};
        }
        shown.push_back(std::move(next[i]));
        // Skipped items shift later rows: if keys a, b, c show only a and c, itemOf is {0, 2} and
        // row 1 is bound to item 2.
        itemOf.push_back(i);
    }
    if (missingTemplate) Log::Error("list '" + gameObject().name() + "' has no row template; items left out");
    rows_ = std::move(shown);
    Renumber();
    if (!bind) return;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (GameObject* o = rows_[i].object.Get()) bind(*o, itemOf[i]);
}

void ListView::SetLineLimit(std::size_t limit, std::size_t dropCount) {
    lineLimit_ = limit;
    // A step of 0 would keep the loop in DropOldest from ever ending. The limit itself is applied
    // at the next Append.
    dropCount_ = dropCount > 0 ? dropCount : 1;
}

void ListView::DropOldest() {
    if (lineLimit_ == 0 || rows_.size() <= lineLimit_) return;
    std::size_t drop = 0;
    while (rows_.size() - drop > lineLimit_) drop = std::min(rows_.size(), drop + dropCount_);
    for (std::size_t i = 0; i < drop; ++i) {
        GameObject* o = rows_[i].object.Get();
        if (!o) continue;
        // The object remains a child until the end of the frame, so it moves behind the rows that
        // stay.
        o->SetAsLastSibling();
        Discard(*o);
    }
    rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(drop));
}

namespace {

// World units per unit of the content's anchoredPosition, which is measured in the parent's space.
// Zero becomes 1 because the caller divides by it.
float ContentScale(const RectTransform& content) {
    auto* parent = content.parentRect();
    float scale = parent ? parent->worldTransform().scale.y : 1;
    return scale != 0 ? scale : 1;
}

}  // namespace

GameObject* ListView::Append(const BindLine& bind, const std::string& kind) {
    DropDeadRows();
    auto* c = content.Get();
    if (!c) return nullptr;
    if (!templates_.contains(kind)) {
        Log::Error("list '" + gameObject().name() + "' has no template of kind '" + kind + "'");
        return nullptr;
    }
    // a reader scrolled back keeps the newest line before this one where it is
    RectTransform* anchor = nullptr;
    float before = 0;
    if (logMode && !IsAtOrigin() && !rows_.empty()) {
        anchor = RectOf(rows_.back().object.Get());
        if (anchor) {
            // Settles pending layout changes first, so that the measured shift comes from this
            // append alone.
            LayoutRebuilder::ForceRebuildLayoutImmediate(c);
            before = anchor->worldRect().y - c->worldRect().y;
        }
    }
    GameObject* row = TakeRow(kind);
    if (!row) return nullptr;
    // The counter is never reset, not even by Clear, so each line's key stays unique within the
    // list.
    rows_.push_back(Row{"#" + std::to_string(nextLine_++), kind, row->SelfRef()});
    // Filled before the second measurement, as the content can decide the line's height.
    if (bind) bind(*row);
    DropOldest();
    Renumber();
    if (anchor && !anchor->gameObject().IsDestroyed()) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(c);
        float after = anchor->worldRect().y - c->worldRect().y;
        // If the anchor rose 40 world units within the content at a scale of 2, the content moves
        // down 20 and the anchor stays put on screen.
        c->anchoredPosition.y -= (after - before) / ContentScale(*c);
    }
    return row;
}

bool ListView::IsAtOrigin() const {
    auto* c = content.Get();
    if (!c) return true;
    // Scrolling back moves a log's content below 0 and a list's above 0; half a unit of slack
    // absorbs small offsets.
    return logMode ? c->anchoredPosition.y >= -0.5f : c->anchoredPosition.y <= 0.5f;
}

void ListView::ScrollToOrigin() {
    if (auto* s = scroll.Get()) s->StopMovement();
    if (auto* c = content.Get()) c->anchoredPosition.y = 0;
}

// Templates and the line limit survive, so the list can be filled again at once.
void ListView::Clear() {
    for (auto& row : rows_)
        if (GameObject* o = row.object.Get()) Discard(*o);
    rows_.clear();
    for (auto& [kind, pooled] : pool_)
        for (auto& ref : pooled)
            if (GameObject* o = ref.Get()) GameObject::Destroy(o);
    pool_.clear();
}

GameObject* ListView::RowAt(std::size_t index) const {
    return index < rows_.size() ? rows_[index].object.Get() : nullptr;
}

GameObject* ListView::RowFor(std::string_view key) const {
    for (const auto& row : rows_)
        if (row.key == key) return row.object.Get();
    return nullptr;
}

// Entries whose object is gone are not counted, though they stay in the pool until TakeRow meets
// them.
std::size_t ListView::pooledCount() const {
    std::size_t n = 0;
    for (const auto& [kind, pooled] : pool_)
        for (const auto& ref : pooled) n += ref.Get() != nullptr;
    return n;
}

// ---- builders -----------------------------------------------------------------

namespace {

ListView* MakeRows(GameObject* parent, const Name& name, const engine::ui::Place& place, Template rowTemplate,
                   float spacing, bool log) {
    auto* scroll = MakeScroll(parent, name.str(), place, true);
    auto* content = scroll->content.Get();
    content->gameObject().SetName("rows");
    if (log) {
        // the bottom edge is the origin: the newest line sits on it
        content->anchorMin = {0, 0};
        content->anchorMax = {1, 0};
        content->pivot = {0.5f, 0};
    }
    auto* group = content->gameObject().AddComponent<VerticalLayoutGroup>();
    group->spacing = spacing;
    group->childForceExpandHeight = false;
    // Makes the content as tall as its rows prefer, which gives the scroll view its range.
    content->gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* list = scroll->gameObject().AddComponent<ListView>();
    list->scroll = RefOf(scroll);
    list->content = RefOf(content);
    list->logMode = log;
    list->SetTemplate(std::move(rowTemplate));
    return name.Bind(list);
}

}  // namespace

ListView* MakeList(GameObject* parent, Name name, const engine::ui::Place& place, Template rowTemplate,
                   float spacing) {
    return MakeRows(parent, name, place, std::move(rowTemplate), spacing, false);
}

ListView* MakeLog(GameObject* parent, Name name, const engine::ui::Place& place, Template lineTemplate,
                  std::size_t lineLimit, std::size_t dropCount, float spacing) {
    auto* list = MakeRows(parent, name, place, std::move(lineTemplate), spacing, true);
    list->SetLineLimit(lineLimit, dropCount);
    return list;
}

}  // namespace engine::ui
