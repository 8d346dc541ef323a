#include "driver/session.hpp"

#include <optional>

#include "config/Zor_SchemaParser.hpp"
#include "config/combine.hpp"
#include "config/dialog.hpp"
#include "config/validate.hpp"
#include "model/notation.hpp"
#include "model/showtext.hpp"
#include "driver/smplans.hpp"
#include "platform/console.hpp"
#include "platform/interrupt.hpp"
#include "rules/rules.hpp"

namespace zor {

std::vector<std::string> offeredNames(const HP& hp, const std::vector<Schema>& builtins,
                                      const std::vector<Schema>& scripted) {
    std::vector<std::string> names;
    if (hp.exclusives) {
        names = *hp.exclusives;
    } else {
        for (const Schema& s : builtins) names.push_back(schname(s));
    }
    for (const Schema& s : scripted) names.push_back(schname(s));
    return names;
}

CourseRef blockCourse(CourseArena& arena, const Symtree& symtab, const std::string& setName, Credit credit,
                      const std::vector<std::string>& basis) {
    Courses exempts;
    exempts.reserve(basis.size());
    for (const std::string& name : basis) exempts.push_back(lkustc(name, symtab));
    Courses joined;
    for (CourseRef b : exempts)
        for (CourseRef c : incs(*b))
            if (!courseElem(*c, joined)) joined.push_back(c);
    return arena.keep(
        makeBlockC(setName, setName, lkustp(setName, symtab), credit, std::move(exempts), std::move(joined)));
}

SetLimit limitEntry(const Symtree& symtab, const SchemaLimit& limit) {
    return SetLimit{limit.setName, lkustp(limit.setName, symtab), limit.lower, limit.upper.value_or(kUnlimited)};
}

Courses priorCourses(const Symtree& symtab, const std::vector<std::string>& names) {
    Courses out;
    out.reserve(names.size());
    for (const std::string& n : names) out.push_back(lkustc(n, symtab));
    return out;
}

HP limitedHP(const HP& publicHP, const Symtree& symtab, const std::vector<SchemaLimit>& limits) {
    std::vector<SetLimit> entries;
    entries.reserve(limits.size());
    for (const SchemaLimit& l : limits) entries.push_back(limitEntry(symtab, l));
    HP hp = publicHP;
    hp.setlims = xupdateFold(entries, publicHP.setlims);
    return hp;
}

HP limitedHP(const HP& publicHP, const Symtree& symtab, const std::vector<ResolvedLimit>& limits) {
    std::vector<SchemaLimit> plain;
    plain.reserve(limits.size());
    for (const ResolvedLimit& l : limits) plain.push_back(SchemaLimit{l.setName, *l.lower, *l.upper});
    return limitedHP(publicHP, symtab, plain);
}

namespace {

// The loop's end at the end of input: in debug mode the line that tells the
// state it ends with, then "Flushing ..." and a flush. Nothing here polls, so
// a CTRL-C pressed meanwhile waits until it has returned.
PrintFileState endOfInput(const IsSet& isSet, PrintFileState state) {
    if (isSet(Options::Debug)) {
        std::ostream& out = platform::out();
        if (const auto* open = std::get_if<PrintOpened>(&state))
            out << "Right: " << open->fileName << "; " << (open->configWritten ? "True" : "False") << '\n';
        else
            out << "Left: " << std::get<PrintUnopened>(state).stem << '\n';
        out << "Flushing ...\n";
        out.flush();
    }
    return state;
}

// One pass up to the search; returns the outcome and the state after it.
PassResult pass(const Symtree& symtab, const IsSet& isSet, const HP& hp, const When& start,
                const PrintFileState& printFile, const std::vector<Schema>& builtins, const std::string& scriptFileName) {
    std::ostream& out = platform::out();
    const bool powerUser = isSet(Options::PowerUser);
    const bool debug = isSet(Options::Debug);

    std::vector<Schema> scripted =
        powerUser ? inPschema(scriptFileName) : inschema(isSet(Options::Disabled), scriptFileName);
    if (debug) out << "done parsing schema\n";

    // The merge checks as it goes; in debug mode its findings follow "Schemata: ".
    if (debug) out << "Schemata: ";
    const std::vector<Schema> combined = scomb(superKnown(hp), builtins, scripted, hp.exclusives, powerUser, {});
    if (debug) out << showSchemas(combined) << '\n';

    std::string findings;
    for (const Schema& s : combined) findings += checkschema(symtab, isSet, s);
    if (!findings.empty()) throw ZorError(findings);

    HP publicHP = hp;
    publicHP.exclusives = offeredNames(hp, builtins, scripted);

    SchemaChoice choice = getschema(publicHP, isSet, symtab, hp.defschname, combined);
    const ResolvedSchema& conf = *choice.schema;

    out << "\nGenerating study plans from year: " << start.wyr << " study term: " << showText(start.wsm) << "\n\n";
    const std::string confText = choice.description.writeTo(out);
    out << '\n';

    // The search's trees are gone when smplansH returns: its blocks may go then too.
    CourseArena arena;
    std::vector<CourseRef> blocks;
    for (const ResolvedBlock& b : *conf.schblocks)
        blocks.push_back(blockCourse(arena, symtab, b.setName, *b.credit, b.basis));
    const HP searchHP = limitedHP(publicHP, symtab, *conf.schlimits);
    return smplansH(searchHP, isSet, symtab, *conf.schterms, priorCourses(symtab, *conf.schpriors), blocks,
                    confText, printFile, start, *conf.schsomewhere, *conf.schnowhere);
}

}  // namespace

PrintFileState sessionLoop(const Symtree& symtab, const IsSet& isSet, const HP& hp, const When& start,
                           PrintFileState printFile, const std::vector<Schema>& builtins,
                           const std::string& scriptFileName) {
    for (;;) {
        std::optional<PrintFileState> ended;
        PassResult result;
        try {
            result = pass(symtab, isSet, hp, start, printFile, builtins, scriptFileName);
        } catch (const NavEndOfInput& e) {
            // Inside a navigation: the state it held then, a print of this
            // pass or a recovery's rollback included.
            ended = endOfInput(isSet, e.printFile);
        } catch (const platform::EndOfInput&) {
            // At the dialog or at a prompt of the driver: nothing of this
            // pass has changed the state yet.
            ended = endOfInput(isSet, printFile);
        }
        if (ended) {
            // A CTRL-C pressed while the lines went out was held back (nothing
            // there polls); it ends the run here, through the top level.
            platform::poll();
            return std::move(*ended);
        }
        if (result.first == DPX::Dkill) return std::move(result.second);
        printFile = renewPass(std::move(result.second));
    }
}

}  // namespace zor
