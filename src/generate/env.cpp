// What a search shares with every call of the passes: the prescribed rows,
// the environment and the production counters.
#include "generate/generate.hpp"

namespace zor {

const Row& Rows::first() const {
    static const Row empty;
    return exhausted() ? empty : (*all_)[at_];
}

const Row& Rows::row(std::size_t k) const {
    static const Row empty;
    return !all_ || at_ + k >= all_->size() ? empty : (*all_)[at_ + k];
}

Rows Rows::rest() const {
    Rows r = *this;
    if (!exhausted()) ++r.at_;
    return r;
}

Env makeEnv(std::shared_ptr<const HP> hp, IsSet isSet, std::shared_ptr<const CourseArena> courses) {
    auto e = std::make_shared<GenEnv>();
    e->courses = std::move(courses);
    e->index = std::make_shared<CourseIndex>();
    e->debug = isSet && isSet(Options::Debug);
    e->isSet = std::move(isSet);
    e->prionames = prionamed(*hp);
    e->mutex0 = mutex0(*hp);
    e->hp = std::move(hp);
    return e;
}


}  // namespace zor
