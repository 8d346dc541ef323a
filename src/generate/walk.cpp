// The steps of a flat-memory walk over plan trees (see walk.hpp).
#include "generate/walk.hpp"

#include <optional>
#include <utility>

#include "platform/interrupt.hpp"

namespace zor::walk {

bool takeAside(Plants& at, bool& alone) {
    if (alone || at.produced()) return false;
    if (std::optional<Plants> made = madeAside(at)) {
        at = std::move(*made);
        alone = true;
        return true;
    }
    // Leaves alone false: this list is put together of lists that others may hold, so its later
    // cells may need taking aside in turn.
    if (std::optional<Plants> same = at.aside()) {
        at = std::move(*same);
        return true;
    }
    return false;
}

bool nextOf(WalkList& at, Plant& p) {
    p = Plant();
    if (at.ahead) {
        p = std::move(at.ahead);
        return true;
    }
    while (takeAside(at.rest, at.alone)) {
    }
    if (at.rest.empty()) return false;
    p = at.rest.head();
    at.rest = at.rest.tail();
    if (!at.alone) platform::poll();
    return true;
}

void letGoOf(WalkList& at, const Plant& p) {
    // A node already ahead is the next one to visit; taking another over it would lose it from the
    // walk.
    if (!at.alone || at.ahead) return;
    const std::uintptr_t w = at.rest.hostedWord();
    if (w == 0 || plant_detail::hostOf(w) != p.get()) return;
    // Asking this produces the cell, so it waits until the cell is known to be p's own; other
    // lists stay unproduced until nextOf.
    if (at.rest.empty()) return;
    at.ahead = at.rest.head();
    at.rest = at.rest.tail();
}

}  // namespace zor::walk
