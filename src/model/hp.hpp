// The program-definition record HP: everything the degree definition states,
// and its small readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/course.hpp"
#include "model/credit.hpp"
#include "model/set.hpp"
#include "model/setlimits.hpp"
#include "model/when.hpp"

namespace zor {

// HP, the program-definition record: the completion rule, the credit
// figures, the term calendar, the sets and their limits, and the texts around
// shown credit of one degree program.
// Credit amounts are whole credit units; a term is one of `semseq`'s names.
// Every name in `partitions` and of every set entry of `priorities` has an
// entry in `setlims`; `semstart` is one of `semseq`.
struct HP {
    // Completion rule over prior study (less block exempts, then the blocks)
    // followed by every course of a plan's terms.
    CoursesPred valid;
    // The same rule as data, where the rule is a conjunction of credit
    // demands: validation then keeps running totals and decides early. When
    // present it must say exactly what `valid` says (the definition builds
    // both from one table); whoever replaces `valid` resets it.
    std::optional<std::vector<CreditDemand>> demands;
    std::optional<std::int64_t> duration;  // maximum number of terms; absent: derived from the credit figures
    Credit totalC = 0;                     // total credit of the degree
    std::vector<SetLimit> setlims;         // credit limits per named set; totals are kept in this order
    Courses pswhrs;                        // courses every plan must contain
    Credit creditPerSem = 0;               // maximum credit per term
    Credit minCPS = 0;                     // minimum credit per term
    Credit creditDelta = 0;                // credit granularity: term targets move in steps of it
    std::vector<CoursePred> mutexsets;     // groups of which a term may hold at most one course each
    Courses preuniverse;                   // pre-university subjects a student may declare as prior study
    Courses universe;                      // the courses plans are built from
    std::vector<std::string> semseq;       // the term names of one year, in calendar order
    std::string semstart;                  // default start term
    std::optional<When> syfrom;            // first term the definition is valid for; absent: no bound
    std::optional<When> syuntil;           // last term the definition is valid for; absent: no bound
    std::vector<SymbolRef> priorities;     // priority courses and priority sets
    std::vector<std::string> partitions;   // set names whose missing minimum must fit into the credit left
    std::string printname;                 // identifier of the definition (carried, never read)
    std::string ctxpre;                    // written before a credit value shown to users (outCred)
    std::string ctxpost;                   // written after it
    std::optional<std::string> defschname;  // the default configuration; absent: none
    // Names of the built-in configurations offered; absent: all of them.
    std::optional<std::vector<std::string>> exclusives;
};

// The credit value between ctxpre and ctxpost ("#12"). Never raises.
std::string outCred(const HP& hp, Credit c);
// The names of the set entries of `priorities`, in order. Never raises.
std::vector<std::string> prionamed(const HP& hp);

}  // namespace zor
