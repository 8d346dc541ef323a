// Helpers for the configuration-language tests: short item makers and a
// readable form of parsed records, so that a failing comparison shows where
// two lists of configurations differ.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/credit.hpp"
#include "model/schema.hpp"

namespace zor::cfgtest {

inline SchemaItem N(std::string s) { return SchemaItem::Name(std::move(s)); }
inline SchemaItem P(std::string s) { return SchemaItem::Pattern(std::move(s)); }

// A configuration record built clause by clause: Sch("A").priors({"x"}).
struct Sch {
    Schema s;
    explicit Sch(std::string name) { s.schname = std::move(name); }
    Sch& parent(std::string p) { s.sschname = SchemaParent::Named(std::move(p)); return *this; }
    Sch& priors(std::vector<std::string> v) { s.schpriors = std::move(v); return *this; }
    Sch& block(std::string set, Credit c, std::vector<std::string> basis = {}) {
        s.schblocks.push_back({std::move(set), c, std::move(basis)});
        return *this;
    }
    Sch& courses(std::vector<SchemaItem> v = {}) { s.schterms.push_back(std::move(v)); return *this; }
    Sch& limit(std::string set, Credit lo = 0, std::optional<Credit> up = std::nullopt) {
        s.schlimits.push_back({std::move(set), lo, up});
        return *this;
    }
    Sch& somewhere(std::vector<std::string> v) { s.schsomewhere = std::move(v); return *this; }
    Sch& nowhere(std::vector<SchemaItem> v) { s.schnowhere = std::move(v); return *this; }
    operator Schema() const { return s; }  // NOLINT: reads as a record in tables
};

inline std::string describe(const std::vector<std::string>& v) {
    std::string r = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) r += ',';
        r.append("'").append(v[i]).append("'");
    }
    return r + "]";
}

inline std::string describe(const std::vector<SchemaItem>& v) {
    std::string r = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) r += ',';
        const bool pattern = v[i].kind == SchemaItem::Kind::Pattern;
        r.append(pattern ? "<" : "'").append(v[i].text).append(pattern ? ">" : "'");
    }
    return r + "]";
}

inline std::string describe(const Schema& s) {
    std::string r = "{name '" + s.schname + "'";
    switch (s.sschname.kind) {
        case SchemaParent::Kind::Absent: break;
        case SchemaParent::Kind::Default: r += " parent default"; break;
        case SchemaParent::Kind::Named: r += " parent '" + s.sschname.name + "'"; break;
    }
    if (!s.schpriors.empty()) r += " priors " + describe(s.schpriors);
    for (const SchemaBlock& b : s.schblocks)
        r += " block('" + b.setName + "'," + std::to_string(b.credit) + "," + describe(b.basis) + ")";
    for (const auto& t : s.schterms) r += " courses " + describe(t);
    for (const SchemaLimit& l : s.schlimits)
        r += " limit('" + l.setName + "'," + std::to_string(l.lower) + "," +
             (l.upper ? std::to_string(*l.upper) : std::string("none")) + ")";
    if (!s.schsomewhere.empty()) r += " somewhere " + describe(s.schsomewhere);
    if (!s.schnowhere.empty()) r += " nowhere " + describe(s.schnowhere);
    return r + "}";
}

inline std::string describe(const std::vector<Schema>& v) {
    std::string r;
    for (const Schema& s : v) r += describe(s) + "\n";
    return r;
}

}  // namespace zor::cfgtest

// ---- configuration dialogs and description ----
// Test scaffolding for the configuration dialogs and the description:
// option predicates and completed configurations built by hand.

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "config/inherit.hpp"
#include "lazy/lazy.hpp"
#include "model/error.hpp"
#include "model/options.hpp"
#include "model/schema.hpp"

namespace zor::testing_config {

// The options in force; every other option is off.
inline IsSet optionsOn(std::initializer_list<Options> on) {
    std::set<Options> s(on);
    return [s](Options o) { return s.count(o) > 0; };
}
inline IsSet basicMode() { return optionsOn({Options::Disabled, Options::Windows}); }
inline IsSet advancedMode() { return optionsOn({Options::Enabled, Options::Windows}); }
inline IsSet powerMode() { return optionsOn({Options::Enabled, Options::PowerUser, Options::Windows}); }

// A lazy value that raises `message` whenever it is read.
template <class T>
Lazy<T> failing(const std::string& message) {
    return Lazy<T>([message]() -> T { throw ZorError(message); });
}

// A completed configuration with every part ready.
inline ResolvedSchema ready(const Schema& s) { return resolvedOf(s); }

inline LazySchema readyLazy(const Schema& s) { return LazySchema::ready(ready(s)); }

inline SchemaItem N(std::string t) { return SchemaItem::Name(std::move(t)); }
inline SchemaItem P(std::string t) { return SchemaItem::Pattern(std::move(t)); }

}  // namespace zor::testing_config
