// The check that folders depend one way (tools/check_layers.sh): it passes on
// the project's own sources and fails on an include that goes up or
// sideways, and on a folder that has no place in the order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "support/tempdir.hpp"

namespace zor {
namespace {

// The script's exit code on a source root; its report goes to `report`.
int check(const std::string& root, const std::string& report) {
    // Single quotes keep each path one shell word even with blanks in it; a path that itself holds
    // a single quote would end the quoting early. Standard error follows standard output into the
    // report.
    const std::string cmd = std::string(TREVANIC_SOURCE_DIR) + "/tools/check_layers.sh '" + root + "' >'" + report +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so it is unpacked here. A script
    // killed by a signal gives -1, which matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A made-up source root: the first component of `rel` is the folder to be judged, and the tests
// put the report beside those folders.
struct Tree {
    support::TempDir tmp{"trevanic-layers"};
    void file(const std::string& rel, const std::string& text) {
        // An output stream does not create missing folders, and writeFile reports no failure, so
        // the parents must exist first.
        std::filesystem::create_directories(std::filesystem::path(tmp.path(rel)).parent_path());
        support::writeFile(tmp.path(rel), text);
    }
};

TEST(Layers, TheProjectsSourcesDependOneWay) {
    // The report gets a folder of its own, so the run writes nothing into the real sources.
    support::TempDir out{"trevanic-layers-out"};
    EXPECT_EQ(check(std::string(TREVANIC_SOURCE_DIR) + "/src", out.path("report")), 0)
        << support::readFile(out.path("report"));
}

TEST(Layers, IncludesDownwardAndWithinAFolderPass) {
    Tree t;
    t.file("model/a.hpp", "#include <vector>\n#include \"model/b.hpp\"\n");
    t.file("rules/r.hpp", "#include \"lazy/lazy.hpp\"\n#include \"model/a.hpp\"\n");
    t.file("display/d.cpp", "#include \"generate/g.hpp\"\n#include \"definition/x.hpp\"\n");
    t.file("driver/s.cpp", "#include \"navigate/n.hpp\"\n");  // top level among themselves
    EXPECT_EQ(check(t.tmp.dir(), t.tmp.path("report")), 0) << support::readFile(t.tmp.path("report"));
}

TEST(Layers, AnIncludeUpOrSidewaysFails) {
    struct Case {
        const char* file;
        const char* include;
        // Searched for as a substring, so a case may leave out the leading file and line number.
        const char* reported;
    };
    const Case cases[] = {
        {"generate/generate.hpp", "display/showtext.hpp",
         "generate/generate.hpp:2: generate (level 3) includes display (level 4)"},
        {"model/m.cpp", "platform/console.hpp", "model/m.cpp:2: model (level 0) includes platform (level 0)"},
        {"generate/g.cpp", "definition/definition.hpp", "generate (level 3) includes definition (level 3)"},
        {"lazy/l.hpp", "driver/search.hpp", "lazy (level 1) includes driver (level 5)"},
        {"rules/r.cpp", "somewhere/x.hpp", "a folder without a level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new tree for each case, so that an exit code of 1 can come only from this case's
        // include.
        Tree t;
        t.file(c.file, std::string("// text\n  #  include \"") + c.include + "\"\n");
        const std::string report = t.tmp.path("report");
        EXPECT_EQ(check(t.tmp.dir(), report), 1);
        EXPECT_NE(support::readFile(report).find(c.reported), std::string::npos) << support::readFile(report);
    }
}

TEST(Layers, AFolderWithoutALevelFails) {
    Tree t;
    t.file("model/a.hpp", "\n");
    t.file("newthing/x.cpp", "#include \"model/a.hpp\"\n");
    EXPECT_EQ(check(t.tmp.dir(), t.tmp.path("report")), 1);
    EXPECT_NE(support::readFile(t.tmp.path("report")).find("src/newthing/: folder without a level"), std::string::npos);
}

}  // namespace
}  // namespace zor
