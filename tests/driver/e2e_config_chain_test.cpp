// The build with advanced functions over a pipe, on a 256 KB stack, with a
// configuration script of 60,000 configurations each extending the one
// before: the last one chosen is combined, checked, resolved and described
// in full, or its description stops at a block credit loosened near the root.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/run_program.hpp"
#include "support/tempdir.hpp"

namespace zor {
namespace {

constexpr std::size_t kSmallStack = 256 * 1024;
constexpr int kLevels = 60000;
const std::string kAdvanced = std::string(TREVANIC_TEST_BIN_DIR) + "/trevanic_advanced";

// C0 with prior study and block credit, then C1 ... C59999 each extending the
// one before; `c2Block` is the own #block clause of C2, if any.
void writeChain(const std::string& file, const std::string& c2Block) {
    std::ofstream out(file);
    out << "#newschema C0 #priors COMP1100 #block Options 4 COMP3420\n";
    for (int i = 1; i < kLevels; ++i) {
        out << "#schema C" << i << " #extends C" << i - 1;
        if (i == 2) out << c2Block;
        if (i == kLevels / 2) out << " #priors COMP1100 #block Options 4 COMP3420";  // repeats: nothing new
        out << '\n';
    }
}

testing::ProgramRun chooseLast(const std::string& dir) {
    const std::string input = "y\nC" + std::to_string(kLevels - 1) + "\n\nk";
    return testing::runProgramOnSmallStack(kSmallStack, kAdvanced, {"-ts1", "-y2019"}, input, dir, 60, "trevanic");
}

const std::string kHead = "\nGenerating study plans from year: 2019 study term: \"s1\"\n\n"
                          "Configuration ... C59999\n"
                          "Extends ... C59998\n"
                          "Itemised Prior Study ... [COMP1100] \n"
                          "Block Credit ...\n"
                          "... for Options: #";

TEST(LongChainRun, TheLastOfSixtyThousandIsDescribedAndSearched) {
    support::TempDir tmp("trevanic_chain");
    writeChain(tmp.path("trevanic.dds"), "");
    const testing::ProgramRun r = chooseLast(tmp.dir());
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 400));
    EXPECT_NE(r.out.find(kHead + "4 from : COMP3420\n"
                                 "Prescribed Study by Semester/Term: (none)\n"
                                 "Course/units to be found somewhere in generated plans ... (none)\n"
                                 "Course/units or sets to be found nowhere in generated plans ... (none)\n"
                                 "\nMaximum duration (allowing for any prior credit): 10\n"),
              std::string::npos);
    EXPECT_NE(r.out.find(" ... kill ..."), std::string::npos);
}

TEST(LongChainRun, ALoosenedCreditNearTheRootStopsTheDescription) {
    support::TempDir tmp("trevanic_chain");
    writeChain(tmp.path("trevanic.dds"), " #block Options 3");
    const testing::ProgramRun r = chooseLast(tmp.dir());
    EXPECT_EQ(r.exitCode, 1);
    const std::size_t head = r.out.find(kHead);
    ASSERT_NE(head, std::string::npos) << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 400));
    EXPECT_EQ(r.out.substr(head + kHead.size()),
              "\n\nError: block credit for set: Options less in schema C2 than in superschema C1\n"
              "enter newline to quit\n");
}

}  // namespace
}  // namespace zor
