// Room that a hot function keeps from one call to the next, so that it does
// not allocate at every call (a level's candidates, a filling's selection,
// a term's totals).
//
// The rule that every user of such room keeps: there is one room per thread
// and per user (`Owner` names it); it is filled and read within one call of
// its user, which meanwhile calls nothing that uses the same room (the user
// is not entered again while it holds it); and no reference into it is kept
// past the call, unless the user says so at its declaration (such a
// reference holds until its next call). A plan tree is used by one thread at
// a time, so one room per thread serves every tree.
#pragma once

namespace zor {

template <class T, class Owner>
T& scratch() {
    static thread_local T room;
    return room;
}

}  // namespace zor
