#include "config/inherit.hpp"

#include <memory>
#include <unordered_set>

#include "config/located.hpp"

namespace zor {

namespace {

using HPRef = std::shared_ptr<const HP>;
using SchemaRef = std::shared_ptr<const Schema>;
using SchemaList = std::shared_ptr<const std::vector<Schema>>;

std::size_t gResolutions = 0;

// The names in order, each only at its first occurrence.
std::vector<std::string> firstOccurrences(const std::vector<std::string>& xs) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (const std::string& x : xs)
        if (seen.insert(x).second) out.push_back(x);
    return out;
}

std::vector<std::string> joined(std::vector<std::string> front, const std::vector<std::string>& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

bool isPlaceholder(const SchemaItem& i) {
    return i.kind == SchemaItem::Kind::Name && i.text.compare(0, 4, "NULL") == 0;
}

bool holdsName(const std::vector<SchemaItem>& items, const std::string& text) {
    for (const SchemaItem& i : items)
        if (i.kind == SchemaItem::Kind::Name && i.text == text) return true;
    return false;
}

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
        r.schlimits = Lazy<std::vector<ResolvedLimit>>(
            [hp, c] { return tfinhs(c->schname, c->schlimits, readyLimits(defaultLimits(*hp))); });
        r.schsomewhere = Lazy<std::vector<std::string>>([hp, c] {
            std::vector<std::string> names;
            for (CourseRef x : hp->pswhrs) names.push_back(nameof(*x));
            return firstOccurrences(joined(std::move(names), c->schsomewhere));
        });
        r.schnowhere = ready(c->schnowhere);
        return r;
    });
}

