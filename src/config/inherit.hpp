// Completing and resolving the chosen configuration: a configuration without
// a parent is completed from the program definition, one with a parent
// inherits from its resolved parent, part by part.
//
// Findings are deferred. A resolved configuration is a lazy value: examining
// it (reading it at all) makes the parent test and the search for its own
// parent; each of its parts is computed when first read, once. The farther
// ancestors are sought when the first part is read, once for all parts, and
// each part is then merged along the chain in one pass from the root down,
// so neither time nor stack grows faster than the chain.
// A merged set-limit bound or block credit that is looser than the one it
// replaces holds its finding and raises it only when that value is read, so
// a description printed value by value stops exactly before the offending
// value. Every failure is a ZorError whose text is what the user sees.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "lazy/lazy.hpp"
#include "model/credit.hpp"
#include "model/hp.hpp"
#include "model/schema.hpp"

namespace zor {

// A merged credit value: reading it gives the value or raises its finding.
using MergedCredit = Lazy<Credit>;
// A merged maximum: absent means unlimited.
using MergedMax = Lazy<std::optional<Credit>>;

// One merged set credit limit.
struct ResolvedLimit {
    std::string setName;
    MergedCredit lower;
    MergedMax upper;
};

// One merged block entry; only the credit can hold a finding.
struct ResolvedBlock {
    std::string setName;
    MergedCredit credit;
    std::vector<std::string> basis;
};

// The parts of a completed or resolved configuration, in the order of
// `Schema`; name and parent are the configuration's own.
struct ResolvedSchema {
    std::string schname;
    SchemaParent sschname;
    Lazy<std::vector<std::string>> schpriors;
    Lazy<std::vector<ResolvedBlock>> schblocks;
    Lazy<std::vector<std::vector<SchemaItem>>> schterms;
    Lazy<std::vector<ResolvedLimit>> schlimits;
    Lazy<std::vector<std::string>> schsomewhere;
    Lazy<std::vector<SchemaItem>> schnowhere;
};

// What the dialog hands on: forcing it is examining the configuration.
using LazySchema = Lazy<ResolvedSchema>;

// ---- merges ----

// Entries taken as they are (no finding), for own lists and definition limits.
ResolvedLimit readyLimit(const SchemaLimit& l);
ResolvedBlock readyBlock(const SchemaBlock& b);
// A plain configuration with every part ready (no merge, nothing pending);
// for callers that hold a configuration already complete, and for tests.
ResolvedSchema resolvedOf(const Schema& schema);

// One own limit merged into the working list: replaces, in its place, the
// first entry of its set (lower bound below the prevailing one, or upper
// bound above a present prevailing one, is a finding held in that bound),
// else is appended unchecked. `name` is the configuration's, for the findings
// "lower limit for set: S in configuration: N below prevailing limit" and
// "upper limit for set: S in configuration: N above prevailing limit".
std::vector<ResolvedLimit> tfinh(const std::string& name, const SchemaLimit& own, std::vector<ResolvedLimit> working);
// Own limits over the prevailing ones: either list empty gives the other
// unchanged; else each own limit merged in turn with tfinh.
std::vector<ResolvedLimit> tfinhs(const std::string& name, const std::vector<SchemaLimit>& own,
                                const std::vector<ResolvedLimit>& prevailing);

// One own #nowhere item appended unless it is a name already held as a name.
std::vector<SchemaItem> nwinh(const SchemaItem& own, std::vector<SchemaItem> working);
// Own #nowhere items over the prevailing ones (either empty: the other as is).
std::vector<SchemaItem> nwinhs(const std::vector<SchemaItem>& own, const std::vector<SchemaItem>& prevailing);

// Own #somewhere names over the prevailing ones: either empty gives the other
// as it is (repeats stay); else prevailing then own, first occurrences only.
std::vector<std::string> swinhs(const std::vector<std::string>& own, const std::vector<std::string>& prevailing);

// One item merged into a period: a pattern is appended; a placeholder (a
// name beginning "NULL") removes every placeholder of the period and is
// appended; another name is appended unless the period holds it already.
std::vector<SchemaItem> crsin(const SchemaItem& item, std::vector<SchemaItem> period);
// One own period over the parent's (either empty: the other as is).
std::vector<SchemaItem> crsinh(const std::vector<SchemaItem>& own, const std::vector<SchemaItem>& parent);
// Own periods over the parent's, paired by position; the longer list's rest follows.
std::vector<std::vector<SchemaItem>> crsinhs(const std::vector<std::vector<SchemaItem>>& own,
                                             const std::vector<std::vector<SchemaItem>>& parent);

// One own block entry merged into the list: merged into the first entry of
// its set (bases joined, first occurrences; a credit below the inherited one
// is the finding "block credit for set: S less in schema N than in
// superschema P", held in the credit), else appended. P is the direct parent.
std::vector<ResolvedBlock> blkinh(const std::string& name, const std::string& parentName, const SchemaBlock& own,
                                std::vector<ResolvedBlock> entries);
// Own block entries over the parent's (either empty: the other as is).
std::vector<ResolvedBlock> blkinhs(const std::string& name, const std::string& parentName,
                                 const std::vector<SchemaBlock>& own, const std::vector<ResolvedBlock>& parent);

// ---- completion and resolution ----

// The definition's set limits as configuration limits (a maximum of
// kUnlimited becomes absent), membership tests dropped.
std::vector<SchemaLimit> defaultLimits(const HP& hp);

// Completes a configuration without a parent: pswhrs names put before its
// #somewhere names (first occurrences), its limits merged over the
// definition's; all else unchanged. A configuration with a parent is a
// located internal error, raised when the result is examined.
LazySchema schbase(const HP& hp, const Schema& schema);

// Resolves a configuration against the list (in a run the combined list):
// no parent: schbase; the anonymous default parent: a located internal
// error; a named parent p: sought from the front of the list ("unable to find
// superschema: p of schema: N" when missing), that found configuration
// resolved against the configurations behind it, and every part merged over
// it. The parent test and the search are made when the result is examined;
// the parent's resolution (the search for every farther ancestor, the nearest
// failure raised) when a part is first read. Any chain that fits in memory
// resolves, in time proportional to what its configurations hold.
LazySchema schinhs(const HP& hp, const Schema& schema, const std::vector<Schema>& schemas);

// A plain configuration with every value of the resolved one read, in the
// order of its parts (limits: each entry's minimum before its maximum), so
// the first finding in that order is raised. Parent: the resolved one's.
Schema forceSchema(const LazySchema& resolved);

// How many configuration resolutions (schinhs or schbase results examined)
// have been made in this process; shows that ancestors are resolved once.
std::size_t resolutionCount();

}  // namespace zor
