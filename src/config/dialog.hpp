// The dialogue with which every pass of the main loop settles what to plan
// for: a configuration chosen by name or by default, or the prior study and
// required courses given by hand. Prompts go to platform::out(); every answer
// is one line read with platform::readLine(), so platform::EndOfInput (input
// ended at a prompt: the dialog ends without a result) and
// platform::UserInterrupt pass through to the caller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/describe.hpp"
#include "config/inherit.hpp"
#include "model/course.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/schema.hpp"
#include "model/symtab.hpp"

namespace zor {

// What a pass plans for, and its description. Neither is worked out before
// it is first used: forcing `schema` makes the parent lookup, writing
// `description` examines the configuration and then each part in turn.
struct SchemaChoice {
    LazySchema schema;
    ConfDescription description;
};

// Once per pass of the main loop. With no configurations, or in basic mode
// (Disabled), asks the prior-study questions and completes the answers with
// the definition's defaults; otherwise runs schemadialog and resolves the
// configuration chosen against `schemas`. hp.exclusives holds the names the
// user may type; `defname` is the definition's default configuration name;
// `schemas` is the combined list, latest-defined first.
SchemaChoice getschema(const HP& hp, const IsSet& isSet, const Symtree& symtab,
                       const std::optional<std::string>& defname, const std::vector<Schema>& schemas);

// The configuration question, asked until an answer settles it: an empty
// answer takes the default (asks again without one), an answer beginning
// with a blank gives the prior-study questions, a visible name its
// configuration. The result is a record of `schemas` unchanged, or the
// answers of getpriors.
Schema schemadialog(const HP& hp, const IsSet& isSet, const Symtree& symtab,
                    const std::optional<std::string>& defname, const std::vector<Schema>& schemas);

// The prior-study and required-course questions; the answers as a
// configuration without parent ("user-provided requirements", or "no
// particular requirements" when nothing was given). The required courses
// are not asked in basic mode (Disabled).
Schema getpriors(const HP& hp, const IsSet& isSet, const Symtree& symtab);

// One yes/no question per course, in order: `accepted` extended by the names
// of those answered with an empty line or a line beginning with 'y'.
std::vector<std::string> getpriorps(const Courses& courses, std::vector<std::string> accepted);

// Course names typed one per line until an empty line; a name that is no
// course of the table (a set name included) is refused with a message.
std::vector<std::string> getpriorcs(const Symtree& symtab);  // prior study
std::vector<std::string> getswhrs(const Symtree& symtab);    // required somewhere

}  // namespace zor
