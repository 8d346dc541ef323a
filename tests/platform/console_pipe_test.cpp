// The console readers over piped standard input: one buffer for line and key
// reads, line ends, end of input, and CTRL-C recorded while input waits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <thread>

#include "platform/child.hpp"
#include "support/console.hpp"

namespace zor::platform {
namespace {

// Standard input replaced by a pipe for one test; the writing end stays open
// until closeInput(), so a reader can be made to wait.
class PipedStdin : public ::testing::Test {
protected:
    void SetUp() override {
        pipe_ = std::make_unique<support::PipedStdin>();
        clearInterrupts();
    }
    void TearDown() override {
        pipe_.reset();
        clearInterrupts();
    }
    void feed(const std::string& text) { pipe_->feed(text); }
    void closeInput() { pipe_->closeInput(); }
    std::unique_ptr<support::PipedStdin> pipe_;
};

TEST_F(PipedStdin, KeyAndLineReadsShareOneBuffer) {
    feed("ab\ncd\nxy");
    closeInput();
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(readLine(), "b");
    EXPECT_EQ(readLine(), "cd");
    EXPECT_EQ(readKey(), 'x');
    EXPECT_EQ(readLine(), "y");  // a last line without line feed is still a line
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(readLine(), EndOfInput);
        EXPECT_THROW(readKey(), EndOfInput);
    }
}

TEST_F(PipedStdin, LineEnds) {
    struct Case {
        const char* input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one\r\ntwo\n", {"one", "two"}},
        {"\n\r\n", {"", ""}},
        {"a\rb\r\n", {"a\rb"}},    // only the carriage return before the line feed goes
        {"last\r", {"last\r"}},    // none follows here
        {"x\n\ny", {"x", "", "y"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        TearDown();
        SetUp();
        feed(c.input);
        closeInput();
        for (const std::string& want : c.lines) EXPECT_EQ(readLine(), want);
        EXPECT_THROW(readLine(), EndOfInput);
    }
}

// Lines longer than one read from the descriptor, with the carriage return
// and its line feed landing in different reads.
TEST_F(PipedStdin, LinesAcrossReads) {
    std::string longLine(10000, 'x');
    std::string split(4095, 'y');
    feed(longLine + "\n" + split + "\r\n" + "k");
    closeInput();
    EXPECT_EQ(readLine(), longLine);
    EXPECT_EQ(readLine(), split);
    EXPECT_EQ(readKey(), 'k');
    EXPECT_THROW(readKey(), EndOfInput);
}

TEST_F(PipedStdin, RecordedPressInterruptsReadOnceAndLosesNoInput) {
    installInterruptHandler();
    feed("kept\n");
    recordPress();
    EXPECT_THROW(readLine(), UserInterrupt);
    EXPECT_FALSE(consumePress());
    EXPECT_EQ(readLine(), "kept");
}

TEST_F(PipedStdin, PressWakesWaitingReader) {
    installInterruptHandler();
    std::thread presser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        recordPress();
    });
    EXPECT_THROW(readKey(), UserInterrupt);
    presser.join();
    feed("z");
    EXPECT_EQ(readKey(), 'z');
}

// Output ordering: the console stream is flushed before standard error, so
// that a warning never overtakes text written before it; the screen is not
// cleared when output is no terminal.
TEST(ConsoleOutput, WarnFlushesOutputFirstAndClearIsSilentOffTerminal) {
    testing::ChildResult r = testing::runChild([] {
        out() << "before ";
        clearScreen();
        warn("warning");
        out() << "after\n";
        out().flush();
        return stdoutIsTerminal() ? 1 : 0;
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "before warning\nafter\n");
}

}  // namespace
}  // namespace zor::platform
