// The frame of the information-only report's body on a small fixture
// definition: the whole text in every mode, a failed write, the priority line.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>

#include "platform/system.hpp"
#include "reports/infoonly.hpp"
#include "reports/info_fixture.hpp"

namespace zor {
namespace {

using testing_reports::InfoFixture;
using testing_reports::fixtureBody;
using testing_reports::named;
using testing_reports::opts;

TEST(ReportBody, FixtureWholeTextWithDebugAndPowerUserOnAndOff) {
    InfoFixture f;
    for (bool debug : {false, true}) {
        for (bool power : {false, true}) {
            std::vector<Options> on;
            if (debug) on.push_back(Options::Debug);
            if (power) on.push_back(Options::PowerUser);
            IsSet isSet = [on](Options o) { return std::find(on.begin(), on.end(), o) != on.end(); };
            std::stringbuf file;  // outlives the handle, like the file on disk
            ReportHandle handle{"report.txt", std::make_shared<std::ostream>(&file)};
            std::weak_ptr<std::ostream> watch = handle.handle;
            reportBody(std::move(handle), f.hp, f.symtab, isSet, visibleSets(isSet, f.symtab));
            // The body closes the report: the reference it was given was the last one.
            EXPECT_TRUE(watch.expired());
            EXPECT_EQ(file.str(), fixtureBody(debug, power)) << "debug " << debug << " power " << power;
        }
    }
}

// A stream whose file refuses every byte, like a full disk.
struct FullBuf : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(ReportBody, AFailedWriteIsAnErrorNamingTheFileNotASuccess) {
    InfoFixture f;
    FullBuf full;
    ReportHandle report{"out(1).txt", std::make_shared<std::ostream>(&full)};
    IsSet none = opts({});
    try {
        reportBody(report, f.hp, f.symtab, none, visibleSets(none, f.symtab));
        ADD_FAILURE() << "no error";
    } catch (const platform::IoError& e) {
        EXPECT_EQ(std::string(e.what()), "could not write info-only report file: out(1).txt");
    }
}

TEST(ReportBody, NamedPriorityLineWithoutSetsAndWithQuotedNames) {
    InfoFixture f;
    f.hp.priorities = {SymbolRef{f.P}};
    f.hp.universe.clear();
    IsSet none = opts({});
    auto text = std::make_shared<std::ostringstream>();
    ReportHandle h{"report.txt", text};
    reportBody(h, f.hp, Nsym, none, {});
    EXPECT_EQ(text->str(),
              "Course/Unit Relationship Summary\n--------------------------------\n"
              "\nNamed priority sets: []\n"
              "\n\nPUBLIC SET VALUES:\n\n\n"
              "Report on Closure of Priorities under Pre/Comp\nNo issues identified\n");
    // A quote or backslash in a set name: escaped in the list, plain in the table.
    SS odd{true, SetRef{"a\"b\\c", named({})}};
    f.hp.priorities = {SymbolRef{odd.set}};
    Symtree t = inpst(odd, Nsym);
    auto text2 = std::make_shared<std::ostringstream>();
    h.handle = text2;
    IsSet debug = opts({Options::Debug});
    reportBody(h, f.hp, t, debug, visibleSets(debug, t));
    const std::string s = text2->str();
    EXPECT_NE(s.find("\nNamed priority sets: [\"a\\\"b\\\\c\"]\n"), std::string::npos) << s;
    EXPECT_NE(s.find("Visible set named: \"a\\\"b\\\\c\" contains courses named: \n\n"), std::string::npos) << s;
    EXPECT_NE(s.find("\nSymbol Table:\nPublic Set: a\"b\\c\n  Null\n  Null\n\n"), std::string::npos) << s;
}

}  // namespace
}  // namespace zor
