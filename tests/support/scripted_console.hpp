// The console of a scripted run: standard input from a file holding the
// keys, and the output streams captured or sent to a stream buffer of the
// caller's, for the lifetime of an object. Unlike support/console.hpp it
// takes input of any length and needs no GoogleTest, so that the benchmarks
// share it.
//
//   ScriptedConsole c("66428q");   // output (both streams), errors (standard error)
//   ScriptedConsole c(keys, &clock, nullptr);   // platform::out() into clock
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <unistd.h>

#include "platform/console.hpp"

namespace zor::support {

// Appends everything written to one or two strings.
class TapBuf : public std::streambuf {
public:
    TapBuf(std::string& a, std::string* b) : a_(a), b_(b) {}

protected:
    int overflow(int c) override {
        if (c != EOF) {
            a_.push_back(static_cast<char>(c));
            if (b_) b_->push_back(static_cast<char>(c));
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        a_.append(s, static_cast<std::size_t>(n));
        if (b_) b_->append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::string& a_;
    std::string* b_;
};

// Standard input from a file holding the keys (any length, then its end).
// The shared input buffer is emptied on the way in and out.
class ScriptedConsole {
public:
    // Both streams captured: `output` as a screen shows them, `errors`
    // standard error alone.
    explicit ScriptedConsole(const std::string& keys) : ScriptedConsole(keys, &outTap_, &errTap_) {}
    // platform::out() written into out; std::cerr into err, or left as it
    // is for nullptr. Both buffers outlive the object.
    ScriptedConsole(const std::string& keys, std::streambuf* out, std::streambuf* err) {
        std::FILE* f = std::tmpfile();
        if (!f || std::fwrite(keys.data(), 1, keys.size(), f) != keys.size()) std::abort();
        std::fflush(f);
        std::rewind(f);
        savedIn_ = ::dup(0);
        ::dup2(::fileno(f), 0);
        std::fclose(f);
        ::lseek(0, 0, SEEK_SET);
        platform::resetInputBuffer();
        savedOut_ = platform::out().rdbuf(out);
        if (err) savedErr_ = std::cerr.rdbuf(err);
    }
    ~ScriptedConsole() {
        platform::out().rdbuf(savedOut_);
        if (savedErr_) std::cerr.rdbuf(savedErr_);
        ::dup2(savedIn_, 0);
        ::close(savedIn_);
        platform::resetInputBuffer();
    }
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;
    std::string output;  // with the first constructor only
    std::string errors;

private:
    TapBuf outTap_{output, nullptr}, errTap_{output, &errors};
    int savedIn_ = -1;
    std::streambuf* savedOut_ = nullptr;
    std::streambuf* savedErr_ = nullptr;
};

}  // namespace zor::support
