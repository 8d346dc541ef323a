// Completing and resolving the chosen configuration, part by part (see inherit.hpp).
#include "config/inherit.hpp"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "config/located.hpp"

namespace zor {

namespace {

using HPRef = std::shared_ptr<const HP>;
using SchemaRef = std::shared_ptr<const Schema>;
using SchemaList = std::shared_ptr<const std::vector<Schema>>;

std::size_t gResolutions = 0;

template <class T>
Lazy<T> ready(T v) {
    return Lazy<T>::ready(std::move(v));
}

std::vector<ResolvedLimit> readyLimits(const std::vector<SchemaLimit>& ls) {
    std::vector<ResolvedLimit> out;
    for (const SchemaLimit& l : ls) out.push_back(readyLimit(l));
    return out;
}

std::vector<ResolvedBlock> readyBlocks(const std::vector<SchemaBlock>& bs) {
    std::vector<ResolvedBlock> out;
    for (const SchemaBlock& b : bs) out.push_back(readyBlock(b));
    return out;
}

bool isPlaceholder(const SchemaItem& i) {
    return i.kind == SchemaItem::Kind::Name && i.text.compare(0, 4, "NULL") == 0;
}

// ---- merged values ----
//
// A merge works on values it already knows wherever it can: a bound or a
// credit read from a configuration is known, so along a chain every merged
// value is settled the moment it is merged, either to its value or to the
// finding that reading it raises. Only a value handed in unread (a merge
// over a list made elsewhere) stays unread, and then the merged value reads
// it when it is read itself.

// The finding held in place of a merged value.
struct Finding {
    std::string text;
};

// A merged value as a merge holds it: known, a finding, or not yet read.
template <class V>
using Held = std::variant<V, Finding, Lazy<V>>;

template <class V>
Held<V> heldOf(const Lazy<V>& v) {
    if (v.forced()) return v.get();
    return v;
}

// The value for the resolved configuration: reading it gives the value or
// raises the finding, on every read.
template <class V>
Lazy<V> lazyOf(Held<V>& h) {
    if (V* v = std::get_if<V>(&h)) return ready(std::move(*v));
    if (Finding* f = std::get_if<Finding>(&h))
        return Lazy<V>([text = std::move(f->text)]() -> V { throw ZorError(text); });
    return std::get<Lazy<V>>(h);
}

// Replaces `held` by the value merged over it: rule(prevailing value) gives
// the merged value or a finding. A prevailing finding stays the merged one's,
// so the finding made farthest up the chain is the one raised.
template <class V, class Rule>
void mergeOver(Held<V>& held, Rule rule) {
    if (std::holds_alternative<Finding>(held)) return;
    if (const V* known = std::get_if<V>(&held)) {
        held = rule(*known);
        return;
    }
    held = Lazy<V>([prevailing = std::get<Lazy<V>>(held), rule]() -> V {
        Held<V> merged = rule(prevailing.get());
        if (Finding* f = std::get_if<Finding>(&merged)) throw ZorError(std::move(f->text));
        return std::get<V>(std::move(merged));
    });
}

// ---- lists merged generation after generation ----
//
// Each list below takes one generation's own entries after another and keeps
// an index of what it holds (the names, the first entry of each set), so
// asking whether an entry is already there costs nothing, and a chain of any
// length is merged in time proportional to what its configurations hold.

// Names with more to come at their end, each then only at its first
// occurrence. The names it starts with stay as written, repeats included,
// until the first addition drops the repeats.
class NameRun {
public:
    NameRun() = default;
    explicit NameRun(std::vector<std::string> asWritten) : names_(std::move(asWritten)) {}

