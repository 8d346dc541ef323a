// Scripted transcripts of the configuration dialog and the prior-study
// questions over piped input, in basic mode and with advanced functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/combine.hpp"
#include "config/config_support.hpp"
#include "config/dialog.hpp"
#include "definition/definition.hpp"
#include "support/console.hpp"
#include "platform/console.hpp"

namespace zor {
namespace {

using namespace testing_config;
using support::Console;

// Prompts are compared character by character. Answers come from piped input and are not echoed,
// so in a transcript the next text follows directly on the blank that ends a prompt.
const std::string kHeading1 = "\nSpecify any recognised \"pre-university\" prior study (maybe not with credit)\n";
const std::string kHeading2 = "\nSpecify any courses for which prior study is recognised for credit)\n";
const std::string kHeading3 = "\nSpecify any courses which must appear in generated study plans)\n";
// Just an empty line or a lower-case y accepts the subject; the tests below use Y and " yes" as
// refusals.
std::string subjectQ(const std::string& s) {
    return "accept as prior study \"pre-university\" course named \"" + s +
           "\" (newline or 'y' for yes, anything else for no): ";
}
const std::string kPriorQ = "enter next course name equivalent to some prior study (newline to terminate): ";
// The refused answer and a line end follow this text, and then the full question comes again.
const std::string kPriorNo = "undefined course name in prior study - try again: ";
const std::string kReqQ = "enter next course name required for study plans (newline to terminate): ";
const std::string kReqNo = "undefined course name in required study - try again: ";
std::string chooseQ(const std::string& d) {
    return "\nChoose a Study Plan Configuration (newline for default \"" + d +
           "\"; enter name of other schema to use; space for no schema;  CTRL-C to abort)? ";
}
// The statement and the question form one text because they are repeated together on every round.
const std::string kNoDefault =
    "\nNo Default Study Plan Configuration defined for this program\n"
    "Choose another Study Plan Configuration (enter name of configuration to use; space for no "
    "configuration;  CTRL-C to abort)? ";
// No line end is added, since the choice question that follows starts with its own.
std::string unknown(const std::string& a) { return "unknown Configuration \"" + a + "\" - try again - "; }
const std::string kNoneVisible = "\nNo Named Study Plan Configuration visible for this program\n";
// The subjects in the order they are asked. Accepted ones enter the prior study in this order, so
// the answers in the scripts below depend on it.
const std::string kSubjects = subjectQ("Mathematics") + subjectQ("Media") + subjectQ("Computing") + subjectQ("Physics");

// The delivered built-in configurations combined as the main loop does,
// and the definition record with every built-in name visible.
std::vector<Schema> combined() {
    // No further configurations are added and the power-user flag is off, so the list comes from
    // the definition and the built-in ones.
    return scomb(superKnown(programHP()), builtinSchemas(), {}, programHP().exclusives, false);
}
// Without an argument each built-in name becomes visible; with one, just the given names are. The
// result holds a list in both cases, so a test that needs the field to be absent must set that up
// itself.
HP visibleHP(std::optional<std::vector<std::string>> names = std::nullopt) {
    HP hp = programHP();
    if (!names) {
        names.emplace();
        for (const Schema& s : builtinSchemas()) names->push_back(s.schname);
    }
    hp.exclusives = names;
    return hp;
}

// One pass as the main loop runs it: the dialog, the configuration
// examined, the description written.
struct Pass {
    // Includes the description, because it is written to the same output as the questions.
    std::string transcript;
    Schema settled;  // everything of the completed configuration read
    // The same text as the end of the transcript, kept apart so that tests can check it without
    // the dialog.
    std::string description;
};
// The console is set up first, since the dialog reads its answers from it and its output is
// collected there. A script that is too short ends in an exception instead of waiting for input.
Pass runPass(const std::string& input, const IsSet& isSet, const HP& hp,
             const std::optional<std::string>& defname, const std::vector<Schema>& schemas) {
    Console con(input);
    SchemaChoice choice = getschema(hp, isSet, programSymtab(), defname, schemas);
    Pass p;
    p.description = choice.description.writeTo(platform::out());
    // Reading everything brings out findings in sections the description does not show, which
    // would otherwise go unnoticed.
    p.settled = forceSchema(choice.schema);
    // Read after the description has been written, or the transcript would end at the last prompt.
    p.transcript = con.output();
    return p;
}

// The name is the only variable part: it differs between a configuration without answers and other
// empty ones.
std::string nothingDescribed(const std::string& name) {
    return "Configuration ... " + name +
           "\n"
           "Extends ... (none)\n"
           "Itemised Prior Study ... [(no prior study)] \n"
           "Block Credit ... (none)\n"
           "Prescribed Study by Semester/Term: (none)\n"
           "Course/units to be found somewhere in generated plans ... (none)\n"
           "Course/units or sets to be found nowhere in generated plans ... (none)\n";
}

TEST(BasicDialog, AsksOnlyPriorStudyAndNoConfiguration) {
    // The first four lines answer Mathematics yes, Media no, Computing yes and Physics no, since Y
    // does not count as y. Then COMP1100 is taken, core is refused as a set, ghost as unknown, and
    // "COMP1100 " for its trailing blank. Media is taken as a typed course although it was refused
    // as a subject, and the empty line ends the list.
    const std::string input = "\nn\ny\nY\nCOMP1100\ncore\nghost\nCOMP1100 \nMedia\n\n";
    const Pass p = runPass(input, basicMode(), visibleHP(), programHP().defschname, combined());
    // An accepted name is followed by the question alone, a refused one by the message, the name
    // and then the question.
    const std::string want = kHeading1 + kSubjects + kHeading2 + kPriorQ + kPriorQ + kPriorNo + "core\n" + kPriorQ +
                             kPriorNo + "ghost\n" + kPriorQ + kPriorNo + "COMP1100 \n" + kPriorQ + kPriorQ;
    const std::string described =
        "Configuration ... user-provided requirements\n"
        "Extends ... (none)\n"
        "Itemised Prior Study ... [Mathematics] [Computing] [COMP1100] [Media] \n"
        "Block Credit ... (none)\n"
        "Prescribed Study by Semester/Term: (none)\n"
        "Course/units to be found somewhere in generated plans ... (none)\n"
        "Course/units or sets to be found nowhere in generated plans ... (none)\n";
    EXPECT_EQ(p.transcript, want + described);
    EXPECT_EQ(p.description, described);
    EXPECT_EQ(p.settled.schname, "user-provided requirements");
    EXPECT_EQ(p.settled.sschname, SchemaParent::Absent());
    EXPECT_EQ(p.settled.schpriors, (std::vector<std::string>{"Mathematics", "Computing", "COMP1100", "Media"}));
    EXPECT_TRUE(p.settled.schsomewhere.empty());
}

TEST(BasicDialog, NothingGivenAndAnEmptyListAskNoMore) {
    // Basic mode offers no choice of configuration, so an empty list must give the same session as
    // the full one.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        // All four answers are refusals, including " yes" with its leading blank. With nothing
        // accepted the result gets the name for no requirements.
        const Pass p = runPass("n\nno\n yes\nY\n\n", basicMode(), visibleHP(), programHP().defschname,
                               empty ? std::vector<Schema>{} : combined());
        EXPECT_EQ(p.transcript, kHeading1 + kSubjects + kHeading2 + kPriorQ + nothingDescribed("no particular requirements"));
        EXPECT_EQ(p.settled.schname, "no particular requirements");
        EXPECT_TRUE(p.settled.schpriors.empty());
        // Even an empty set of answers is completed with the definition's limits, although the
        // description in this mode does not show them.
        EXPECT_TRUE(p.settled.schlimits.size() == defaultLimits(programHP()).size());
    }
}

TEST(AdvancedDialog, EmptyAnswerTakesTheDefaultCompletedWithItsAncestors) {
    // A single empty line is the whole session: no prior-study questions follow once a
    // configuration has been chosen.
    const Pass p = runPass("\n", advancedMode(), visibleHP(), programHP().defschname, combined());
    const std::string described =
        "Configuration ... standard\n"
        "Extends ... CoMaPh\n"
        "Itemised Prior Study ... [Mathematics] [Computing] [Physics] [Media] \n"
        "Block Credit ... (none)\n"
        "Prescribed Study by Semester/Term: (none)\n"
        "Course/units to be found somewhere in generated plans ... (none)\n"
        "Course/units or sets to be found nowhere in generated plans ... (none)\n";
    EXPECT_EQ(p.transcript, chooseQ("standard") + described);
    EXPECT_EQ(p.settled.schname, "standard");
    // Completion adds what the ancestors contribute but leaves the parent's name in place, so the
    // description can still show it.
    EXPECT_EQ(p.settled.sschname, SchemaParent::Named("CoMaPh"));
}

TEST(AdvancedDialog, NamesThatAreNotVisibleAreAskedAgain) {
    // Names must match exactly, so a different case, a trailing blank and a leading tab are each
    // refused. The tab also shows that just a space at the start means no configuration.
    const std::string input = "ghost\nma\nMa \n\tMa\nsay \"hi\"\nCoMa\n";
    const Pass p = runPass(input, advancedMode(), visibleHP(), programHP().defschname, combined());
    const std::string q = chooseQ("standard");
    // The comparison stops where the description begins. Refused names are repeated as typed,
    // quotes and blanks included.
    EXPECT_EQ(p.transcript.substr(0, p.transcript.find("Configuration ... ")),
              q + unknown("ghost") + q + unknown("ma") + q + unknown("Ma ") + q + unknown("\tMa") + q +
                  unknown("say \"hi\"") + q);
    EXPECT_EQ(p.description,
              "Configuration ... CoMa\nExtends ... Ma\nItemised Prior Study ... [Mathematics] [Computing] \n"
              "Block Credit ... (none)\nPrescribed Study by Semester/Term: (none)\n"
              "Course/units to be found somewhere in generated plans ... (none)\n"
              "Course/units or sets to be found nowhere in generated plans ... (none)\n");
}

TEST(AdvancedDialog, ABlankGivesTheQuestionsByHandWithRequiredCourses) {
    // The space at the start decides, and the CoMa after it is ignored. Mathematics is then
    // accepted and the other three subjects refused. In the lists core and Options are refused
    // because they are sets, and the empty lines end first the prior study and then the required
    // courses.
    const std::string input = " CoMa\n\nn\nn\nn\ncore\nCOMP1100\n\nOptions\nCOMP1110\nCOMP1110\n\n";
    const Pass p = runPass(input, advancedMode(), visibleHP(), programHP().defschname, combined());
    // The third heading and its questions appear with advanced functions and not in basic mode.
    const std::string want = chooseQ("standard") + kHeading1 + kSubjects + kHeading2 + kPriorQ + kPriorNo +
                             "core\n" + kPriorQ + kPriorQ + kHeading3 + kReqQ + kReqNo + "Options\n" + kReqQ +
                             kReqQ + kReqQ;
    const std::string described =
        "Configuration ... user-provided requirements\n"
        "Extends ... (none)\n"
        "Itemised Prior Study ... [Mathematics] [COMP1100] \n"
        "Block Credit ... (none)\n"
        "Prescribed Study by Semester/Term: (none)\n"
        "Course/units to be found somewhere in generated plans ...[COMP1110] \n"
        "Course/units or sets to be found nowhere in generated plans ... (none)\n";
    EXPECT_EQ(p.transcript, want + described);
    // The completion keeps the first of repeated required names.
    EXPECT_EQ(p.settled.schsomewhere, std::vector<std::string>{"COMP1110"});
}

TEST(BasicDialog, NoPreUniversitySubjectsMeansNoYesNoQuestion) {
    HP hp = programHP();
    // Both headings are still printed when there are no subjects to ask about.
    hp.preuniverse.clear();
    Console con("Mathematics\n\n");
    const Schema s = getpriors(hp, basicMode(), programSymtab());
    EXPECT_EQ(con.output(), kHeading1 + kHeading2 + kPriorQ + kPriorQ);
    // A subject is a course of the table: typed, it is prior study.
    EXPECT_EQ(s.schpriors, std::vector<std::string>{"Mathematics"});
    EXPECT_EQ(s.schname, "user-provided requirements");
}

TEST(AdvancedDialog, OnlyRequiredCoursesStillNameTheAnswers) {
    // The four refusals and the empty line leave the prior study empty, so the name of the result
    // must come from the required courses alone.
    Console con("n\nn\nn\nn\n\nCOMP1110\nCOMP1100\n\n");
    const Schema s = getpriors(programHP(), advancedMode(), programSymtab());
    EXPECT_EQ(s.schname, "user-provided requirements");
    EXPECT_EQ(s.sschname, SchemaParent::Absent());
    EXPECT_TRUE(s.schpriors.empty());
    EXPECT_EQ(s.schsomewhere, (std::vector<std::string>{"COMP1110", "COMP1100"}));
}

TEST(AdvancedDialog, RepeatsAreKeptByTheQuestions) {
    // The answer "yellow" begins with y but is not y, so Mathematics is refused; the three empty
    // lines accept Media, Computing and Physics. Typed names are then appended after the subjects.
    Console con("yellow\n\n\n\nMathematics\nMathematics\nMedia\n\nCOMP1100\nCOMP1100\n\n");
    const Schema s = getpriors(programHP(), advancedMode(), programSymtab());
    // Nothing is merged at this stage, neither within the typed names nor against the accepted
    // subjects. Repeated required courses disappear later, when the configuration is completed.
    EXPECT_EQ(s.schpriors, (std::vector<std::string>{"Mathematics", "Media", "Computing", "Physics", "Mathematics",
                                                     "Mathematics", "Media"}));
    EXPECT_EQ(s.schsomewhere, (std::vector<std::string>{"COMP1100", "COMP1100"}));
}

TEST(AdvancedDialog, NoConfigurationAtAllSaysSoAndAsksByHand) {
    // With an empty list there is no choice to make, so the first answer already goes to the first
    // subject.
    const Pass p = runPass("n\nn\nn\nn\n\n\n", advancedMode(), visibleHP({{}}), programHP().defschname, {});
    EXPECT_EQ(p.transcript, kNoneVisible + kHeading1 + kSubjects + kHeading2 + kPriorQ + kHeading3 + kReqQ +
                                nothingDescribed("no particular requirements"));
}

TEST(AdvancedDialog, WithoutADefaultNameBothTextsComeEveryTime) {
    // An empty line has no default to take, so the question returns without an "unknown" message.
    // Four rounds result: at the start, after the first empty line, after ghost, and after the
    // second empty line.
    const Pass p = runPass("\nghost\n\nMaPh\n", advancedMode(), visibleHP(), std::nullopt, combined());
    EXPECT_EQ(p.transcript.substr(0, p.transcript.find("Configuration ... ")),
              kNoDefault + kNoDefault + unknown("ghost") + kNoDefault + kNoDefault);
    EXPECT_EQ(p.settled.schname, "MaPh");
}

TEST(AdvancedDialog, TheDefaultNeedsNoVisibilityButATypedNameDoes) {
    // The default, standard, is deliberately left out of the visible names.
    const HP hp = visibleHP(std::vector<std::string>{"Ma"});
    {
        // Typed in full, standard is refused like an unknown name, yet the empty line that follows
        // takes that same configuration.
        const Pass p = runPass("standard\n\n", advancedMode(), hp, std::string("standard"), combined());
        EXPECT_EQ(p.transcript.substr(0, p.transcript.find("Configuration ... ")),
                  chooseQ("standard") + unknown("standard") + chooseQ("standard"));
        EXPECT_EQ(p.settled.schname, "standard");
    }
    // None visible: typed names never settle it, the blank still does.
    const Pass p = runPass("Ma\n n\nn\nn\nn\nn\n\n\n", advancedMode(), visibleHP({{}}), std::nullopt, combined());
    EXPECT_EQ(p.transcript.substr(0, p.transcript.find(kHeading1)), kNoDefault + unknown("Ma") + kNoDefault);
    EXPECT_EQ(p.settled.schname, "no particular requirements");
}

TEST(AdvancedDialog, TheChosenRecordIsTheListsOwn) {
    Console con("CoMaMePh\n");
    const Schema s = schemadialog(visibleHP(), advancedMode(), programSymtab(), std::string("standard"), combined());
    // The dialog hands back the configuration as it stands in the list, with no ancestors merged
    // in. Completing it is a later step, done by getschema.
    EXPECT_EQ(s, *lookschema("CoMaMePh", builtinSchemas()));
}

TEST(AdvancedDialog, InternalErrors) {
    struct Case {
        const char* what;
        std::string input;
        HP hp;
        std::optional<std::string> defname;
        std::string message;
    };
    // An absent list of visible names differs from an empty one: an empty list refuses a typed
    // name, an absent one is an error as soon as a name is typed.
    HP noExclusives = programHP();
    noExclusives.exclusives = std::nullopt;
    // The first case fails on taking the default. The second fails on checking whether a name is
    // visible, and the third after that check has passed, because the visible name has no
    // configuration behind it.
    const std::vector<Case> cases = {
        {"default of no configuration", "\n", visibleHP(), std::string("Ghost"), "can't find default configuration: Ghost"},
        {"no visible names at all", "Ma\n", noExclusives, std::string("standard"), "exclusives hp Nothing in schemadialog"},
        {"visible name of no configuration", "Phantom\n", visibleHP(std::vector<std::string>{"Phantom"}),
         std::string("standard"), "can't find configuration \"Phantom\" in schemadialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Console con(c.input);
        try {
            // The result is not used, so the error has to come from the dialog itself and not from
            // evaluating a lazy value later.
            getschema(c.hp, advancedMode(), programSymtab(), c.defname, combined());
            ADD_FAILURE() << "no error";
        } catch (const ZorError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(con.output(), chooseQ(*c.defname));  // raised before anything more is printed
    }
    // Without exclusives the empty and the blank answers still work.
    Console con("\n");
    // The default is taken without consulting the visible names, so their absence does not matter
    // here.
    EXPECT_EQ(schemadialog(noExclusives, advancedMode(), programSymtab(), std::string("standard"), combined()).schname,
              "standard");
}

// End of input at each prompt ends the dialog: what was printed is exactly
// the transcript of the full session up to that prompt.
void endOfInputAtEachPrompt(const std::vector<std::string>& answers, const IsSet& isSet,
                            const std::optional<std::string>& defname) {
    // The reference: one complete session, made without writing the description, so it ends at the
    // last prompt.
    std::string full;
    {
        // The inner block ends the life of this console before the shortened sessions set up their
        // own.
        std::string input;
        for (const std::string& a : answers) input += a + "\n";
        Console con(input);
        getschema(visibleHP(), isSet, programSymtab(), defname, combined());
        full = con.output();
    }
    // The last answer is missing in each round, so the input must run out. With k = 0 the session
    // stops at its very first prompt.
    for (std::size_t k = 0; k < answers.size(); ++k) {
        SCOPED_TRACE("answers given: " + std::to_string(k));
        std::string input;
        for (std::size_t i = 0; i < k; ++i) input += answers[i] + "\n";
        Console con(input);
        // The end of input has to reach the caller as its own exception type, rather than being
        // taken for an empty answer, which would accept a default or end a list.
        EXPECT_THROW(getschema(visibleHP(), isSet, programSymtab(), defname, combined()), platform::EndOfInput);
        const std::string got = con.output();
        // A shortened session must print the same as the full one up to where it stops, with
        // nothing added on the way out.
        EXPECT_EQ(full.substr(0, got.size()), got);
        EXPECT_GT(got.size(), 0u);
        EXPECT_EQ(got.back(), ' ');  // every prompt ends in a blank: it stopped at a prompt
    }
}

TEST(EndOfInput, AtEachPromptInBasicMode) {
    // Seven answers for seven prompts: four subjects and three course names, of which core is
    // refused and asked again.
    endOfInputAtEachPrompt({"", "n", "y", "Y", "COMP1100", "core", ""}, basicMode(), programHP().defschname);
}

TEST(EndOfInput, AtEachPromptWithAdvancedFunctions) {
    // The scripted answers pass through a refused configuration, the choice by hand, and a refused
    // name in each of the two lists, so the end of input is tried after refusals as well.
    endOfInputAtEachPrompt({"ghost", " ", "", "n", "n", "n", "core", "COMP1100", "", "Options", "COMP1110", ""},
                           advancedMode(), programHP().defschname);
    // Without a default the first empty line repeats the question, so it counts as a prompt of its
    // own.
    endOfInputAtEachPrompt({"", "ghost", "Ma"}, advancedMode(), std::nullopt);
}

TEST(EndOfInput, ALastAnswerWithoutLineEndIsAWholeLine) {
    // The last line has no line end. The second kPriorQ in the expected output proves that
    // COMP1100 was still accepted before the input ran out.
    Console con("\n\n\n\nCOMP1100");
    EXPECT_THROW(getpriors(programHP(), basicMode(), programSymtab()), platform::EndOfInput);
    EXPECT_EQ(con.output(), kHeading1 + kSubjects + kHeading2 + kPriorQ + kPriorQ);
    // Here the unfinished line settles the dialog, so no further input is needed and nothing is
    // thrown.
    Console con2("CoMa");
    EXPECT_EQ(schemadialog(visibleHP(), advancedMode(), programSymtab(), std::string("standard"), combined()).schname,
              "CoMa");
}

}  // namespace
}  // namespace zor