// Resolution of c against the configurations of `list` from position `from` on.
LazySchema resolveFrom(HPRef hp, SchemaRef c, SchemaList list, std::size_t from) {
    if (c->sschname.kind == SchemaParent::Kind::Absent) return completeBase(std::move(hp), std::move(c));
    return LazySchema([hp, c, list, from]() -> ResolvedSchema {
        if (c->sschname.kind == SchemaParent::Kind::Default)
            raiseLocated("attempt to inherit from unnamed defulat schema", 3924, 47);
        const std::string& p = c->sschname.name;
        std::size_t at = from;
        while (at < list->size() && (*list)[at].schname != p) ++at;
        if (at == list->size()) throw ZorError("unable to find superschema: " + p + " of schema: " + c->schname);
        // Made once here and shared by every part below: each ancestor is
        // resolved once however many parts read it.
        const LazySchema parent = resolveFrom(hp, SchemaRef(list, &(*list)[at]), list, at + 1);
        ++gResolutions;

        ResolvedSchema r;
        r.schname = c->schname;
        r.sschname = c->sschname;
        r.schpriors = Lazy<std::vector<std::string>>(
            [parent, c] { return firstOccurrences(joined(parent->schpriors.get(), c->schpriors)); });
        r.schblocks = Lazy<std::vector<ResolvedBlock>>(
            [parent, c] { return blkinhs(c->schname, c->sschname.name, c->schblocks, parent->schblocks.get()); });
        r.schterms = Lazy<std::vector<std::vector<SchemaItem>>>(
            [parent, c] { return crsinhs(c->schterms, parent->schterms.get()); });
        r.schlimits = Lazy<std::vector<ResolvedLimit>>(
            [parent, c] { return tfinhs(c->schname, c->schlimits, parent->schlimits.get()); });
        r.schsomewhere = Lazy<std::vector<std::string>>(
            [parent, c] { return swinhs(c->schsomewhere, parent->schsomewhere.get()); });
        r.schnowhere = Lazy<std::vector<SchemaItem>>(
            [parent, c] { return nwinhs(c->schnowhere, parent->schnowhere.get()); });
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
    std::size_t at = 0;
    while (at < working.size() && working[at].setName != own.setName) ++at;
    if (at == working.size()) {
        working.push_back(readyLimit(own));
        return working;
    }
    const ResolvedLimit prev = working[at];
    const std::string& s = own.setName;
    // Each bound reads the bound it replaces first, so a finding made farther
    // up the chain is the one raised.
    MergedCredit lower([m = own.lower, pm = prev.lower,
                        msg = "lower limit for set: " + s + " in configuration: " + name + " below prevailing limit"] {
        const Credit p = pm.get();
        if (m < p) throw ZorError(msg);
        return m;
    });
    MergedMax upper([x = own.upper, px = prev.upper,
                     msg = "upper limit for set: " + s + " in configuration: " + name + " above prevailing limit"] {
        const std::optional<Credit>& p = px.get();
        if (!p) return x;
        if (!x) return p;
        if (*x > *p) throw ZorError(msg);
        return x;
    });
    working[at] = ResolvedLimit{s, std::move(lower), std::move(upper)};
    return working;
}

std::vector<ResolvedLimit> tfinhs(const std::string& name, const std::vector<SchemaLimit>& own,
                                  const std::vector<ResolvedLimit>& prevailing) {
    if (own.empty()) return prevailing;
    if (prevailing.empty()) return readyLimits(own);
    std::vector<ResolvedLimit> working = prevailing;
    for (const SchemaLimit& l : own) working = tfinh(name, l, std::move(working));
    return working;
}

std::vector<SchemaLimit> defaultLimits(const HP& hp) {
    std::vector<SchemaLimit> out;
    for (const SetLimit& l : hp.setlims)
        out.push_back(SchemaLimit{l.name, l.minC, l.maxC == kUnlimited ? std::nullopt : std::optional<Credit>(l.maxC)});
    return out;
}

// ---- #nowhere and #somewhere ----

std::vector<SchemaItem> nwinh(const SchemaItem& own, std::vector<SchemaItem> working) {
    if (own.kind == SchemaItem::Kind::Name && holdsName(working, own.text)) return working;
    working.push_back(own);
    return working;
}

std::vector<SchemaItem> nwinhs(const std::vector<SchemaItem>& own, const std::vector<SchemaItem>& prevailing) {
    if (own.empty()) return prevailing;
    if (prevailing.empty()) return own;
    std::vector<SchemaItem> working = prevailing;
    for (const SchemaItem& i : own) working = nwinh(i, std::move(working));
    return working;
}

std::vector<std::string> swinhs(const std::vector<std::string>& own, const std::vector<std::string>& prevailing) {
    if (prevailing.empty()) return own;
    if (own.empty()) return prevailing;
    return firstOccurrences(joined(prevailing, own));
}

// ---- prescribed study periods ----

std::vector<SchemaItem> crsin(const SchemaItem& item, std::vector<SchemaItem> period) {
    if (item.kind == SchemaItem::Kind::Name) {
        if (isPlaceholder(item)) {
            // One placeholder per period: the latest stands for the period's
            // unspecified credit.
            std::erase_if(period, isPlaceholder);
        } else if (holdsName(period, item.text)) {
            return period;
        }
    }
    period.push_back(item);
    return period;
}

std::vector<SchemaItem> crsinh(const std::vector<SchemaItem>& own, const std::vector<SchemaItem>& parent) {
    if (own.empty()) return parent;
    if (parent.empty()) return own;
    std::vector<SchemaItem> period = parent;
    for (const SchemaItem& i : own) period = crsin(i, std::move(period));
    return period;
}

std::vector<std::vector<SchemaItem>> crsinhs(const std::vector<std::vector<SchemaItem>>& own,
                                             const std::vector<std::vector<SchemaItem>>& parent) {
    if (own.empty()) return parent;
    if (parent.empty()) return own;
    std::vector<std::vector<SchemaItem>> out;
    const std::size_t both = std::min(own.size(), parent.size());
    for (std::size_t k = 0; k < both; ++k) out.push_back(crsinh(own[k], parent[k]));
    const auto& longer = own.size() > parent.size() ? own : parent;
    out.insert(out.end(), longer.begin() + static_cast<std::ptrdiff_t>(both), longer.end());
    return out;
}

// ---- block credit ----

std::vector<ResolvedBlock> blkinh(const std::string& name, const std::string& parentName, const SchemaBlock& own,
                                  std::vector<ResolvedBlock> entries) {
    std::size_t at = 0;
    while (at < entries.size() && entries[at].setName != own.setName) ++at;
    if (at == entries.size()) {
        entries.push_back(readyBlock(own));
        return entries;
    }
    const ResolvedBlock prev = entries[at];
    const std::string& s = own.setName;
    MergedCredit credit([c = own.credit, pc = prev.credit,
                         msg = "block credit for set: " + s + " less in schema " + name + " than in superschema " +
                               parentName] {
        const Credit p = pc.get();
        if (c < p) throw ZorError(msg);
        return c;
    });
    entries[at] = ResolvedBlock{s, std::move(credit), firstOccurrences(joined(prev.basis, own.basis))};
    return entries;
}

std::vector<ResolvedBlock> blkinhs(const std::string& name, const std::string& parentName,
                                   const std::vector<SchemaBlock>& own, const std::vector<ResolvedBlock>& parent) {
    if (own.empty()) return parent;
    if (parent.empty()) return readyBlocks(own);
    std::vector<ResolvedBlock> entries = parent;
    for (const SchemaBlock& b : own) entries = blkinh(name, parentName, b, std::move(entries));
    return entries;
}

// ---- completion and resolution ----

LazySchema schbase(const HP& hp, const Schema& schema) {
    return completeBase(std::make_shared<const HP>(hp), std::make_shared<const Schema>(schema));
}

LazySchema schinhs(const HP& hp, const Schema& schema, const std::vector<Schema>& schemas) {
    if (schema.sschname.kind == SchemaParent::Kind::Absent) return schbase(hp, schema);
    return resolveFrom(std::make_shared<const HP>(hp), std::make_shared<const Schema>(schema),
                       std::make_shared<const std::vector<Schema>>(schemas), 0);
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
