// The description of every built-in configuration of the delivered degree,
// resolved against the combined list as a pass of the main loop resolves it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/combine.hpp"
#include "config/config_support.hpp"
#include "config/describe.hpp"
#include "definition/definition.hpp"

namespace zor {
namespace {

using namespace testing_config;

// The name must occur in the combined list, because the lookup result is dereferenced unchecked.
// The list is a local that stays alive until text() has produced the whole description, so the
// lazy resolution can still reach any ancestor in it. The power-user flag goes into the combining
// step as well as into the description, so both see the same mode. A finding during resolution
// would leave here as an exception and fail the calling test.
std::string describeBuiltin(const std::string& name, const IsSet& isSet) {
    const std::vector<Schema> schemas =
        scomb(superKnown(programHP()), builtinSchemas(), {}, programHP().exclusives, isSet(Options::PowerUser));
    const LazySchema resolved = schinhs(programHP(), *lookschema(name, schemas), schemas);
    return dschema(programHP(), isSet, programSymtab(), resolved, programHP().defschname).text();
}

// Basic and advanced mode share one expected text per configuration, so a difference between these
// two modes fails even when one of them is right.
TEST(BuiltinDescriptions, EveryConfigurationOutsidePowerUserMode) {
    // The order of subjects follows the chain of parents, inherited ones first. For standard the
    // chain is Ma, CoMa, CoMaPh, standard, which gives Mathematics, Computing, Physics, Media.
    // CoMaMe extends MaMe instead, so there Media comes before Computing. The blank after the last
    // bracket is part of the expected line.
    const std::map<std::string, std::string> golden = {
        {"Ma",
         "Configuration ... Ma\n"
         "Extends ... (none)\n"
         "Itemised Prior Study ... [Mathematics] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
        {"CoMa",
         "Configuration ... CoMa\n"
         "Extends ... Ma\n"
         "Itemised Prior Study ... [Mathematics] [Computing] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
        {"MaPh",
         "Configuration ... MaPh\n"
         "Extends ... Ma\n"
         "Itemised Prior Study ... [Mathematics] [Physics] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
        {"CoMaPh",
         "Configuration ... CoMaPh\n"
         "Extends ... CoMa\n"
         "Itemised Prior Study ... [Mathematics] [Computing] [Physics] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
        {"MaMe",
         "Configuration ... MaMe\n"
         "Extends ... Ma\n"
         "Itemised Prior Study ... [Mathematics] [Media] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
        {"CoMaMe",
         "Configuration ... CoMaMe\n"
         "Extends ... MaMe\n"
         "Itemised Prior Study ... [Mathematics] [Media] [Computing] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
        {"MaMePh",
         "Configuration ... MaMePh\n"
         "Extends ... MaMe\n"
         "Itemised Prior Study ... [Mathematics] [Media] [Physics] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
        {"CoMaMePh",
         "Configuration ... CoMaMePh\n"
         "Extends ... CoMaMe\n"
         "Itemised Prior Study ... [Mathematics] [Media] [Computing] [Physics] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
        {"standard",
         "Configuration ... standard\n"
         "Extends ... CoMaPh\n"
         "Itemised Prior Study ... [Mathematics] [Computing] [Physics] [Media] \n"
         "Block Credit ... (none)\n"
         "Prescribed Study by Semester/Term: (none)\n"
         "Course/units to be found somewhere in generated plans ... (none)\n"
         "Course/units or sets to be found nowhere in generated plans ... (none)\n"},
    };
    // Equal sizes together with the lookup of each name below tie the table to the built-in list:
    // with distinct names, a configuration added or removed on one side alone is noticed.
    ASSERT_EQ(golden.size(), builtinSchemas().size());
    for (const Schema& s : builtinSchemas()) {
        SCOPED_TRACE(s.schname);
        // This has to be an ASSERT, since golden.at() throws std::out_of_range for an absent name
        // and would hide which expectation failed.
        ASSERT_EQ(golden.count(s.schname), 1u);
        EXPECT_EQ(describeBuiltin(s.schname, basicMode()), golden.at(s.schname));
        EXPECT_EQ(describeBuiltin(s.schname, advancedMode()), golden.at(s.schname));
    }
}

// In power-user mode every configuration also lists the definition's set
// limits, which none of the built-in configurations changes.
TEST(BuiltinDescriptions, EveryConfigurationInPowerUserMode) {
    // Limits appear in this order in the text. An absent upper limit prints as the bare word
    // unlimited, without the # that precedes a number, as for Accredited.
    const std::string limits =
        "Credit Limits for Sets:\n"
        "... for set core: lower = #52; upper = #52\n"
        "... for set Options: lower = #12; upper = #12\n"
        "... for set Accredited: lower = #6; upper = unlimited\n"
        "... for set Additional: lower = #0; upper = #4\n"
        "... for set Affiliated: lower = #0; upper = #4\n";
    // One configuration is spelt out in full to fix where the limits go: after the prescribed
    // study and before the courses to be found somewhere. The loop below relies on that position
    // for the others.
    EXPECT_EQ(describeBuiltin("standard", powerMode()),
              "Configuration ... standard\n"
              "Extends ... CoMaPh\n"
              "Itemised Prior Study ... [Mathematics] [Computing] [Physics] [Media] \n"
              "Block Credit ... (none)\n"
              "Prescribed Study by Semester/Term: (none)\n" +
                  limits +
                  "Course/units to be found somewhere in generated plans ... (none)\n"
                  "Course/units or sets to be found nowhere in generated plans ... (none)\n");
    // Each power-user text is derived from the advanced-mode text by inserting the limits block,
    // so everything around the block must stay unchanged between the two modes.
    for (const Schema& s : builtinSchemas()) {
        SCOPED_TRACE(s.schname);
        const std::string plain = describeBuiltin(s.schname, advancedMode());
        // The searched words match the "somewhere" line alone, as the last line reads
        // "Course/units or sets". If the heading were not found, at would be npos and
        // plain.substr(at) would throw, so a changed heading cannot pass unnoticed.
        const std::size_t at = plain.find("Course/units to be found somewhere");
        // The text splits at the start of a line and limits ends in a line end, so no extra
        // separator is needed between the three pieces.
        EXPECT_EQ(describeBuiltin(s.schname, powerMode()), plain.substr(0, at) + limits + plain.substr(at));
    }
}

}  // namespace
}  // namespace zor
