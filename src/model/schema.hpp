// Configurations as written: a named set of choices (prior study, block
// credit, prescribed terms, set limits, required and excluded courses) that
// may extend another configuration.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/credit.hpp"

namespace zor {

// One element of a configuration: a name (of a course, a set, or a NULL
// placeholder with its credit) or a name-fragment pattern.
struct SchemaItem {
    enum class Kind { Name, Pattern };
    Kind kind = Kind::Name;
    std::string text;
    static SchemaItem Name(std::string t) { return {Kind::Name, std::move(t)}; }
    static SchemaItem Pattern(std::string t) { return {Kind::Pattern, std::move(t)}; }
    friend bool operator==(const SchemaItem&, const SchemaItem&) = default;
};

// What a configuration extends: nothing, the default configuration, or the
// configuration of that name.
struct SchemaParent {
    enum class Kind { Absent, Default, Named };
    Kind kind = Kind::Absent;
    std::string name;  // Named only
    static SchemaParent Absent() { return {Kind::Absent, {}}; }
    static SchemaParent Default() { return {Kind::Default, {}}; }
    static SchemaParent Named(std::string n) { return {Kind::Named, std::move(n)}; }
    friend bool operator==(const SchemaParent&, const SchemaParent&) = default;
};

// One #block clause: block credit granted under a set's name.
struct SchemaBlock {
    std::string setName;             // the set the credit counts in (the block's name)
    Credit credit = 0;               // the credit granted
    std::vector<std::string> basis;  // names of the courses the credit is based on (its exempts)
    friend bool operator==(const SchemaBlock&, const SchemaBlock&) = default;
};

// One #totalfrom clause (power-user dialect): credit limits of a set.
struct SchemaLimit {
    std::string setName;
    Credit lower = 0;             // #atleast; 0 when missing
    std::optional<Credit> upper;  // #atmost; absent: no maximum
    friend bool operator==(const SchemaLimit&, const SchemaLimit&) = default;
};

// A configuration as written (built in or scripted), before it is combined
// with its parent.
struct Schema {
    std::string schname;                            // its name
    SchemaParent sschname;                          // the configuration it extends, if any
    std::vector<std::string> schpriors;             // names of the prior-study courses
    std::vector<SchemaBlock> schblocks;             // block credit granted
    std::vector<std::vector<SchemaItem>> schterms;  // prescribed entries, one list per term from the start
    std::vector<SchemaLimit> schlimits;             // set credit limits (power-user dialect only)
    std::vector<std::string> schsomewhere;          // names of courses every plan must hold somewhere
    std::vector<SchemaItem> schnowhere;             // names and patterns no plan may hold
    friend bool operator==(const Schema&, const Schema&) = default;
};

// The configuration's name.
inline const std::string& schname(const Schema& s) { return s.schname; }

}  // namespace zor