    bool empty() const { return names_.empty(); }
    void restart(std::vector<std::string> asWritten) {
        names_ = std::move(asWritten);
        seen_.clear();
        once_ = false;
    }
    // The names held, without repeats, followed by those of `more` not yet held.
    void add(const std::vector<std::string>& more) {
        if (!once_) {
            std::vector<std::string> held = std::move(names_);
            names_.clear();
            for (std::string& n : held)
                if (seen_.insert(n).second) names_.push_back(std::move(n));
            once_ = true;
        }
        for (const std::string& n : more)
            if (seen_.insert(n).second) names_.push_back(n);
    }
    std::vector<std::string> take() {
        seen_.clear();
        once_ = false;
        return std::move(names_);
    }

private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> seen_;  // names_ once once_ is set
    bool once_ = false;                     // names_ holds no repeats
};

// #somewhere names: own names over the prevailing ones (either empty gives the
// other as it is; else first occurrences of prevailing then own).
void somewhereOver(NameRun& prevailing, const std::vector<std::string>& own) {
    if (prevailing.empty())
        prevailing.restart(own);
    else if (!own.empty())
        prevailing.add(own);
}

// #nowhere items: a pattern is always added, a name unless a name with that
// text is held.
class ItemRun {
public:
    explicit ItemRun(std::vector<SchemaItem> asWritten) { restart(std::move(asWritten)); }

    void restart(std::vector<SchemaItem> asWritten) {
        items_ = std::move(asWritten);
        names_.clear();
        for (const SchemaItem& i : items_)
            if (i.kind == SchemaItem::Kind::Name) names_.insert(i.text);
    }
    void add(const SchemaItem& own) {
        if (own.kind == SchemaItem::Kind::Name && !names_.insert(own.text).second) return;
        items_.push_back(own);
    }
    // nwinhs: either list empty gives the other as it is.
    void addAll(const std::vector<SchemaItem>& own) {
        if (own.empty()) return;
        if (items_.empty()) return restart(own);
        for (const SchemaItem& i : own) add(i);
    }
    std::vector<SchemaItem> take() { return std::move(items_); }

private:
    std::vector<SchemaItem> items_;
    std::unordered_set<std::string> names_;  // texts of the name items held
};

// One prescribed study period. A placeholder removes every placeholder before
// it; the removed ones are only marked, so each item goes at most once.
class PeriodRun {
public:
    explicit PeriodRun(std::vector<SchemaItem> asWritten) { restart(std::move(asWritten)); }

    void restart(std::vector<SchemaItem> asWritten) {
        items_ = std::move(asWritten);
        gone_.assign(items_.size(), false);
        placeholders_.clear();
        names_.clear();
        for (std::size_t k = 0; k < items_.size(); ++k) note(k);
        live_ = items_.size();
    }
    // One item merged in (crsin).
    void add(const SchemaItem& item) {
        if (isPlaceholder(item)) {
            // One placeholder per period: the latest stands for the period's
            // unspecified credit.
            for (std::size_t k : placeholders_) gone_[k] = true;
            live_ -= placeholders_.size();
            placeholders_.clear();
        } else if (item.kind == SchemaItem::Kind::Name && names_.contains(item.text)) {
            return;
        }
        items_.push_back(item);
        gone_.push_back(false);
        note(items_.size() - 1);
        ++live_;
    }
    // crsinh: either period empty gives the other as it is.
    void addAll(const std::vector<SchemaItem>& own) {
        if (own.empty()) return;
        if (live_ == 0) return restart(own);
        for (const SchemaItem& i : own) add(i);
    }
    std::vector<SchemaItem> take() {
        std::vector<SchemaItem> out;
        out.reserve(live_);
        for (std::size_t k = 0; k < items_.size(); ++k)
            if (!gone_[k]) out.push_back(std::move(items_[k]));
        return out;
    }

private:
    // Placeholders are never compared by name: a name beginning "NULL" is one.
    void note(std::size_t k) {
        if (isPlaceholder(items_[k]))
            placeholders_.push_back(k);
        else if (items_[k].kind == SchemaItem::Kind::Name)
            names_.insert(items_[k].text);
    }

    std::vector<SchemaItem> items_;
    std::vector<bool> gone_;                 // removed placeholders
    std::vector<std::size_t> placeholders_;  // the placeholders not removed
    std::unordered_set<std::string> names_;  // texts of the other name items
    std::size_t live_ = 0;
};

// All prescribed study periods: crsinhs, paired by position.
class PeriodsRun {
public:
    explicit PeriodsRun(const std::vector<std::vector<SchemaItem>>& asWritten) { restart(asWritten); }

