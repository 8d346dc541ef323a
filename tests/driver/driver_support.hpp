// A small definition for driver tests and a runner that calls the driver's
// entry with piped input, capturing the console and standard error.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/smplans.hpp"
#include "generate/gen_support.hpp"
#include "support/console.hpp"
#include "support/tempdir.hpp"

namespace zor::drivertest {

using gentest::Def;
using gentest::options;

// Priority course P (2), other courses A (2), B (2), C (4); 8 credit units
// in at most two terms of 2 to 4 units; a plan is complete when it holds A
// and C.
struct Small {
    Def d;
    CourseRef P, A, B, C;
    Symtree tab = Nsym;
    Small() {
        P = add("P", 2);
        A = add("A", 2);
        B = add("B", 2);
        C = add("C", 4);
        // GCC 12.2 in a sanitized Release build finds the string of the
        // variant's other alternative "maybe uninitialized" as the list is
        // copied: a false positive inside <variant>.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
        d.hp.priorities = {SymbolRef(P)};
#pragma GCC diagnostic pop
        d.hp.universe = {P, A, B, C};
        d.hp.duration = 2;
        CourseRef a = A, c = C;
        d.hp.valid = [a, c](const Courses& cs) { return courseElem(*a, cs) && courseElem(*c, cs); };
    }
    CourseRef add(const std::string& name, Credit cr, Courses incs = {}, Courses nexts = {}) {
        CourseRef c = d.course(name, cr, std::move(incs), {}, std::move(nexts));
        tab = incst(c, tab);
        return c;
    }
};

// What the driver's entry was given besides the definition.
struct Args {
    std::set<Options> on;
    When start{"s1", 2019};
    std::vector<std::vector<SchemaItem>> rows;
    Courses priors, blocks;
    std::vector<std::string> somewheres;
    std::vector<SchemaItem> nowheres;
    std::string confText = "by hand\n";
    PrintFileState printFile = PrintUnopened{"plans"};
};

// A driver call run against a scripted console: what it wrote, and what it
// returned or raised.
struct DriverRun {
    std::string out;
    std::string err;
    std::optional<PassResult> result;
    std::optional<std::string> error;  // a ZorError's text
    bool interrupted = false;          // a UserInterrupt came out
    bool endOfInput = false;
};

// Standard error captured for the lifetime of the object.
class ErrCapture {
public:
    ErrCapture() : saved_(std::cerr.rdbuf(buf_.rdbuf())) {}
    ~ErrCapture() { std::cerr.rdbuf(saved_); }
    ErrCapture(const ErrCapture&) = delete;
    ErrCapture& operator=(const ErrCapture&) = delete;
    std::string text() const { return buf_.str(); }

private:
    std::ostringstream buf_;
    std::streambuf* saved_;
};

template <class F>
DriverRun capture(const std::string& input, F body) {
    DriverRun o;
    ErrCapture err;
    {
        support::Console console(input);
        try {
            o.result = body();
        } catch (const ZorError& e) {
            o.error = e.what();
        } catch (const platform::UserInterrupt&) {
            o.interrupted = true;
        } catch (const platform::EndOfInput&) {
            o.endOfInput = true;
        }
        platform::out().flush();
        o.out = console.output();
    }
    o.err = err.text();
    return o;
}

inline DriverRun runDriver(const HP& hp, const Symtree& tab, const Args& a, const std::string& input = "") {
    const IsSet isSet = options(a.on);
    return capture(input, [&] {
        return smplansH(hp, isSet, tab, a.rows, a.priors, a.blocks, a.confText, a.printFile, a.start, a.somewheres,
                        a.nowheres);
    });
}

inline const char* dpxName(DPX d) { return d == DPX::Dok ? "Dok" : d == DPX::Dquit ? "Dquit" : "Dkill"; }

}  // namespace zor::drivertest
