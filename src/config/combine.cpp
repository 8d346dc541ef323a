// Joining configurations into the combined list of a pass (see combine.hpp).
#include "config/combine.hpp"

#include "model/error.hpp"

namespace zor {

namespace {

bool seenName(const std::vector<std::string>& seen, const std::string& name) {
    return std::find(seen.begin(), seen.end(), name) != seen.end();
}

// The three steps of one configuration: duplicate test, parent test, then
// its name joins those seen.
void admit(const ParentTest& superTest, const Schema& s, NamesSeen& seen) {
    // Tested before the parent, so a repeated name with an unknown parent is reported as the
    // duplicate.
    if (seen.contains(s.schname)) throw ZorError("multiple configurations named: " + s.schname);
    if (!superTest(s.sschname, seen)) throw ZorError("undefined superschema in schema: " + s.schname);
    // Added only after the parent test, so a configuration that names itself as parent fails as
    // undefined.
    seen.add(s.schname);
}

}  // namespace

NamesSeen::NamesSeen(std::initializer_list<std::string> names) : names_(names) {}

ParentTest superKnown(const HP& hp) {
    // Copied out so that the returned test holds no reference to `hp` and may outlive it.
    const bool hasDefault = hp.defschname.has_value();
    return [hasDefault](const SchemaParent& p, const NamesSeen& seen) {
        switch (p.kind) {
            case SchemaParent::Kind::Absent: return true;
            case SchemaParent::Kind::Default: return hasDefault;
            case SchemaParent::Kind::Named: return seen.contains(p.name);
        }
        return false;
    };
}

std::vector<Schema> scomb2(const ParentTest& superTest, const std::vector<Schema>& scripted, NamesSeen seen) {
    for (const Schema& s : scripted) admit(superTest, s, seen);
    // A script defining A, then B extending A, gives B, A: parents end up behind their children.
    return {scripted.rbegin(), scripted.rend()};
}

std::vector<Schema> scomb(const ParentTest& superTest, const std::vector<Schema>& builtins,
                          const std::vector<Schema>& scripted,
                          const std::optional<std::vector<std::string>>& exclusives, bool powerUser,
                          NamesSeen seen) {
    // A definition without built-in configurations offers none, so the script
    // is not even looked at.
    if (builtins.empty()) return {};
    for (const Schema& b : builtins) admit(superTest, b, seen);

    // Scripted configurations are tested against this set, not `seen`. With `exclusives` holding
    // only A, built-ins A and B, and no power-user mode, a script extending B fails as undefined,
    // yet it may define its own B.
    NamesSeen visible;
    for (const Schema& b : builtins)
        if (powerUser || !exclusives || seenName(*exclusives, b.schname)) visible.add(b.schname);

    std::vector<Schema> out = scomb2(superTest, scripted, std::move(visible));
    // Hidden built-ins are appended too, so the list can hold one name twice.
    out.insert(out.end(), builtins.rbegin(), builtins.rend());
    return out;
}

std::optional<Schema> lookschema(const std::string& name, const std::vector<Schema>& schemas) {
    // The scripted entry stands first and wins over a hidden built-in of the same name.
    for (const Schema& s : schemas)
        if (s.schname == name) return s;
    return std::nullopt;
}

std::vector<std::string> purgeargs(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    // For example, -c -d x -c becomes -c x.
    for (const std::string& a : args)
        if (a != "-d" && !seenName(out, a)) out.push_back(a);
    return out;
}

}  // namespace zor
