// A small symbol table and builders for configuration tests: configurations
// are written by hand, field by field, as the script reader would give them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/inherit.hpp"
#include "model/Zor_Lib.hpp"

namespace zor::testing::combination {

inline CourseRef course(const std::string& name) {
    return keepCourse(makeCourse(name, name, 6, {}, {}, [](const std::string&, std::int64_t) { return true; },
                                 std::nullopt, std::nullopt, {}, {}));
}

// Courses A B C D X Y Z W; public set Pub = {A, B}; hidden set Hid = {C, D}.
inline const Symtree& table() {
    static const Symtree t = [] {
        Symtree s = Nsym;
        for (const char* n : {"M", "C", "X", "A", "B", "D", "Y", "Z", "W"}) s = incst(course(n), s);
        auto in = [](std::vector<std::string> names) {
            return CoursePred([names](const Course& c) {
                for (const auto& n : names)
                    if (nameof(c) == n) return true;
                return false;
            });
        };
        s = inpst(SS{true, SetRef{"Pub", in({"A", "B"})}}, s);
        s = inpst(SS{false, SetRef{"Hid", in({"C", "D"})}}, s);
        return s;
    }();
    return t;
}

inline IsSet powerUser(bool on) {
    return [on](Options o) { return on && o == Options::PowerUser; };
}

inline SchemaItem N(const std::string& t) { return SchemaItem::Name(t); }
inline SchemaItem P(const std::string& t) { return SchemaItem::Pattern(t); }

inline Schema schema(const std::string& name, const std::string& parent = "") {
    Schema s;
    s.schname = name;
    s.sschname = parent.empty() ? SchemaParent::Absent() : SchemaParent::Named(parent);
    return s;
}

inline std::vector<std::string> namesOf(const std::vector<Schema>& ss) {
    std::vector<std::string> out;
    for (const auto& s : ss) out.push_back(s.schname);
    return out;
}

// The text of the ZorError that f raises, or "(no error)".
inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ZorError& e) {
        return e.what();
    }
    return "(no error)";
}

// A merged limit or block read into plain values.
inline std::vector<SchemaLimit> readLimits(const std::vector<ResolvedLimit>& ls) {
    std::vector<SchemaLimit> out;
    for (const auto& l : ls) {
        const Credit lower = l.lower.get();
        out.push_back(SchemaLimit{l.setName, lower, l.upper.get()});
    }
    return out;
}

inline std::vector<SchemaBlock> readBlocks(const std::vector<ResolvedBlock>& bs) {
    std::vector<SchemaBlock> out;
    for (const auto& b : bs) out.push_back(SchemaBlock{b.setName, b.credit.get(), b.basis});
    return out;
}

inline std::vector<ResolvedLimit> ready(const std::vector<SchemaLimit>& ls) {
    std::vector<ResolvedLimit> out;
    for (const auto& l : ls) out.push_back(readyLimit(l));
    return out;
}

inline std::vector<ResolvedBlock> ready(const std::vector<SchemaBlock>& bs) {
    std::vector<ResolvedBlock> out;
    for (const auto& b : bs) out.push_back(readyBlock(b));
    return out;
}

}  // namespace zor::testing::combination
