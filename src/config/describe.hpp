// The description of a configuration: the text that the main loop prints
// before the plans, the navigator shows again on 's' and the print file
// records. It is produced piece by piece while it is written, so a finding
// that the completion deferred (or an inconsistency met on the way) stops the
// text exactly at its place, with everything before it already out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/inherit.hpp"
#include "lazy/lazy.hpp"
#include "model/course.hpp"
#include "model/hp.hpp"
#include "model/options.hpp"
#include "model/schema.hpp"
#include "model/symtab.hpp"

namespace zor {

// Receives the pieces of a text in order.
using TextSink = std::function<void(std::string_view)>;

// The description of one configuration, produced when first written. Copies
// share the production and the remembered text.
class ConfDescription {
public:
    using Producer = std::function<void(const TextSink&)>;
    ConfDescription() = default;
    explicit ConfDescription(Producer producer);

    // Writes the text to `out` while producing it and returns the whole text.
    // A ZorError raised on the way propagates with everything before it
    // written to `out` and `out` flushed. Once the text is complete it is
    // remembered, and later calls write the remembered text.
    const std::string& writeTo(std::ostream& out) const;
    // The whole text, written nowhere (the same findings).
    const std::string& text() const;

private:
    // What makes the text, and the text once it is complete.
    struct TextMemo {
        Producer producer;
        std::optional<std::string> done;
    };
    const std::string& produce(const TextSink& also) const;
    std::shared_ptr<TextMemo> state_;
};

// The description of `schema`. Nothing is computed until it is written; then
// the configuration is examined first, and each section's list when the text
// reaches that section. `defname` names an anonymous default parent; without
// it such a parent is the error "no name for default schema inherited by: "
// and the configuration's name.
ConfDescription dschema(const HP& hp, const IsSet& isSet, const Symtree& symtab, const LazySchema& schema,
                        const std::optional<std::string>& defname);

// ---- the sections, in the order of the description; each ends in "\n" ----

// "Configuration ... ", "Extends ... " and "Itemised Prior Study ... " lines.
void dhead(const TextSink& emit, const ResolvedSchema& schema, const std::optional<std::string>& defname);
// "Block Credit ...": one line per shown block (a block of a hidden set only
// in power-user mode); every block's set is looked up with lkustss first.
void dblocks(const TextSink& emit, const HP& hp, const IsSet& isSet, const Symtree& symtab,
             const Lazy<std::vector<ResolvedBlock>>& blocks);
// "Prescribed Study by Semester/Term:": one line per study period, numbered from 1.
void dperiods(const TextSink& emit, const Lazy<std::vector<std::vector<SchemaItem>>>& periods);
// "Credit Limits for Sets:": only in power-user mode (else nothing at all).
void dlimits(const TextSink& emit, const HP& hp, const IsSet& isSet, const Symtree& symtab,
             const Lazy<std::vector<ResolvedLimit>>& limits);
// "Course/units to be found somewhere in generated plans ...".
void dsomewhere(const TextSink& emit, const Lazy<std::vector<std::string>>& names);
// "Course/units or sets to be found nowhere in generated plans ...": the
// items that `listed` accepts, each tested only when the text reaches it.
void dnowhere(const TextSink& emit, const Lazy<std::vector<SchemaItem>>& items,
              const std::function<bool(const SchemaItem&)>& listed);

// ---- what the nowhere section asks ----

// The entry a configuration name stands for: a "NULL"+number name is a new
// placeholder course of that credit, kept in `arena` (the table is not
// consulted; no number is "no credit value in NULL schema element"); any
// other name through lkustall.
Symentry prelkustall(const std::string& name, const Symtree& symtab, CourseArena& arena);
// Is the nowhere item listed? Patterns and courses always; a set when it is
// public or in power-user mode. Every name is resolved, in every mode.
bool nwvisible(const IsSet& isSet, const Symtree& symtab, const SchemaItem& item);

}  // namespace zor
