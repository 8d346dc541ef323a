// The console over a pipe: standard input replaced by a pipe, and the
// program's output stream captured, each for the lifetime of an object.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/console.hpp"

namespace zor::support {

// Standard input replaced by a pipe; the writing end stays open until
// closeInput(), so a reader can be made to wait. The shared input buffer is
// emptied on the way in and out.
class PipedStdin {
public:
    PipedStdin() {
        saved_ = ::dup(0);
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        ::dup2(fds[0], 0);
        ::close(fds[0]);
        writer_ = fds[1];
        platform::resetInputBuffer();
    }
    ~PipedStdin() {
        closeInput();
        ::dup2(saved_, 0);
        ::close(saved_);
        platform::resetInputBuffer();
    }
    PipedStdin(const PipedStdin&) = delete;
    PipedStdin& operator=(const PipedStdin&) = delete;

    // Small inputs only: the pipe holds them without a reader.
    void feed(const std::string& text) {
        if (text.empty()) return;
        EXPECT_EQ(::write(writer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void closeInput() {
        if (writer_ >= 0) ::close(writer_);
        writer_ = -1;
    }

private:
    int saved_ = -1;
    int writer_ = -1;
};

// platform::out() captured.
class CapturedOut {
public:
    CapturedOut() { saved_ = platform::out().rdbuf(captured_.rdbuf()); }
    ~CapturedOut() { platform::out().rdbuf(saved_); }
    CapturedOut(const CapturedOut&) = delete;
    CapturedOut& operator=(const CapturedOut&) = delete;
    std::string output() const { return captured_.str(); }

private:
    std::ostringstream captured_;
    std::streambuf* saved_ = nullptr;
};

// Standard input holding the given text (and then its end), output captured.
class Console {
public:
    explicit Console(const std::string& input = "") {
        in_.feed(input);
        in_.closeInput();
    }
    std::string output() const { return out_.output(); }

private:
    PipedStdin in_;
    CapturedOut out_;
};

}  // namespace zor::support
