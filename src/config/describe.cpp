// The configuration description, written piece by piece so that the console
// shows everything up to the point where a deferred finding is raised.
#include "config/describe.hpp"

#include "model/credit.hpp"
#include "model/error.hpp"
#include "model/intread.hpp"
#include "model/lookup.hpp"
#include "model/set.hpp"

namespace zor {

namespace {

// A name as the description shows it: brackets and one blank, nothing escaped.
void bracketed(const TextSink& emit, const std::string& name) {
    // The closing blank separates neighbours and also follows the last name, so names A and B come
    // out as "[A] [B] " before the section's newline.
    emit("[");
    emit(name);
    emit("] ");
}

void item(const TextSink& emit, const SchemaItem& it) {
    if (it.kind == SchemaItem::Kind::Pattern) {
        emit("<");
        emit(it.text);
        emit("> ");
    } else {
        bracketed(emit, it.text);
    }
}

// A credit between the definition's texts. The value is read after ctxpre is
// out, so a credit that carries a finding stops the text right there.
void credit(const TextSink& emit, const HP& hp, const Lazy<Credit>& value) {
    emit(hp.ctxpre);
    emit(std::to_string(value.get()));
    emit(hp.ctxpost);
}

}  // namespace

// Copying the description copies only the pointer to this memo, so whichever copy is written first
// fills in the text for the others.
ConfDescription::ConfDescription(Producer producer)
    : state_(std::make_shared<TextMemo>(TextMemo{std::move(producer), std::nullopt})) {}

// Gathers the producer's pieces in a local string and, when `also` is set, hands each one on as it
// arrives. A finding thrown midway leaves `done` empty, so the next call starts again from the
// first piece.
const std::string& ConfDescription::produce(const TextSink& also) const {
    if (!state_) throw ZorError("configuration description read that was never made");
    // A remembered text goes out as one single piece; the producer does not run again.
    if (state_->done) {
        if (also) also(*state_->done);
        return *state_->done;
    }
    std::string text;
    state_->producer([&](std::string_view piece) {
        text.append(piece);
        if (also) also(piece);
    });
    // Stored only after the producer has returned, so a partial text is never remembered. The
    // reference returned points into the shared memo and is good only while some copy of the
    // description holds it.
    state_->done = std::move(text);
    return *state_->done;
}

const std::string& ConfDescription::writeTo(std::ostream& out) const {
    try {
        const std::string& text = produce([&](std::string_view piece) { out << piece; });
        out.flush();
        return text;
    } catch (...) {
        // The flush comes before the rethrow so that the partial text is out before the caller
        // reports the error.
        out.flush();
        throw;
    }
}

// The null pointer becomes an empty TextSink, which produce tests before each use.
const std::string& ConfDescription::text() const { return produce(nullptr); }

ConfDescription dschema(const HP& hp, const IsSet& isSet, const Symtree& symtab, const LazySchema& schema,
                        const std::optional<std::string>& defname) {
    // The captures are by value because the producer runs at the first write, when the arguments
    // of dschema may be gone.
    return ConfDescription([hp, isSet, symtab, schema, defname](const TextSink& emit) {
        // A direct parent that can't be found is raised here, before any text. A missing
        // grandparent is raised only when dhead reads the prior study, after "Itemised Prior Study
        // ... " is out.
        const ResolvedSchema& s = schema.get();
        dhead(emit, s, defname);
        dblocks(emit, hp, isSet, symtab, s.schblocks);
        dperiods(emit, s.schterms);
        dlimits(emit, hp, isSet, symtab, s.schlimits);
        dsomewhere(emit, s.schsomewhere);
        dnowhere(emit, s.schnowhere, [&](const SchemaItem& it) { return nwvisible(isSet, symtab, it); });
    });
}

void dhead(const TextSink& emit, const ResolvedSchema& s, const std::optional<std::string>& defname) {
    emit("Configuration ... ");
    emit(s.schname);
    emit("\n");
    emit("Extends ... ");
    switch (s.sschname.kind) {
        case SchemaParent::Kind::Absent:
            emit("(none)");
            break;
        case SchemaParent::Kind::Named:
            emit(s.sschname.name);
            break;
        case SchemaParent::Kind::Default:
            // Raised with "Extends ... " already written, so the console shows which line the
            // error belongs to.
            if (!defname) throw ZorError("no name for default schema inherited by: " + s.schname);
            emit("default schema: ");
            emit(*defname);
            break;
    }
    emit("\n");
    emit("Itemised Prior Study ... ");
    // Read only after its label is out. For a configuration with a parent this is the first part
    // read, so the search for the farther ancestors happens here.
    const std::vector<std::string>& priors = s.schpriors.get();
    if (priors.empty()) bracketed(emit, "(no prior study)");
    for (const std::string& p : priors) bracketed(emit, p);
    emit("\n");
}

void dblocks(const TextSink& emit, const HP& hp, const IsSet& isSet, const Symtree& symtab,
             const Lazy<std::vector<ResolvedBlock>>& blocks) {
    emit("Block Credit ...");
    const std::vector<ResolvedBlock>& bs = blocks.get();
    if (bs.empty()) emit(" (none)");
    for (const ResolvedBlock& b : bs) {
        // Looked up whatever the options: a block of no set is an inconsistency.
        const SS set = lkustss(b.setName, symtab);
        // Skipping comes before the credit is read, so a finding held in a hidden block's credit
        // is not raised outside power-user mode.
        if (!set.sspub && !isSet(Options::PowerUser)) continue;
        emit("\n... for ");
        emit(b.setName);
        emit(": ");
        credit(emit, hp, b.credit);
        emit(" from : ");
        for (std::size_t i = 0; i < b.basis.size(); ++i) {
            if (i > 0) emit(", ");
            emit(b.basis[i]);
        }
    }
    emit("\n");
}

void dperiods(const TextSink& emit, const Lazy<std::vector<std::vector<SchemaItem>>>& periods) {
    emit("Prescribed Study by Semester/Term:");
    const std::vector<std::vector<SchemaItem>>& ps = periods.get();
    if (ps.empty()) emit(" (none)");
    // Counts periods by position, empty ones included: with a second period of no items, the third
    // is still shown as "study period 3".
    std::size_t number = 0;
    for (const std::vector<SchemaItem>& period : ps) {
        emit("\n... study period ");
        emit(std::to_string(++number));
        emit("- courses - ");
        for (const SchemaItem& it : period) item(emit, it);
    }
    emit("\n");
}

void dlimits(const TextSink& emit, const HP& hp, const IsSet& isSet, const Symtree& symtab,
             const Lazy<std::vector<ResolvedLimit>>& limits) {
    // Leaves before `limits` is read, so findings in the merged limits can't stop the text in the
    // other modes.
    if (!isSet(Options::PowerUser)) return;
    emit("Credit Limits for Sets:");
    for (const ResolvedLimit& l : limits.get()) {
        lkustss(l.setName, symtab);  // only sets have limits; anything else is an inconsistency
        emit("\n... for set ");
        emit(l.setName);
        emit(": ");
        emit("lower = ");
        credit(emit, hp, l.lower);
        emit("; upper = ");
        // Whether there is a maximum is known only once the merged value is
        // read, so a finding in it comes before ctxpre.
        const std::optional<Credit>& upper = l.upper.get();
        // The known bound is wrapped again so that credit formats it like the lower one;
        // "unlimited" stands without ctxpre and ctxpost.
        if (upper)
            credit(emit, hp, Lazy<Credit>::ready(*upper));
        else
            emit("unlimited");
    }
    emit("\n");
}

void dsomewhere(const TextSink& emit, const Lazy<std::vector<std::string>>& names) {
    emit("Course/units to be found somewhere in generated plans ...");
    const std::vector<std::string>& ns = names.get();
    if (ns.empty()) {
        emit(" (none)\n");
        return;
    }
    for (const std::string& n : ns) bracketed(emit, n);
    emit("\n");
}

void dnowhere(const TextSink& emit, const Lazy<std::vector<SchemaItem>>& items,
              const std::function<bool(const SchemaItem&)>& listed) {
    emit("Course/units or sets to be found nowhere in generated plans ...");
    // Records whether an item was shown, not whether the list has entries: a list holding just one
    // hidden set still ends in " (none)".
    bool any = false;
    for (const SchemaItem& it : items.get()) {
        if (!listed(it)) continue;
        item(emit, it);
        any = true;
    }
    emit(any ? "\n" : " (none)\n");
}

Symentry prelkustall(const std::string& name, const Symtree& symtab, CourseArena& arena) {
    if (name.compare(0, 4, "NULL") != 0) return lkustall(name, symtab);
    // For "NULL12" the text "12" is read as the credit. The prefix test above guarantees the four
    // characters that substr skips.
    const auto n = readNullCredit(std::string_view(name).substr(4));
    if (!n) throw ZorError("no credit value in NULL schema element");
    return Symentry{arena.keep(makeNullC(name, name, *n, {}, {},
                                         [](const std::string&, std::int64_t) { return true; }, {}, {}))};
}

bool nwvisible(const IsSet& isSet, const Symtree& symtab, const SchemaItem& item) {
    // A pattern is no name, so it must be answered before the lookup.
    if (item.kind == SchemaItem::Kind::Pattern) return true;
    // The placeholder is needed only for this answer, so it goes with it.
    CourseArena placeholders;
    // Resolved even though a course is listed in any case, so that a NULL name without a credit
    // raises its error here.
    const Symentry e = prelkustall(item.text, symtab, placeholders);
    if (const SS* set = std::get_if<SS>(&e)) return set->sspub || isSet(Options::PowerUser);
    return true;
}

}  // namespace zor
