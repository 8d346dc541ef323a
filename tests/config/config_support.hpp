// Test scaffolding for the configuration dialogs and the description:
// option predicates and completed configurations built by hand.
#pragma once

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "config/inherit.hpp"
#include "lazy/lazy.hpp"
#include "model/Zor_Lib.hpp"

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
