// The configuration dialog and the prior-study questions.
#include "config/dialog.hpp"

#include <algorithm>

#include "config/combine.hpp"
#include "model/error.hpp"
#include "model/lookup.hpp"
#include "model/set.hpp"
#include "platform/console.hpp"

namespace zor {

namespace {

// The course-name loop shared by the prior-study and required-course
// questions: an empty line ends it, a course name joins the result as
// typed, anything else is refused and asked again.
std::vector<std::string> courseNames(const Symtree& symtab, const char* prompt, const char* refusal) {
    std::ostream& out = platform::out();
    std::vector<std::string> names;
    for (;;) {
        out << prompt;
        std::string line = platform::readLine();
        // This is the only normal way out. A name typed twice is returned twice: schbase later
        // drops repeats among the required courses but keeps them in the prior study.
        if (line.empty()) return names;
        // An unknown name gives no entry and a set gives an entry of another kind; both get the
        // same refusal.
        const std::optional<SymbolRef> entry = lkustx(line, symtab);
        if (entry && std::holds_alternative<CourseRef>(*entry)) {
            names.push_back(std::move(line));
        } else {
            out << refusal << line << '\n';
        }
    }
}

// The match is exact, so a different case or a trailing blank makes the answer unknown.
bool isVisible(const std::string& answer, const std::vector<std::string>& visible) {
    return std::find(visible.begin(), visible.end(), answer) != visible.end();
}

}  // namespace

std::vector<std::string> getpriorps(const Courses& courses, std::vector<std::string> accepted) {
    std::ostream& out = platform::out();
    for (CourseRef c : courses) {
        out << "accept as prior study \"pre-university\" course named \"" << nameof(*c)
            << "\" (newline or 'y' for yes, anything else for no): ";
        const std::string line = platform::readLine();
        // The empty test must come first, since it guards line[0]. "yes" accepts as "y" does,
        // while "Y" or " y" declines.
        if (line.empty() || line[0] == 'y') accepted.push_back(nameof(*c));
    }
    return accepted;
}

std::vector<std::string> getpriorcs(const Symtree& symtab) {
    return courseNames(symtab, "enter next course name equivalent to some prior study (newline to terminate): ",
                       "undefined course name in prior study - try again: ");
}

std::vector<std::string> getswhrs(const Symtree& symtab) {
    return courseNames(symtab, "enter next course name required for study plans (newline to terminate): ",
                       "undefined course name in required study - try again: ");
}

Schema getpriors(const HP& hp, const IsSet& isSet, const Symtree& symtab) {
    std::ostream& out = platform::out();
    out << "\nSpecify any recognised \"pre-university\" prior study (maybe not with credit)" << '\n';
    std::vector<std::string> priors = getpriorps(hp.preuniverse, {});
    out << "\nSpecify any courses for which prior study is recognised for credit)" << '\n';
    std::vector<std::string> courses = getpriorcs(symtab);
    std::vector<std::string> required;
    // In basic mode `required` stays empty, so the prior study alone decides below which name the
    // result gets.
    if (!isSet(Options::Disabled)) {
        out << "\nSpecify any courses which must appear in generated study plans)" << '\n';
        required = getswhrs(symtab);
    }
    // No parent is set, and none may be: schbase raises an error for a configuration that has one.
    Schema s;
    if (priors.empty() && courses.empty() && required.empty()) {
        s.schname = "no particular requirements";
        return s;
    }
    s.schname = "user-provided requirements";
    s.schpriors = std::move(priors);
    // Pre-university names come first, then the typed ones. The description shows them in this
    // order.
    s.schpriors.insert(s.schpriors.end(), courses.begin(), courses.end());
    s.schsomewhere = std::move(required);
    return s;
}

Schema schemadialog(const HP& hp, const IsSet& isSet, const Symtree& symtab,
                    const std::optional<std::string>& defname, const std::vector<Schema>& schemas) {
    std::ostream& out = platform::out();
    // Asks until an answer settles it; every way round prints the question
    // afresh, and end of input at the question ends the dialog.
    for (;;) {
        if (defname) {
            out << "\nChoose a Study Plan Configuration (newline for default \"" << *defname
                << "\"; enter name of other schema to use; space for no schema;  CTRL-C to abort)? ";
        } else {
            out << "\nNo Default Study Plan Configuration defined for this program" << '\n'
                << "Choose another Study Plan Configuration (enter name of configuration to use; space for no "
                   "configuration;  CTRL-C to abort)? ";
        }
        const std::string answer = platform::readLine();
        if (answer.empty()) {
            // Without a default an empty line just brings the question back, with no message.
            if (!defname) continue;
            // The default needs no visibility: the definition names it.
            if (std::optional<Schema> s = lookschema(*defname, schemas)) return *s;
            throw ZorError("can't find default configuration: " + *defname);
        }
        // Only the first character counts, so " abc" also leads to the prior-study questions. The
        // empty answer has been dealt with above, so there is a character to look at.
        if (answer[0] == ' ') return getpriors(hp, isSet, symtab);
        // Checked only once a name has been typed; the default and the blank answer work without
        // the list of visible names.
        if (!hp.exclusives) throw ZorError("exclusives hp Nothing in schemadialog");
        // Visibility is asked before existence. A configuration in `schemas` that is not visible
        // is treated as unknown and asked for again, while a visible name that `schemas` lacks is
        // an error.
        if (isVisible(answer, *hp.exclusives)) {
            if (std::optional<Schema> s = lookschema(answer, schemas)) return *s;
            throw ZorError("can't find configuration \"" + answer + "\" in schemadialog");
        }
        // No newline here: the question printed next begins with one.
        out << "unknown Configuration \"" << answer << "\" - try again - ";
    }
}

SchemaChoice getschema(const HP& hp, const IsSet& isSet, const Symtree& symtab,
                       const std::optional<std::string>& defname, const std::vector<Schema>& schemas) {
    // The dialogue itself runs at once in both branches; only the resolving of its result waits
    // until the schema or description is read.
    if (schemas.empty() || isSet(Options::Disabled)) {
        // The notice is for an empty list outside basic mode. In basic mode the questions start
        // without it, whether or not configurations exist.
        if (schemas.empty() && !isSet(Options::Disabled))
            platform::out() << "\nNo Named Study Plan Configuration visible for this program" << '\n';
        // Answers by hand have no parent: completed with the definition's
        // defaults, and described without a default name.
        LazySchema resolved = schbase(hp, getpriors(hp, isSet, symtab));
        return SchemaChoice{resolved, dschema(hp, isSet, symtab, resolved, std::nullopt)};
    }
    // A blank answer arrives here as a configuration without parent, which schinhs passes on to
    // schbase, so it is completed just like the answers in the branch above. A missing parent of a
    // named one is not raised here but at the first read.
    LazySchema resolved = schinhs(hp, schemadialog(hp, isSet, symtab, defname, schemas), schemas);
    return SchemaChoice{resolved, dschema(hp, isSet, symtab, resolved, defname)};
}

}  // namespace zor
