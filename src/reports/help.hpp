// The two help texts: the navigation help of the navigator's 'h' key, and the
// options help that -h prints and the information-only report holds. They are
// separate texts on purpose (different keys, order, wording and ending).
#pragma once

#include <ostream>

#include "model/options.hpp"

namespace zor {

// Writes the navigation help (heading, fifteen key lines, the CTRL-C line and
// an empty line) to `out`, then flushes it. The same text in every mode.
void navhelp(std::ostream& out);
// The same, to the console (platform::out()).
void navhelp();

// Writes the options help to `out`: the options section (the -g, -i and -p
// lines only when isSet(Options::Enabled)) and then the navigation summary.
// Flushes after each summary key line from '2' to 'x' and once at the end;
// leaves `out` open.
void printHelp(const IsSet& isSet, std::ostream& out);

}  // namespace zor
