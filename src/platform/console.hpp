// The console of this platform: one output stream, and one input buffer over
// standard input shared by line reads and one-key reads.
#pragma once

#include <ostream>
#include <string>

namespace zor::platform {

// End of standard input: its own condition at every reader. Once the input
// has ended it stays ended (also on a terminal after CTRL-D): every later
// read throws EndOfInput again.
struct EndOfInput {};

// The one output stream everything is written to. It is flushed before every
// read and before anything goes to standard error.
std::ostream& out();

// Writes a warning line to standard error after flushing out().
void warn(const std::string& line);

// Reads one line (without its line feed; a carriage return before the line
// feed is dropped). Throws EndOfInput when input ends before any character of
// a line; a last line without a line feed is returned as a line. Waits on
// standard input and on CTRL-C together: a press surfaces as UserInterrupt.
std::string readLine();

// Reads one key. On a terminal: non-canonical mode without echo for this read
// only (CTRL-C still signals); otherwise a plain byte read. Throws EndOfInput
// at the end of input, UserInterrupt on CTRL-C. The terminal mode is restored
// however the program ends meanwhile: by exit, or by SIGTERM, SIGHUP or
// SIGQUIT (whose default action then ends the program, as it would have).
char readKey();

// Clears the screen with the ANSI sequence when standard output is a
// terminal; does nothing otherwise. No text ever goes to a shell.
void clearScreen();

bool stdoutIsTerminal();

// Tests: forget buffered input and a seen end (after replacing file
// descriptor 0).
void resetInputBuffer();

}  // namespace zor::platform
