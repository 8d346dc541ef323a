// Joining the built-in configurations and those of the configuration script
// into the one combined list of a pass, and finding a configuration in it by
// name. The combined list holds the latest-defined configuration first: the
// scripted ones in reverse script order, then the built-in ones in reverse
// definition order, so every configuration a configuration may extend lies
// behind it.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

#include "config/located.hpp"
#include "model/hp.hpp"
#include "model/schema.hpp"

namespace zor {

// The configuration names seen so far in a combination. Only membership is
// asked of them, and it is answered at once however many there are, so
// combining a long script stays proportional to its length.
class NamesSeen {
public:
    NamesSeen() = default;
    NamesSeen(std::initializer_list<std::string> names);
    // Is this exact name (case-sensitive, no trimming) among them?
    bool contains(const std::string& name) const { return names_.contains(name); }
    // The name joins them.
    void add(const std::string& name) { names_.insert(name); }

private:
    std::unordered_set<std::string> names_;
};

// May a configuration name this parent, given the configuration names seen
// before it?
using ParentTest = std::function<bool(const SchemaParent&, const NamesSeen&)>;

// The main loop's parent test: no parent always; the anonymous default
// configuration exactly when the definition names a default configuration;
// a named parent exactly when it is among the names seen. Never fails.
ParentTest superKnown(const HP& hp);

// The scripted half of the combination: each configuration, in script order,
// passes the duplicate test, then the parent test, then joins the names
// seen. Result: the configurations in reverse order. Raises
// "multiple configurations named: <name>" or
// "undefined superschema in schema: <name>" (plain errors) at the first
// configuration that fails.
std::vector<Schema> scomb2(const ParentTest& superTest, const std::vector<Schema>& scripted, NamesSeen seen);

// The combined list. No built-in configurations: the empty list, the script
// untested. Otherwise the built-in configurations are tested in definition
// order starting from `seen`, then the scripted ones starting from the
// built-in names the script may see (all of them in power-user mode or
// without `exclusives`, else those in `exclusives`). Every test is made
// before the result exists; the caller calls this where a combination error
// must surface (in debug mode right after "Schemata: ").
std::vector<Schema> scomb(const ParentTest& superTest, const std::vector<Schema>& builtins,
                          const std::vector<Schema>& scripted,
                          const std::optional<std::vector<std::string>>& exclusives, bool powerUser,
                          NamesSeen seen = {});

// The first configuration of the list, in list order, with exactly this name.
std::optional<Schema> lookschema(const std::string& name, const std::vector<Schema>& schemas);

// ---- small utilities of the combination's interface ----
//
// Nothing in the program calls these five today; they belong to the
// interface of this module all the same, so that a caller that needs one
// finds it here, tested, with the exact messages it must give.

// Is some element of the list an element of the collection? For asking
// whether two lists of names meet.
template <class Collection, class T>
bool common(const Collection& collection, const std::vector<T>& list) {
    return std::any_of(list.begin(), list.end(), [&](const T& x) {
        return std::find(std::begin(collection), std::end(collection), x) != std::end(collection);
    });
}

// Runs the action and drops its result: for an action run for its effects
// alone where its result would be in the way.
template <class F>
void toio(F&& action) {
    static_cast<void>(std::forward<F>(action)());
}

// The payload of the left alternative; the right one is a located internal
// error. For reading a two-way value that must hold its left alternative.
template <class L, class R>
const L& getLeft(const std::variant<L, R>& v) {
    if (v.index() != 0) raiseLocated("attempt to getLeft Right", 4448, 21);
    return std::get<0>(v);
}

// The payload of the right alternative; the left one is a located internal
// error. For reading a two-way value that must hold its right alternative.
template <class L, class R>
const R& getRight(const std::variant<L, R>& v) {
    if (v.index() != 1) raiseLocated("attempt to getRight Left", 4449, 21);
    return std::get<1>(v);
}

// The arguments without repeats (first occurrences, in order) and without
// "-d": a command line to pass on again without debug mode.
std::vector<std::string> purgeargs(const std::vector<std::string>& args);

}  // namespace zor