    void addAll(const std::vector<std::vector<SchemaItem>>& own) {
        if (own.empty()) return;
        if (periods_.empty()) return restart(own);
        for (std::size_t k = 0; k < own.size(); ++k) {
            if (k < periods_.size())
                periods_[k].addAll(own[k]);
            else
                periods_.emplace_back(own[k]);
        }
    }
    std::vector<std::vector<SchemaItem>> take() {
        std::vector<std::vector<SchemaItem>> out;
        out.reserve(periods_.size());
        for (PeriodRun& p : periods_) out.push_back(p.take());
        return out;
    }

private:
    void restart(const std::vector<std::vector<SchemaItem>>& asWritten) {
        periods_.clear();
        for (const auto& p : asWritten) periods_.emplace_back(p);
    }
    std::vector<PeriodRun> periods_;
};

// Set credit limits: an own limit merges into the first entry of its set.
class LimitRun {
public:
    explicit LimitRun(const std::vector<ResolvedLimit>& entries) {
        for (const ResolvedLimit& l : entries) append(l.setName, heldOf(l.lower), heldOf(l.upper));
    }
    explicit LimitRun(const std::vector<SchemaLimit>& asWritten) { restart(asWritten); }

    // One own limit merged in (tfinh).
    void add(const std::string& name, const SchemaLimit& own) {
        const auto at = first_.find(own.setName);
        if (at == first_.end()) return append(own.setName, own.lower, own.upper);
        Entry& e = entries_[at->second];
        const std::string& s = own.setName;
        // Each bound is merged over the bound it replaces, whose finding, if
        // it holds one, is the merged bound's too.
        mergeOver(e.lower, [m = own.lower, s, name](Credit p) -> Held<Credit> {
            if (m < p) return Finding{"lower limit for set: " + s + " in configuration: " + name + " below prevailing limit"};
            return m;
        });
        mergeOver(e.upper, [x = own.upper, s, name](const std::optional<Credit>& p) -> Held<std::optional<Credit>> {
            if (!p) return x;
            if (!x) return p;
            if (*x > *p) return Finding{"upper limit for set: " + s + " in configuration: " + name + " above prevailing limit"};
            return x;
        });
    }
    // tfinhs: either list empty gives the other as it is.
    void addAll(const std::string& name, const std::vector<SchemaLimit>& own) {
        if (own.empty()) return;
        if (entries_.empty()) return restart(own);
        for (const SchemaLimit& l : own) add(name, l);
    }
    std::vector<ResolvedLimit> take() {
        std::vector<ResolvedLimit> out;
        out.reserve(entries_.size());
        for (Entry& e : entries_)
            out.push_back(ResolvedLimit{std::move(e.setName), lazyOf(e.lower), lazyOf(e.upper)});
        return out;
    }

private:
    struct Entry {
        std::string setName;
        Held<Credit> lower;
        Held<std::optional<Credit>> upper;
    };
    void append(const std::string& set, Held<Credit> lower, Held<std::optional<Credit>> upper) {
        first_.emplace(set, entries_.size());
        entries_.push_back(Entry{set, std::move(lower), std::move(upper)});
    }
    void restart(const std::vector<SchemaLimit>& asWritten) {
        entries_.clear();
        first_.clear();
        for (const SchemaLimit& l : asWritten) append(l.setName, l.lower, l.upper);
    }
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> first_;  // set name -> its first entry
};

// Block entries: an own entry merges into the first entry of its set.
class BlockRun {
public:
    explicit BlockRun(const std::vector<ResolvedBlock>& entries) {
        for (const ResolvedBlock& b : entries) append(b.setName, heldOf(b.credit), b.basis);
    }
    explicit BlockRun(const std::vector<SchemaBlock>& asWritten) { restart(asWritten); }

