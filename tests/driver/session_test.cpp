// The main loop's own values: the names the dialog offers, and the search
// inputs built from a chosen configuration (prior courses, block credit, the
// definition carrying the configuration's set limits); and a CTRL-C pressed
// while the loop ends at the end of input.
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <streambuf>

#include "definition/definition.hpp"
#include "driver/session.hpp"
#include "driver/startup.hpp"
#include "platform/system.hpp"
#include "support/run_program.hpp"

namespace zor {
namespace {

std::vector<std::string> names(const std::vector<SetLimit>& ls) {
    std::vector<std::string> out;
    for (const SetLimit& l : ls) out.push_back(l.name);
    return out;
}
std::vector<std::string> names(const Courses& cs) {
    std::vector<std::string> out;
    for (CourseRef c : cs) out.push_back(nameof(*c));
    return out;
}

TEST(SearchInputs, LimitsReplaceInPlaceAndNewOnesFollowLastListedFirst) {
    const Symtree& t = programSymtab();
    HP hp = programHP();  // limits core, Options, Accredited, Additional, Affiliated
    HP none = limitedHP(hp, t, std::vector<SchemaLimit>{});
    EXPECT_EQ(names(none.setlims), names(hp.setlims));

    // Options replaced where it stood; the two new sets after the
    // definition's, the last-listed first.
    HP h = limitedHP(hp, t, std::vector<SchemaLimit>{{"Options", 3, 9}, {"Analytics", 1, std::nullopt},
                                                     {"Automation", 2, 4}});
    EXPECT_EQ(names(h.setlims), (std::vector<std::string>{"core", "Options", "Accredited", "Additional", "Affiliated",
                                                          "Automation", "Analytics"}));
    EXPECT_EQ(h.setlims[1].minC, 3);
    EXPECT_EQ(h.setlims[1].maxC, 9);
    EXPECT_EQ(h.setlims[6].maxC, kUnlimited);  // no maximum: the unlimited value, not a smaller one
    EXPECT_EQ(h.setlims[6].maxC, 9223372036854775807);
    // The test is the set's own from the symbol table.
    const CoursePred analytics = lkustp("Analytics", t);
    for (CourseRef c : programCatalogue()) EXPECT_EQ(h.setlims[6].pred(*c), analytics(*c)) << nameof(*c);
    // Everything else is the public record's.
    EXPECT_EQ(h.semseq, hp.semseq);
    EXPECT_EQ(h.totalC, hp.totalC);

    // A set listed twice: the first-listed entry stays.
    HP twice = limitedHP(hp, t, std::vector<SchemaLimit>{{"Analytics", 10, 20}, {"Analytics", 12, std::nullopt}});
    ASSERT_EQ(twice.setlims.size(), hp.setlims.size() + 1);
    EXPECT_EQ(twice.setlims.back().minC, 10);
    EXPECT_EQ(twice.setlims.back().maxC, 20);
    // The record given stays as it was: a later pass starts from it again.
    EXPECT_EQ(names(hp.setlims), names(programHP().setlims));
}

TEST(SearchInputs, BlockCredit) {
    const Symtree& t = programSymtab();
    CourseArena arena;
    CourseRef b = blockCourse(arena, t, "Options", 12, {"COMP3900A", "COMP3901"});
    EXPECT_EQ(b->kind, CourseKind::BlockC);
    EXPECT_EQ(dispname(*b), "Options");
    EXPECT_EQ(nameof(*b), "Options");
    EXPECT_EQ(credit(*b), 12);  // as configured, whatever the basis courses' credit
    EXPECT_EQ(names(exempts(*b)), (std::vector<std::string>{"COMP3900A", "COMP3901"}));
    // Both basis courses are incompatible with INFO3900A: it stands once, at
    // its first place.
    EXPECT_EQ(names(incs(*b)), (std::vector<std::string>{"INFO3900A", "COMP3901", "COMP3900A"}));
    CourseRef empty = blockCourse(arena, t, "Options", 0, {});
    EXPECT_TRUE(exempts(*empty).empty());
    EXPECT_TRUE(incs(*empty).empty());
    // Lookup faults are the symbol table's own errors.
    EXPECT_THROW(blockCourse(arena, t, "NoSuchSet", 1, {}), ZorError);
    EXPECT_THROW(blockCourse(arena, t, "COMP1100", 1, {}), ZorError);
    EXPECT_EQ(arena.size(), 2u);  // the pass's arena holds them, nothing run-long
}

TEST(SearchInputs, PriorCoursesKeepOrderAndRepeats) {
    const Symtree& t = programSymtab();
    EXPECT_EQ(names(priorCourses(t, {"COMP1100", "Mathematics", "COMP1100"})),
              (std::vector<std::string>{"COMP1100", "Mathematics", "COMP1100"}));
    EXPECT_EQ(priorCourses(t, {"COMP1100"})[0], lkustc("COMP1100", t));  // the catalogue's own entry
    try {
        priorCourses(t, {"core"});
        FAIL();
    } catch (const ZorError& e) {
        EXPECT_STREQ(e.what(), "found Set when looking for Course in lkustc: core");
    }
}

TEST(MainLoop, OfferedNames) {
    HP hp = programHP();
    const std::vector<Schema>& builtins = builtinSchemas();
    Schema a, b;
    a.schname = "A";
    b.schname = "B";
    std::vector<std::string> all;
    for (const Schema& s : builtins) all.push_back(s.schname);
    EXPECT_EQ(offeredNames(hp, builtins, {}), all);
    std::vector<std::string> withScript = all;
    withScript.push_back("A");
    withScript.push_back("B");
    EXPECT_EQ(offeredNames(hp, builtins, {a, b}), withScript);
    hp.exclusives = std::vector<std::string>{"standard"};
    EXPECT_EQ(offeredNames(hp, builtins, {b, a}), (std::vector<std::string>{"standard", "B", "A"}));
}

// Passes everything written on to another buffer, and once the text `at`
// has gone through, CTRL-C is pressed (the signal raised in the process).
class PressAfter : public std::streambuf {
public:
    PressAfter(std::streambuf* to, std::string at) : to_(to), at_(std::move(at)) {}

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return c;
        const char ch = static_cast<char>(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::streamsize written = to_->sputn(s, n);
        if (!pressed_) {
            seen_.append(s, static_cast<std::size_t>(n));
            if (seen_.find(at_) != std::string::npos) {
                pressed_ = true;
                std::raise(SIGINT);
            }
        }
        return written;
    }
    int sync() override { return to_->pubsync(); }

private:
    std::streambuf* to_;
    std::string at_;
    std::string seen_;
    bool pressed_ = false;
};

TEST(MainLoop, ACtrlCWhileTheEndOfInputIsToldTakesEffectAfterItAtTheTop) {
    // Debug mode, input ending at the dialog's question and at the first
    // plan's prompt; CTRL-C arrives as the print-file state's line goes out.
    // The two lines are written whole, then the press ends the run through
    // the top-level report, whose wait meets the end of input: a failure status.
    for (const std::string input : {"y\n", "y\n\n"}) {
        testing::ProgramRun r = testing::runWithInput(
            [] {
                platform::setProgramName("trevanic");
                PressAfter press(std::cout.rdbuf(), "Left: ");
                std::streambuf* saved = std::cout.rdbuf(&press);
                ProgramParts p{[]() -> const Symtree& { return programSymtab(); },
                               []() -> const std::vector<Schema>& { return builtinSchemas(); },
                               []() -> const HP& { return programHP(); }};
                const int code = execute(p, {"-g", "-ts1", "-y2019"}, true, false);
                std::cout.rdbuf(saved);
                return code;
            },
            input);
        const std::string tail = "Left: trevanic\nFlushing ...\n\n\nError: user interrupt\nenter newline to quit\n";
        ASSERT_GE(r.out.size(), tail.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << input;
        EXPECT_EQ(r.exitCode, 1) << input;
    }
}

}  // namespace
}  // namespace zor
