// What gethandle last returned, as the main loop reads it when input ends
// inside a search: counted, named, flagged, and never keeping a file open.
#include <gtest/gtest.h>

#include <sstream>

#include "display/printfile.hpp"

namespace zor {
namespace {

TEST(GethandleRecord, RecordsEachOpenStateWithoutOwningItsFile) {
    const std::uint64_t before = lastGethandle().count;
    auto handle = std::make_shared<std::ostringstream>();
    PrintFileState renewed = PrintOpened{"plans.txt", handle, false};
    std::optional<PrintOpened> opened = gethandle("conf", renewed);
    ASSERT_TRUE(opened);
    EXPECT_EQ(lastGethandle().count, before + 1);
    EXPECT_EQ(lastGethandle().fileName, "plans.txt");
    EXPECT_TRUE(lastGethandle().configWritten);
    EXPECT_EQ(lastGethandle().handle.lock(), handle);
    // Already written for this pass: recorded again, unchanged.
    gethandle("conf", *opened);
    EXPECT_EQ(lastGethandle().count, before + 2);
    // Once every state lets the file go, the record does not hold it open.
    opened.reset();
    renewed = PrintUnopened{"plans"};
    handle.reset();
    EXPECT_TRUE(lastGethandle().handle.expired());
}

}  // namespace
}  // namespace zor