    // One own entry merged in (blkinh); `parentName` is the direct parent's,
    // also when the credit merged over came from farther up.
    void add(const std::string& name, const std::string& parentName, const SchemaBlock& own) {
        const auto at = first_.find(own.setName);
        if (at == first_.end()) return append(own.setName, own.credit, own.basis);
        Entry& e = entries_[at->second];
        mergeOver(e.credit, [c = own.credit, s = own.setName, name, parentName](Credit p) -> Held<Credit> {
            if (c < p) return Finding{"block credit for set: " + s + " less in schema " + name + " than in superschema " + parentName};
            return c;
        });
        e.basis.add(own.basis);
    }
    // blkinhs: either list empty gives the other as it is.
    void addAll(const std::string& name, const std::string& parentName, const std::vector<SchemaBlock>& own) {
        if (own.empty()) return;
        if (entries_.empty()) return restart(own);
        for (const SchemaBlock& b : own) add(name, parentName, b);
    }
    std::vector<ResolvedBlock> take() {
        std::vector<ResolvedBlock> out;
        out.reserve(entries_.size());
        for (Entry& e : entries_) out.push_back(ResolvedBlock{std::move(e.setName), lazyOf(e.credit), e.basis.take()});
        return out;
    }

private:
    struct Entry {
        std::string setName;
        Held<Credit> credit;
        NameRun basis;
    };
    void append(const std::string& set, Held<Credit> credit, std::vector<std::string> basis) {
        first_.emplace(set, entries_.size());
        entries_.push_back(Entry{set, std::move(credit), NameRun(std::move(basis))});
    }
    void restart(const std::vector<SchemaBlock>& asWritten) {
        entries_.clear();
        first_.clear();
        for (const SchemaBlock& b : asWritten) append(b.setName, b.credit, b.basis);
    }
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> first_;  // set name -> its first entry
};

// ---- parts along a chain ----

// The configurations of a chain, root first, the resolved one last.
using Line = std::vector<const Schema*>;

std::vector<std::string> priorsAlong(const Line& line) {
    // The root's names as written; every merge after it drops repeats, also
    // when a generation adds no names.
    NameRun names(line.front()->schpriors);
    for (std::size_t k = 1; k < line.size(); ++k) names.add(line[k]->schpriors);
    return names.take();
}

std::vector<ResolvedBlock> blocksAlong(const Line& line) {
    BlockRun blocks(line.front()->schblocks);
    for (std::size_t k = 1; k < line.size(); ++k) blocks.addAll(line[k]->schname, line[k]->sschname.name, line[k]->schblocks);
    return blocks.take();
}

std::vector<std::vector<SchemaItem>> termsAlong(const Line& line) {
    PeriodsRun periods(line.front()->schterms);
    for (std::size_t k = 1; k < line.size(); ++k) periods.addAll(line[k]->schterms);
    return periods.take();
}

std::vector<ResolvedLimit> limitsAlong(const HP& hp, const Line& line) {
    // The definition's limits prevail over the root's own.
    LimitRun limits(defaultLimits(hp));
    for (const Schema* s : line) limits.addAll(s->schname, s->schlimits);
    return limits.take();
}

std::vector<std::string> somewhereAlong(const HP& hp, const Line& line) {
    // The root's names after the required courses, repeats dropped in every case.
    std::vector<std::string> required;
    for (CourseRef x : hp.pswhrs) required.push_back(nameof(*x));
    NameRun names(std::move(required));
    names.add(line.front()->schsomewhere);
    for (std::size_t k = 1; k < line.size(); ++k) somewhereOver(names, line[k]->schsomewhere);
    return names.take();
}

std::vector<SchemaItem> nowhereAlong(const Line& line) {
    ItemRun items(line.front()->schnowhere);
    for (std::size_t k = 1; k < line.size(); ++k) items.addAll(line[k]->schnowhere);
    return items.take();
}

// ---- the lazy completion and resolution behind schbase and schinhs ----

// Completion of a parentless configuration, on shared inputs.
LazySchema completeBase(HPRef hp, SchemaRef c) {
    return LazySchema([hp, c]() -> ResolvedSchema {
        const std::string& n = c->schname;
        if (c->sschname.kind == SchemaParent::Kind::Default)
            raiseLocated("attempt to schbase schema: \"" + n + "\" with anonymous default superschema", 3834, 9);
        if (c->sschname.kind == SchemaParent::Kind::Named)
            raiseLocated("attempt to schbase schema: \"" + n + "\" with superschema: \"" + c->sschname.name + "\"",
                         3836, 9);
        ++gResolutions;
        ResolvedSchema r;
        r.schname = n;
        r.sschname = SchemaParent::Absent();
        r.schpriors = ready(c->schpriors);
        r.schblocks = ready(readyBlocks(c->schblocks));
        r.schterms = ready(c->schterms);
        r.schlimits = Lazy<std::vector<ResolvedLimit>>([hp, c] { return limitsAlong(*hp, Line{c.get()}); });
        r.schsomewhere = Lazy<std::vector<std::string>>([hp, c] { return somewhereAlong(*hp, Line{c.get()}); });
        r.schnowhere = ready(c->schnowhere);
        return r;
    });
}

// The first configuration named `name` in the list from position `from` on.
std::optional<std::size_t> seek(const std::vector<Schema>& list, std::size_t from, const std::string& name) {
    for (std::size_t at = from; at < list.size(); ++at)
        if (list[at].schname == name) return at;
    return std::nullopt;
}

[[noreturn]] void missingParent(const Schema& child) {
    throw ZorError("unable to find superschema: " + child.sschname.name + " of schema: " + child.schname);
}

// A configuration with its ancestors, found one after the other: each
// ancestor's parent is sought behind that ancestor in the list.
struct Ancestry {
    SchemaRef chosen;
    SchemaList list;  // holds the ancestors
    Line line;        // root first, chosen last
};

// The chain of `chosen`, whose parent stands at `parentAt`. The failure of
// the ancestor nearest the chosen configuration is the one raised.
Ancestry ancestry(SchemaRef chosen, SchemaList list, std::size_t parentAt) {
    Line up{chosen.get()};
    for (std::size_t at = parentAt;;) {
        const Schema& f = (*list)[at];
        up.push_back(&f);
        if (f.sschname.kind == SchemaParent::Kind::Absent) break;
        if (f.sschname.kind == SchemaParent::Kind::Default)
            raiseLocated("attempt to inherit from unnamed defulat schema", 3924, 47);
        const std::optional<std::size_t> next = seek(*list, at + 1, f.sschname.name);
        if (!next) missingParent(f);
        at = *next;
    }
    gResolutions += up.size() - 1;
    return Ancestry{std::move(chosen), std::move(list), Line(up.rbegin(), up.rend())};
}

// Resolution of a configuration with a parent against the whole list.
LazySchema resolveChosen(HPRef hp, SchemaRef c, SchemaList list) {
    return LazySchema([hp, c, list]() -> ResolvedSchema {
        if (c->sschname.kind == SchemaParent::Kind::Default)
            raiseLocated("attempt to inherit from unnamed defulat schema", 3924, 47);
        const std::optional<std::size_t> parentAt = seek(*list, 0, c->sschname.name);
        if (!parentAt) missingParent(*c);
        ++gResolutions;
        // The farther ancestors are sought when the first part is read, once
        // for every part; each part is then merged along the chain, root first.
        const Lazy<Ancestry> chain([c, list, at = *parentAt] { return ancestry(c, list, at); });

        ResolvedSchema r;
        r.schname = c->schname;
        r.sschname = c->sschname;
        r.schpriors = Lazy<std::vector<std::string>>([chain] { return priorsAlong(chain->line); });
        r.schblocks = Lazy<std::vector<ResolvedBlock>>([chain] { return blocksAlong(chain->line); });
        r.schterms = Lazy<std::vector<std::vector<SchemaItem>>>([chain] { return termsAlong(chain->line); });
        r.schlimits = Lazy<std::vector<ResolvedLimit>>([hp, chain] { return limitsAlong(*hp, chain->line); });
        r.schsomewhere = Lazy<std::vector<std::string>>([hp, chain] { return somewhereAlong(*hp, chain->line); });
        r.schnowhere = Lazy<std::vector<SchemaItem>>([chain] { return nowhereAlong(chain->line); });
        return r;
    });
}

}  // namespace

ResolvedLimit readyLimit(const SchemaLimit& l) { return {l.setName, ready(l.lower), ready(l.upper)}; }

ResolvedBlock readyBlock(const SchemaBlock& b) { return {b.setName, ready(b.credit), b.basis}; }

ResolvedSchema resolvedOf(const Schema& s) {
    ResolvedSchema r;
    r.schname = s.schname;
    r.sschname = s.sschname;
    r.schpriors = ready(s.schpriors);
    r.schblocks = ready(readyBlocks(s.schblocks));
    r.schterms = ready(s.schterms);
    r.schlimits = ready(readyLimits(s.schlimits));
    r.schsomewhere = ready(s.schsomewhere);
    r.schnowhere = ready(s.schnowhere);
    return r;
}

// ---- set limits ----

std::vector<ResolvedLimit> tfinh(const std::string& name, const SchemaLimit& own, std::vector<ResolvedLimit> working) {
    LimitRun limits(working);
    limits.add(name, own);
    return limits.take();
}

std::vector<ResolvedLimit> tfinhs(const std::string& name, const std::vector<SchemaLimit>& own,
                                  const std::vector<ResolvedLimit>& prevailing) {
    if (own.empty()) return prevailing;
    LimitRun limits(prevailing);
    limits.addAll(name, own);
    return limits.take();
}

std::vector<SchemaLimit> defaultLimits(const HP& hp) {
    std::vector<SchemaLimit> out;
    for (const SetLimit& l : hp.setlims)
        out.push_back(SchemaLimit{l.name, l.minC, l.maxC == kUnlimited ? std::nullopt : std::optional<Credit>(l.maxC)});
    return out;
}

// ---- #nowhere and #somewhere ----

std::vector<SchemaItem> nwinh(const SchemaItem& own, std::vector<SchemaItem> working) {
    ItemRun items(std::move(working));
    items.add(own);
    return items.take();
}

std::vector<SchemaItem> nwinhs(const std::vector<SchemaItem>& own, const std::vector<SchemaItem>& prevailing) {
    if (own.empty()) return prevailing;
    ItemRun items(prevailing);
    items.addAll(own);
    return items.take();
}

std::vector<std::string> swinhs(const std::vector<std::string>& own, const std::vector<std::string>& prevailing) {
    NameRun names(prevailing);
    somewhereOver(names, own);
    return names.take();
}

// ---- prescribed study periods ----

std::vector<SchemaItem> crsin(const SchemaItem& item, std::vector<SchemaItem> period) {
    PeriodRun merged(std::move(period));
    merged.add(item);
    return merged.take();
}

std::vector<SchemaItem> crsinh(const std::vector<SchemaItem>& own, const std::vector<SchemaItem>& parent) {
    if (own.empty()) return parent;
    PeriodRun merged(parent);
    merged.addAll(own);
    return merged.take();
}

std::vector<std::vector<SchemaItem>> crsinhs(const std::vector<std::vector<SchemaItem>>& own,
                                             const std::vector<std::vector<SchemaItem>>& parent) {
    PeriodsRun merged(parent);
    merged.addAll(own);
    return merged.take();
}

// ---- block credit ----

std::vector<ResolvedBlock> blkinh(const std::string& name, const std::string& parentName, const SchemaBlock& own,
                                  std::vector<ResolvedBlock> entries) {
    BlockRun blocks(entries);
    blocks.add(name, parentName, own);
    return blocks.take();
}

std::vector<ResolvedBlock> blkinhs(const std::string& name, const std::string& parentName,
                                   const std::vector<SchemaBlock>& own, const std::vector<ResolvedBlock>& parent) {
    if (own.empty()) return parent;
    BlockRun blocks(parent);
    blocks.addAll(name, parentName, own);
    return blocks.take();
}

// ---- completion and resolution ----

LazySchema schbase(const HP& hp, const Schema& schema) {
    return completeBase(std::make_shared<const HP>(hp), std::make_shared<const Schema>(schema));
}

LazySchema schinhs(const HP& hp, const Schema& schema, const std::vector<Schema>& schemas) {
    if (schema.sschname.kind == SchemaParent::Kind::Absent) return schbase(hp, schema);
    return resolveChosen(std::make_shared<const HP>(hp), std::make_shared<const Schema>(schema),
                         std::make_shared<const std::vector<Schema>>(schemas));
}

Schema forceSchema(const LazySchema& resolved) {
    const ResolvedSchema& r = resolved.get();
    Schema s;
    s.schname = r.schname;
    s.sschname = r.sschname;
    s.schpriors = r.schpriors.get();
    for (const ResolvedBlock& b : r.schblocks.get()) s.schblocks.push_back(SchemaBlock{b.setName, b.credit.get(), b.basis});
    s.schterms = r.schterms.get();
    for (const ResolvedLimit& l : r.schlimits.get()) {
        const Credit lower = l.lower.get();
        s.schlimits.push_back(SchemaLimit{l.setName, lower, l.upper.get()});
    }
    s.schsomewhere = r.schsomewhere.get();
    s.schnowhere = r.schnowhere.get();
    return s;
}

std::size_t resolutionCount() { return gResolutions; }

}  // namespace zor
