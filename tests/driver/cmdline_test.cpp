// The command-line parser: the predicate, the raw values, every fault with
// its exact message, which fault wins, and when the faults surface.
#include <gtest/gtest.h>

#include "driver/cmdline.hpp"

namespace zor {
namespace {

struct Flags {
    bool enabled;
    bool disabled;
};
constexpr Flags kDelivered{false, true};
constexpr Flags kAdvanced{true, false};

CmdOptions parse(std::vector<std::string> args, Flags f = kDelivered) {
    return getopts(std::move(args), f.enabled, f.disabled);
}

// The message of the fault met when the whole command line is examined, or
// "" when there is none.
std::string faultOf(std::vector<std::string> args, Flags f) {
    CmdOptions o = parse(std::move(args), f);
    try {
        o.isSet(Options::PowerUser);
        o.isSet(Options::Disabled);
        o.scriptArg();
    } catch (const ZorError& e) {
        return e.what();
    }
    return "";
}

const std::string kUnknown = "unknown option in command line arguments: ";
const std::string kDupScript = "duplicate schema file name in command line arguments";
const std::string kDupDuration = "duplicate maximum duration option in command line arguments";
const std::string kDupMin = "duplicate minimum term credit option in command line arguments";
const std::string kDupTerm = "duplicate start semester/term option in command line arguments";
const std::string kDupYear = "duplicate start year option in command line arguments";

struct FaultCase {
    std::vector<std::string> args;
    Flags flags;
    std::string message;  // "" : accepted
};

TEST(Getopts, EveryFaultAndWhichOneIsReported) {
    const std::vector<FaultCase> cases = {
        // unknown and refused arguments
        {{"-x"}, kDelivered, kUnknown + "-x"},
        {{"-g"}, kDelivered, kUnknown + "-g"},
        {{"-i"}, kDelivered, kUnknown + "-i"},
        {{"-l"}, kDelivered, kUnknown + "-l"},
        {{"-p"}, kDelivered, kUnknown + "-p"},
        {{"-u"}, kDelivered, kUnknown + "-u"},
        {{"-d5"}, kDelivered, kUnknown + "-d5"},
        {{"-d"}, kDelivered, kUnknown + "-d"},
        {{"-m4"}, kDelivered, kUnknown + "-m4"},
        {{"-vv"}, kDelivered, kUnknown + "-vv"},
        {{"-V"}, kDelivered, kUnknown + "-V"},
        {{"-c "}, kDelivered, kUnknown + "-c "},
        {{"-h1"}, kAdvanced, kUnknown + "-h1"},
        {{"-pp"}, kAdvanced, kUnknown + "-pp"},
        {{"-"}, kDelivered, kUnknown + "-"},
        {{"--x"}, kDelivered, kUnknown + "--x"},
        {{"-y", "-5"}, kDelivered, kUnknown + "-5"},
        // repeats
        {{"a", "b"}, kDelivered, kDupScript},
        {{"", "b"}, kDelivered, kDupScript},
        {{"-y1", "-y2"}, kDelivered, kDupYear},
        {{"-y", "-y"}, kDelivered, kDupYear},
        {{"-t", "-ts1"}, kDelivered, kDupTerm},
        {{"-d1", "-d2"}, kAdvanced, kDupDuration},
        {{"-m1", "-m"}, kAdvanced, kDupMin},
        // the leftmost unknown wins over every repeat
        {{"-t", "-t", "-x"}, kDelivered, kUnknown + "-x"},
        {{"-y1", "-y2", "-q", "-zz"}, kDelivered, kUnknown + "-q"},
        {{"a", "b", "-g"}, kDelivered, kUnknown + "-g"},
        // of the repeats, the one of the rightmost argument that has one
        {{"-ts1", "-ts2", "-d1", "-d2"}, kAdvanced, kDupDuration},
        {{"-y1", "a", "b", "-y2"}, kDelivered, kDupScript},
        {{"a", "-y1", "-y2", "b"}, kDelivered, kDupYear},
        {{"-m1", "-m2", "-t", "-t"}, kAdvanced, kDupTerm},
        // accepted
        {{}, kDelivered, ""},
        {{"--", "--"}, kDelivered, ""},
        {{""}, kDelivered, ""},
        {{"a", ""}, kDelivered, ""},
        {{"a", "", ""}, kDelivered, ""},
        {{"-v", "-v", "-c", "-w", "-h"}, kDelivered, ""},
        {{"-g", "-i", "-l", "-p", "-u", "-d", "-m"}, kAdvanced, ""},
        {{"-t", "-y"}, kDelivered, ""},
    };
    for (const FaultCase& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        EXPECT_EQ(faultOf(c.args, c.flags), c.message) << shown;
    }
}

TEST(Getopts, NoArgumentsGiveTheDefaults) {
    for (Flags f : {kDelivered, kAdvanced, Flags{true, true}, Flags{false, false}}) {
        CmdOptions o = parse({}, f);
        EXPECT_EQ(o.isSet(Options::Disabled), f.disabled);
        EXPECT_EQ(o.isSet(Options::Enabled), f.enabled);
        EXPECT_TRUE(o.isSet(Options::Windows));
        for (Options x : {Options::Debug, Options::Help, Options::InfoOnly, Options::Longests, Options::PowerUser,
                          Options::Unspec, Options::Verbose})
            EXPECT_FALSE(o.isSet(x));
        EXPECT_EQ(o.scriptArg(), "");
        EXPECT_FALSE(o.yearArg());
        EXPECT_FALSE(o.termArg());
        EXPECT_FALSE(o.durationArg());
        EXPECT_FALSE(o.minCreditArg());
    }
}

TEST(Getopts, TheLeftmostOfWindowsFlagsDecides) {
    EXPECT_FALSE(parse({"-c", "-w"}).isSet(Options::Windows));
    EXPECT_TRUE(parse({"-w", "-c"}).isSet(Options::Windows));
    CmdOptions wg = parse({"-w", "-g"}, kAdvanced);
    EXPECT_TRUE(wg.isSet(Options::Windows));
    EXPECT_TRUE(wg.isSet(Options::Debug));
    EXPECT_FALSE(parse({"-g", "-w"}, kAdvanced).isSet(Options::Windows));
    EXPECT_FALSE(parse({"-g"}, kAdvanced).isSet(Options::Windows));
    // Flags turn on exactly their option; the feature flags are untouched.
    CmdOptions all = parse({"-h", "-i", "-l", "-p", "-u", "-v"}, kAdvanced);
    for (Options x : {Options::Help, Options::InfoOnly, Options::Longests, Options::PowerUser, Options::Unspec,
                      Options::Verbose})
        EXPECT_TRUE(all.isSet(x));
    EXPECT_FALSE(all.isSet(Options::Debug));
    EXPECT_FALSE(all.isSet(Options::Disabled));
    EXPECT_TRUE(all.isSet(Options::Enabled));
}

TEST(Getopts, ValuesAreGluedAndReadByTheIntegerRule) {
    CmdOptions o = parse({"plan.dds", "", "-y2020abc", "-t"});
    EXPECT_EQ(o.scriptArg(), "plan.dds");
    ASSERT_TRUE(o.yearArg());
    EXPECT_EQ(*o.yearArg(), std::optional<std::int64_t>(2020));
    ASSERT_TRUE(o.termArg());
    EXPECT_EQ(*o.termArg(), "");

    EXPECT_EQ(*parse({"-y-5"}).yearArg(), std::optional<std::int64_t>(-5));
    EXPECT_EQ(*parse({"-y"}).yearArg(), std::nullopt);
    EXPECT_EQ(*parse({"-ts 2"}).termArg(), "s 2");
    // "-y 2020" as two arguments: the year becomes the script argument.
    CmdOptions split = parse({"-y", "2020"});
    EXPECT_EQ(split.scriptArg(), "2020");
    EXPECT_EQ(*split.yearArg(), std::nullopt);

    EXPECT_EQ(*parse({"-d0x10"}, kAdvanced).durationArg(), std::optional<std::int64_t>(16));
    EXPECT_EQ(*parse({"-m(4)"}, kAdvanced).minCreditArg(), std::optional<std::int64_t>(4));
    EXPECT_EQ(*parse({"-d-3"}, kAdvanced).durationArg(), std::optional<std::int64_t>(-3));
    EXPECT_EQ(*parse({"-d3.5"}, kAdvanced).durationArg(), std::nullopt);
    EXPECT_EQ(*parse({"-d+3"}, kAdvanced).durationArg(), std::nullopt);
    // Beyond the signed 64-bit range is no number, never a wrapped one.
    EXPECT_EQ(*parse({"-y9223372036854775808"}).yearArg(), std::nullopt);
    EXPECT_EQ(*parse({"-y-9223372036854775808"}).yearArg(), std::optional<std::int64_t>(INT64_MIN));
    // An empty first script argument is the script argument.
    EXPECT_EQ(parse({"", "-v"}).scriptArg(), "");
}

TEST(Getopts, FaultsSurfaceOnlyWhenTheOptionsAreFirstConsulted) {
    CmdOptions bad = parse({"-x"});  // making it raises nothing
    EXPECT_THROW(bad.isSet(Options::PowerUser), ZorError);
    // Once a fault is met, every later question meets it again.
    EXPECT_THROW(bad.isSet(Options::Windows), ZorError);

    // With advanced functions enabled, a -p preceded only by flags settles the
    // power-user question before the bad argument after it is reached.
    for (std::vector<std::string> args : {std::vector<std::string>{"-p", "-zz"}, {"-h", "-p", "-zz"}, {"--", "-p", "-zz"}}) {
        CmdOptions o = parse(args, kAdvanced);
        EXPECT_TRUE(o.isSet(Options::PowerUser));
        EXPECT_THROW(o.isSet(Options::Disabled), ZorError);
    }
    // A value option or script argument before -p reaches everything at once.
    EXPECT_THROW(parse({"-y2020", "-p", "-zz"}, kAdvanced).isSet(Options::PowerUser), ZorError);
    EXPECT_THROW(parse({"a", "-p", "-zz"}, kAdvanced).isSet(Options::PowerUser), ZorError);
    // Without -p the power-user question reaches every argument.
    EXPECT_THROW(parse({"-v", "-zz"}, kAdvanced).isSet(Options::PowerUser), ZorError);
}

}  // namespace
}  // namespace zor
