// Whole transcripts of the interior view on the delivered definition's
// validated trees for the by-hand configuration, 2019 s1, in basic mode
// with and without the Windows option, the expunge dialog on unvalidated
// trees, and the debug-only keys in debug mode. The expected texts are the
// files under golden/; TREVANIC_UPDATE_GOLDEN=1 writes them afresh (review
// the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "navigate/nav_support.hpp"

namespace zor {
namespace {

using namespace navtest;

std::filesystem::path goldenDir() { return std::filesystem::path(__FILE__).parent_path() / "golden"; }

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void checkGolden(const std::string& name, const std::string& text) {
    const std::filesystem::path p = goldenDir() / (name + ".txt");
    if (std::getenv("TREVANIC_UPDATE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(goldenDir());
        std::ofstream(p) << text;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_EQ(text, slurp(p)) << name;
}

// The run as a transcript: the screen, then how the navigation ended.
std::string transcript(const NavRun& r) {
    std::string t = r.output + "\n#end: ";
    if (r.result) {
        const char* names[] = {"Dok", "Dquit", "Dkill"};
        t += names[static_cast<int>(r.result->outcome)];
        std::size_t n = 0;
        // Counted as far as produced: the count itself produces nothing.
        for (Plants l = r.result->level.list(); !l.empty(); l = l.tail()) {
            ++n;
            if (!l.tail().produced()) break;
        }
        t += " level of " + std::to_string(n) + " produced alternatives";
    } else if (r.endOfInput) {
        t += "end of input";
    } else {
        t += "error " + r.error;
    }
    return t + "\n";
}

class Golden : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/nav_goldenXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    // The print file without its date line.
    static std::string printFile() {
        std::string text = slurp("trevanic.txt");
        const std::size_t first = text.find('\n');
        const std::size_t second = text.find('\n', first + 1);
        return text.substr(0, first + 1) + "<date>" + text.substr(second);
    }
    std::filesystem::path dir_, old_;
};

// Each key of the interior view: moves across, down and up, refusals,
// redisplay, keys without a command, the configuration, the refused expunge,
// printing twice (one name prompt), kill.
const std::string kEveryKey = "66452" "6" "48" "8" "4" "ry" "z" "cp" "s" "x" "f\n" "2f" "8" "k";

TEST_F(Golden, BasicMode) {
    NavRun r = runPiped(deliveredSetup({Options::Disabled}), kEveryKey);
    checkGolden("basic", transcript(r));
    checkGolden("basic_printfile", printFile());
}

TEST_F(Golden, BasicModeWindows) {
    NavRun r = runPiped(deliveredSetup({Options::Disabled, Options::Windows}), kEveryKey);
    checkGolden("basic_windows", transcript(r));
    checkGolden("basic_windows_printfile", printFile());
}

TEST_F(Golden, QuitFromDeepDown) {
    NavRun r = runPiped(deliveredSetup({Options::Disabled}), "222226" "q");
    checkGolden("basic_quit_deep", transcript(r));
}

// The second pass's trees without validity testing: the expunge asks.
NavSetup unvalidated(std::set<Options> options) {
    NavSetup s = deliveredSetup(options);
    s.reqValid = false;
    s.trees = [options]() {
        SearchInputs in;
        HP hp = programHP();
        hp.semstart = "s1";
        in.hp = std::make_shared<const HP>(std::move(hp));
        in.symtab = programSymtab();
        Search search(std::move(in));
        Env env = searchEnv(search, isSetOf(options));
        const When start{"s1", 2019};
        return secondPassTrees(search, env, start, firstPassTrees(search, env, start));
    };
    return s;
}

TEST_F(Golden, ExpungeDialog) {
    // Declined by a key outside the navigation keys and then by 'x', by
    // another navigation key; confirmed with a right sibling; at the end of
    // a level of one node, confirmed: the level empties and the parent goes.
    for (bool windows : {false, true}) {
        std::set<Options> opts{Options::Disabled};
        if (windows) opts.insert(Options::Windows);
        NavRun r = runPiped(unvalidated(opts), "xnx" "x6" "xy" "4" "q");
        checkGolden(windows ? "expunge_windows" : "expunge", transcript(r));
    }
}

TEST_F(Golden, DebugKeysInDebugMode) {
    // At the last interior level: count, dump, the refused expunge, a print
    // with the label, and 'p' as an answer that declines the expunge where
    // validity testing is off.
    NavRun r = runPiped(deliveredSetup({Options::Enabled, Options::Debug}), "222222" "c" "p" "x" "f\n" "q");
    checkGolden("debug", transcript(r));
    checkGolden("debug_printfile", printFile());
    NavRun off = runPiped(unvalidated({Options::Enabled, Options::Debug}), "xp" "q");
    checkGolden("debug_unvalidated", transcript(off));
}

}  // namespace
}  // namespace zor
