// The console readers on a real (pseudo-)terminal: key reads without echo,
// the terminal mode restored, CTRL-C and end of input.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <optional>

#include "platform/child.hpp"

namespace zor::platform {
namespace {

using testing::PtyChild;

std::string modeText() {
    termios t{};
    ::tcgetattr(0, &t);
    return (t.c_lflag & ECHO) && (t.c_lflag & ICANON) && (t.c_lflag & ISIG) ? "restored" : "changed";
}

TEST(ConsolePty, KeyIsReadWithoutEchoAndModeIsRestored) {
    PtyChild child([](PtyChild& c) {
        clearScreen();
        c.report("READY\n");
        char k = readKey();
        c.report("KEY " + std::to_string(static_cast<int>(k)) + " " + modeText() + "\n");
        std::string line = readLine();
        c.report("LINE [" + line + "]\n");
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReport("READY\n"));
    ASSERT_TRUE(child.waitMode(ECHO | ICANON | ISIG, ISIG)) << "key read must switch off echo and canonical mode only";
    child.send("%");
    ASSERT_TRUE(child.waitReport("KEY"));
    EXPECT_NE(child.reports().find("KEY 37 restored\n"), std::string::npos) << child.reports();
    EXPECT_EQ(child.localFlags() & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
    child.send("hi\n");
    ASSERT_TRUE(child.waitReport("LINE"));
    EXPECT_NE(child.reports().find("LINE [hi]\n"), std::string::npos) << child.reports();
    // The keys never reached the screen; the echoed line did, as did the clear.
    EXPECT_EQ(child.screen().find('%'), std::string::npos) << child.screen();
    EXPECT_NE(child.screen().find("hi"), std::string::npos) << child.screen();
    EXPECT_EQ(child.screen().rfind("\x1b[H\x1b[2J", 0), 0u) << child.screen();
}

// A signal that ends the program during a key read: the terminal gets its
// mode back, then the signal ends the program by its default action.
TEST(ConsolePty, EndingSignalDuringKeyReadRestoresTheModeAndEndsTheProgram) {
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        PtyChild child([sig](PtyChild& c) {
            ::signal(sig, SIG_DFL);  // the harness ignores SIGHUP
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            c.report("READY\n");
            readKey();
            c.report("NOT ENDED\n");
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitReport("READY\n"));
        ASSERT_TRUE(child.waitMode(ECHO | ICANON, 0));
        ASSERT_TRUE(child.waitSleeping());
        child.signalChild(sig);
        std::optional<int> status = child.waitExit();
        ASSERT_TRUE(status.has_value()) << "the signal did not end the child";
        EXPECT_TRUE(WIFSIGNALED(*status));
        if (WIFSIGNALED(*status)) {
            EXPECT_EQ(WTERMSIG(*status), sig);
        }
        EXPECT_EQ(child.localFlags() & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
        EXPECT_EQ(child.reports().find("NOT ENDED"), std::string::npos);
    }
}

// An ignored ending signal stays ignored: the key read goes on.
TEST(ConsolePty, IgnoredSignalStaysIgnoredDuringKeyRead) {
    PtyChild child([](PtyChild& c) {
        // The harness ignores SIGHUP, as nohup would.
        c.report("READY\n");
        char k = readKey();
        c.report(std::string("KEY ") + k + " " + modeText() + "\n");
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReport("READY\n"));
    ASSERT_TRUE(child.waitMode(ECHO, 0));
    ASSERT_TRUE(child.waitSleeping());
    child.signalChild(SIGHUP);
    child.send("k");
    ASSERT_TRUE(child.waitReport("KEY")) << child.reports();
    EXPECT_NE(child.reports().find("KEY k restored\n"), std::string::npos) << child.reports();
}

// CTRL-C typed while a reader is blocked, on a terminal whose ISIG is on.
TEST(ConsolePty, CtrlCDuringBlockedReadIsUserInterrupt) {
    for (bool key : {true, false}) {
        SCOPED_TRACE(key ? "readKey" : "readLine");
        PtyChild child([key](PtyChild& c) {
            c.report("READY\n");
            try {
                if (key)
                    readKey();
                else
                    readLine();
                c.report("NO INTERRUPT\n");
            } catch (const UserInterrupt&) {
                c.report(std::string("INTERRUPTED ") + (consumePress() ? "left-pending " : "consumed ") +
                         modeText() + "\n");
            }
            // The reader works again afterwards, without a stale wake-up.
            c.report("LINE [" + readLine() + "]\n");
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitReport("READY\n"));
        if (key) {
            ASSERT_TRUE(child.waitMode(ECHO, 0));
        }
        ASSERT_TRUE(child.waitSleeping());
        child.send("\x03");
        ASSERT_TRUE(child.waitReport("INTERRUPTED")) << child.reports();
        EXPECT_NE(child.reports().find("INTERRUPTED consumed restored\n"), std::string::npos) << child.reports();
        child.send("next\n");
        ASSERT_TRUE(child.waitReport("LINE")) << child.reports();
        EXPECT_NE(child.reports().find("LINE [next]\n"), std::string::npos) << child.reports();
    }
}

TEST(ConsolePty, CtrlCDuringComputationSurfacesAtPollPoint) {
    PtyChild child([](PtyChild& c) {
        c.report("READY\n");
        try {
            for (;;) poll();  // the child's alarm ends this if no press comes
        } catch (const UserInterrupt&) {
            c.report(std::string("INTERRUPTED ") + (consumePress() ? "left-pending" : "consumed") + "\n");
        }
        c.report("LINE [" + readLine() + "]\n");
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReport("READY\n"));
    child.send("\x03");
    ASSERT_TRUE(child.waitReport("INTERRUPTED")) << child.reports();
    EXPECT_NE(child.reports().find("INTERRUPTED consumed\n"), std::string::npos);
    child.send("after\n");
    ASSERT_TRUE(child.waitReport("LINE")) << child.reports();
    EXPECT_NE(child.reports().find("LINE [after]\n"), std::string::npos) << child.reports();
}

// Another signal interrupting the wait is no interrupt and loses nothing.
TEST(ConsolePty, OtherSignalDuringBlockedReadIsRetried) {
    PtyChild child([](PtyChild& c) {
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no restart: the wait sees EINTR
        ::sigaction(SIGUSR1, &sa, nullptr);
        c.report("READY\n");
        try {
            c.report("LINE [" + readLine() + "]\n");
        } catch (const UserInterrupt&) {
            c.report("INTERRUPTED\n");
        }
        c.report("DONE\n");
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReport("READY\n"));
    ASSERT_TRUE(child.waitSleeping());
    child.signalChild(SIGUSR1);
    child.send("still here\n");
    ASSERT_TRUE(child.waitReport("DONE\n"));
    EXPECT_NE(child.reports().find("LINE [still here]\n"), std::string::npos) << child.reports();
}

// Each reader in turn, reported as its result or END.
void readAll(PtyChild& c, const std::string& readers) {
    for (char r : readers) {
        try {
            if (r == 'L')
                c.report("LINE [" + readLine() + "]\n");
            else
                c.report(std::string("KEY [") + readKey() + "]\n");
        } catch (const EndOfInput&) {
            c.report(r == 'L' ? "LINE END\n" : "KEY END\n");
        }
    }
    c.report("DONE\n");
}

TEST(ConsolePty, CtrlDEndsInputForGood) {
    PtyChild child([](PtyChild& c) {
        c.report("READY\n");
        readAll(c, "LLKL");
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReport("READY\n"));
    // In canonical mode CTRL-D hands over a line without its line feed, and
    // on an empty line it is the end of input, which then stays.
    child.send("abc\x04");
    child.send("\x04");
    ASSERT_TRUE(child.waitReport("DONE\n")) << child.reports();
    EXPECT_NE(child.reports().find("LINE [abc]\nLINE END\nKEY END\nLINE END\n"), std::string::npos)
        << child.reports();
}

TEST(ConsolePty, HangUpEndsKeyRead) {
    PtyChild child([](PtyChild& c) {
        c.report("READY\n");
        readAll(c, "KK");
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitReport("READY\n"));
    ASSERT_TRUE(child.waitMode(ECHO, 0));
    child.closeMaster();
    ASSERT_TRUE(child.waitReport("DONE\n")) << child.reports();
    EXPECT_NE(child.reports().find("KEY END\nKEY END\n"), std::string::npos) << child.reports();
}

}  // namespace
}  // namespace zor::platform
