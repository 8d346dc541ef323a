// The report body for the delivered definition, against golden texts, with
// debug and power-user mode on and off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "definition/definition.hpp"
#include "reports/infoonly.hpp"

namespace zor {
namespace {

std::string golden(const std::string& name) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "golden" / name);
    EXPECT_TRUE(in) << name;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string body(bool debug, bool power) {
    IsSet isSet = [=](Options o) { return (o == Options::Debug && debug) || (o == Options::PowerUser && power); };
    std::stringbuf file;
    reportBody(ReportHandle{"report.txt", std::make_shared<std::ostream>(&file)}, programHP(), programSymtab(), isSet,
               visibleSets(isSet, programSymtab()));
    return file.str();
}

TEST(DeliveredReportBody, GoldenTexts) {
    EXPECT_EQ(body(false, false), golden("body_plain.txt"));
    EXPECT_EQ(body(true, false), golden("body_debug.txt"));
    EXPECT_EQ(body(false, true), golden("body_power.txt"));
    EXPECT_EQ(body(true, true), golden("body_debug_power.txt"));
}

TEST(DeliveredReportBody, SectionsInOrderAndTheTableAsShown) {
    const std::string plain = body(false, false), debug = body(true, false);
    // Debug adds exactly the symbol table, between the set listing and the closure.
    const std::string table = "\nSymbol Table:\n" + showSymtree(programSymtab()) + "\n";
    const std::size_t at = plain.find("Report on Closure of Priorities under Pre/Comp\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(debug, plain.substr(0, at) + table + plain.substr(at));
    // The set listing's closing empty line meets the closure's title directly.
    EXPECT_EQ(plain.substr(at - 2, 2), "\n\n");
    std::size_t summary = plain.find("Course/Unit Relationship Summary\n--------------------------------\n");
    std::size_t named = plain.find("\nNamed priority sets: [\"core\"]\n");
    std::size_t sets = plain.find("\n\nPUBLIC SET VALUES:\n\n");
    EXPECT_EQ(summary, 0u);
    EXPECT_LT(summary, named);
    EXPECT_EQ(sets, named + std::string("\nNamed priority sets: [\"core\"]\n").size());
}

}  // namespace
}  // namespace zor
