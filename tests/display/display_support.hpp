// Test scaffolding: piped standard input, captured console output, and a
// temporary working folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/console.hpp"

namespace zor::testing_display {

// Standard input replaced by a pipe holding the given text (closed after it),
// and platform::out() captured, for the lifetime of the object.
class Console {
public:
    explicit Console(const std::string& input = "") {
        savedIn_ = ::dup(0);
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        ::dup2(fds[0], 0);
        ::close(fds[0]);
        // Small inputs only: the pipe holds them without a reader.
        if (!input.empty() && ::write(fds[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            std::abort();
        ::close(fds[1]);
        platform::resetInputBuffer();
        savedOut_ = platform::out().rdbuf(captured_.rdbuf());
    }
    ~Console() {
        platform::out().rdbuf(savedOut_);
        ::dup2(savedIn_, 0);
        ::close(savedIn_);
        platform::resetInputBuffer();
    }
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    std::string output() const { return captured_.str(); }

private:
    int savedIn_ = -1;
    std::streambuf* savedOut_ = nullptr;
    std::ostringstream captured_;
};

// A fresh temporary folder that is the working directory for one test.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/display_testXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    static void touch(const std::string& name, const std::string& content = "old") {
        std::ofstream(name) << content;
    }
    static std::string slurp(const std::string& name) {
        std::ifstream in(name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path dir_;
    std::filesystem::path old_;
};

}  // namespace zor::testing_display
