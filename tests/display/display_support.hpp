// Test scaffolding of the display tests: the console over a pipe and a
// temporary working folder per test, both from tests/support.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/console.hpp"
#include "support/tempdir.hpp"

namespace zor::testing_display {

using support::Console;

// A fresh temporary folder that is the working directory for one test.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = std::make_unique<support::TempDir>("display_test");
        ASSERT_FALSE(tmp_->dir().empty());
        in_ = std::make_unique<support::InDir>(tmp_->dir());
    }
    void TearDown() override {
        in_.reset();
        tmp_.reset();
    }
    static void touch(const std::string& name, const std::string& content = "old") {
        support::writeFile(name, content);
    }
    static std::string slurp(const std::string& name) { return support::readFile(name); }

private:
    std::unique_ptr<support::TempDir> tmp_;
    std::unique_ptr<support::InDir> in_;
};

}  // namespace zor::testing_display
