// How a state is written as a key (statekey.hpp).
#include "generate/statekey.hpp"

#include <algorithm>

#include "rules/lists.hpp"

namespace zor {

namespace {
// A strong mix of one word (the finaliser of splitmix64): nearby keys
// spread over the whole table.
std::uint64_t mix(std::uint64_t x) noexcept {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}
}  // namespace

bool doneReadAsSet(std::span<const CourseRef> courses) {
    Courses seen(courses.begin(), courses.end());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Course& c = *seen[i];
        if (c.kind != CourseKind::Course && c.kind != CourseKind::NullC) continue;  // no requisites, no follow-ons
        for (const PC& alt : pcs(c))
            for (const std::vector<PCitem>* items : {&alt.pre, &alt.comp})
                for (const PCitem& it : *items)
                    if (it.kind == PCitem::Kind::CreditRuled && !it.creditOnly) return false;
        for (CourseRef n : nexts(c))
            if (std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
    }
    return true;
}

void StateKey::fields(std::initializer_list<Field> fs) {
    bool fit = true;
    unsigned used = 1;  // the top bit of the first word: 0 here, 1 in the long form
    for (const Field& f : fs) fit = fit && f.bits < 64 && (f.value >> f.bits) == 0;
    if (!fit) {
        words_.push_back(std::uint64_t{1} << 63);
        for (const Field& f : fs) words_.push_back(f.value);
        return;
    }
    std::uint64_t w = 0;
    for (const Field& f : fs) {
        if (used + f.bits > 64) {
            words_.push_back(w);
            w = 0;
            used = 0;
        }
        w |= f.value << (64 - used - f.bits);
        used += f.bits;
    }
    words_.push_back(w);
}

void StateKey::numbers(std::span<const std::uint32_t> ns) {
    for (std::size_t i = 0; i < ns.size(); i += 2)
        words_.push_back(std::uint64_t{ns[i]} | (i + 1 < ns.size() ? std::uint64_t{ns[i + 1]} << 32 : 0));
}

bool doneReadAsSet(const Courses& pool, const Rows& rows) {
    Courses named(pool);
    for (Rows r = rows; !r.exhausted(); r = r.rest())
        for (const Item& it : r.first())
            if (it.isCourse()) named.push_back(it.course);
    return doneReadAsSet(named);
}

std::uint64_t StateKey::hash() const noexcept {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ words_.size();
    for (std::uint64_t w : words_) h = mix(h ^ w);
    return h;
}

}  // namespace zor
