// The check that folders depend one way (tools/check_layers.sh): it passes on
// the project's own sources; every folder has a rank of its own, so any two
// folders that include each other fail and no circle of folders can pass;
// an include that goes up fails, also one put into a copy of the real
// sources; lazy takes nothing of the model but its error header; and a
// folder that has no place in the order fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/tempdir.hpp"

namespace zor {
namespace {

const std::string kSources = std::string(TREVANIC_SOURCE_DIR) + "/src";

// The script's exit code on a source root; its report goes to `report`.
int check(const std::string& root, const std::string& report) {
    const std::string cmd = std::string(TREVANIC_SOURCE_DIR) + "/tools/check_layers.sh '" + root + "' >'" + report +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Tree {
    support::TempDir tmp{"trevanic-layers"};
    void file(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(tmp.path(rel)).parent_path());
        support::writeFile(tmp.path(rel), text);
    }
    int check() const { return zor::check(tmp.dir(), tmp.path("report")); }
    std::string report() const { return support::readFile(tmp.path("report")); }
};

// The folders under the project's src/, by name.
std::vector<std::string> projectFolders() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kSources))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Layers, TheProjectsSourcesDependOneWay) {
    support::TempDir out{"trevanic-layers-out"};
    EXPECT_EQ(check(kSources, out.path("report")), 0) << support::readFile(out.path("report"));
}

TEST(Layers, IncludesDownwardAndWithinAFolderPass) {
    Tree t;
    t.file("model/a.hpp", "#include <vector>\n#include \"model/b.hpp\"\n#include \"platform/system.hpp\"\n");
    t.file("rules/r.hpp", "#include \"lazy/lazy.hpp\"\n#include \"model/a.hpp\"\n");
    t.file("generate/g.cpp", "#include \"definition/definition.hpp\"\n");
    t.file("display/d.cpp", "#include \"generate/g.hpp\"\n#include \"definition/x.hpp\"\n");
    t.file("reports/r.cpp", "#include \"config/c.hpp\"\n");
    t.file("navigate/n.cpp", "#include \"reports/help.hpp\"\n");
    t.file("driver/s.cpp", "#include \"navigate/n.hpp\"\n#include \"reports/r.hpp\"\n");
    EXPECT_EQ(t.check(), 0) << t.report();
}

TEST(Layers, AnIncludeUpFails) {
    struct Case {
        const char* file;
        const char* include;
        const char* reported;
    };
    const Case cases[] = {
        {"generate/generate.hpp", "display/showtext.hpp",
         "generate/generate.hpp:2: generate (rank 5) includes display (rank 6)"},
        {"platform/p.cpp", "model/Zor_Lib.hpp", "platform/p.cpp:2: platform (rank 0) includes model (rank 1)"},
        {"definition/d.cpp", "generate/generate.hpp", "definition (rank 4) includes generate (rank 5)"},
        {"lazy/l.hpp", "driver/search.hpp", "lazy (rank 2) includes driver (rank 10)"},
        {"reports/settings.cpp", "driver/cmdline.hpp", "reports (rank 8) includes driver (rank 10)"},
        {"navigate/view_help.cpp", "driver/startup.hpp", "navigate (rank 9) includes driver (rank 10)"},
        {"config/dialog.cpp", "reports/help.hpp", "config (rank 7) includes reports (rank 8)"},
        {"rules/r.cpp", "somewhere/x.hpp", "a folder without a rank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Tree t;
        t.file(c.file, std::string("// text\n  #  include \"") + c.include + "\"\n");
        EXPECT_EQ(t.check(), 1);
        EXPECT_NE(t.report().find(c.reported), std::string::npos) << t.report();
    }
}

// No two folders share a rank: of two folders that include each other
// exactly one include is reported, whichever the pair.
TEST(Layers, AnyTwoFoldersIncludingEachOtherFail) {
    const std::vector<std::string> folders = projectFolders();
    ASSERT_GE(folders.size(), 11u);
    for (std::size_t i = 0; i < folders.size(); ++i)
        for (std::size_t j = i + 1; j < folders.size(); ++j) {
            const std::string& a = folders[i];
            const std::string& b = folders[j];
            SCOPED_TRACE(a + " and " + b);
            // Named error.hpp, the one model header lazy may take, so that
            // only the rank is judged.
            Tree t;
            t.file(a + "/error.hpp", "#include \"" + b + "/error.hpp\"\n");
            t.file(b + "/error.hpp", "#include \"" + a + "/error.hpp\"\n");
            EXPECT_EQ(t.check(), 1);
            const std::string report = t.report();
            EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        }
}

// The project's own sources with one include put in that goes up: the copy
// fails on exactly that line.
TEST(Layers, AnUpwardIncludeInTheRealSourcesFails) {
    Tree t;
    std::filesystem::copy(kSources, t.tmp.path("src"), std::filesystem::copy_options::recursive);
    const std::string settings = t.tmp.path("src/reports/settings.cpp");
    support::writeFile(settings, "#include \"driver/cmdline.hpp\"\n" + support::readFile(settings));
    EXPECT_EQ(check(t.tmp.path("src"), t.tmp.path("report")), 1);
    EXPECT_EQ(t.report(), "reports/settings.cpp:1: reports (rank 8) includes driver (rank 10)\n");
}

TEST(Layers, LazyTakesOnlyTheModelsErrorHeader) {
    Tree ok;
    ok.file("lazy/l.hpp", "#include \"model/error.hpp\"\n#include \"platform/interrupt.hpp\"\n");
    EXPECT_EQ(ok.check(), 0) << ok.report();
    Tree t;
    t.file("lazy/l.hpp", "#include \"model/error.hpp\"\n#include \"model/Zor_Lib.hpp\"\n");
    EXPECT_EQ(t.check(), 1);
    EXPECT_EQ(t.report(), "lazy/l.hpp:2: lazy includes model/Zor_Lib.hpp; of the model only model/error.hpp\n");
}

TEST(Layers, AFolderWithoutARankFails) {
    Tree t;
    t.file("model/a.hpp", "\n");
    t.file("newthing/x.cpp", "#include \"model/a.hpp\"\n");
    EXPECT_EQ(t.check(), 1);
    EXPECT_NE(t.report().find("src/newthing/: folder without a rank"), std::string::npos) << t.report();
}

}  // namespace
}  // namespace zor
