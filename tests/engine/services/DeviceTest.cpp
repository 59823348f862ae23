// Device services while not live: which addresses are opened, and what is recorded and logged.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Device.h"
#include "support/WorldTest.h"

namespace qd {
namespace {

// Calls the static Device functions with good and bad requests and compares the return value, the
// recorded history and the captured log. An accepted request is both recorded and logged, while a
// refused one leaves only an error line. The history is shared between calls, so the address test
// clears it before each case.
class DeviceTest : public testing::Test {
protected:
    ProcessState processState;
};

TEST_F(DeviceTest, OpensOnlyWellFormedHttpAddresses) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // A scheme or host in capitals, a port, a bracketed IPv6 host and quotes or parentheses in the
    // path are accepted. The row with a zero byte gives its length, 22, because a string made from
    // the bare literal would stop after 20 characters and be well formed. The last row is 20 +
    // 3000 = 3020 characters long.
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/", true},
        {"HTTPS://Example.COM/store?id=com.quiz&hl=tr#top", true},
        {"https://www.example.com:8443/a/b%20c", true},
        {"http://[::1]:8080/", true},
        {"https://a.b/it's(fine)!*+,;=$~", true},
        {"", false},
        {"example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://user:pw@example.com", false},
        {"https://example.com:", false},
        {"https://example.com:8o", false},
        {"https://exa mple.com", false},
        {" https://example.com", false},
        {"https://example.com/\n--new-window", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\"; rm -rf ~", false},
        {"https://example.com/`id`", false},
        {"https://ex_ample.com", false},
        {"https://-example.com", false},
        {"https://ör.nek", false},
        {"https://[::1/", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Device::ClearHistory();
        // Created anew for each case, so a line logged for an earlier address cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(Device::OpenUrl(c.url), c.accepted);
        if (c.accepted) {
            // The address is kept exactly as given, capitals included.
            EXPECT_EQ(Device::OpenedUrls(), std::vector<std::string>{c.url});
            EXPECT_TRUE(log.HasInfo("Device::OpenUrl: " + c.url));
        } else {
            EXPECT_TRUE(Device::OpenedUrls().empty());
            EXPECT_TRUE(log.HasError("Device::OpenUrl: refused"));
        }
    }
}

TEST_F(DeviceTest, RefusalLogLinesShowControlCharactersEscaped) {
    LogCapture log;
    EXPECT_FALSE(Device::OpenUrl("https://a.com/\nINFO fake line"));
    ASSERT_EQ(log.Lines().size(), 1u);
    // A raw newline would split the entry, and the rest of the address would read as a log line of
    // its own.
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos);
    // The newline is byte 0A, and the log spells it out as four visible characters.
    EXPECT_TRUE(log.HasError("\\x0A"));
}

TEST_F(DeviceTest, VibrationsAreCountedAndOutOfRangeOnesRefused) {
    LogCapture log;
    // Without an argument the length is 400 ms, as the log line below shows.
    Device::Vibrate();
    Device::Vibrate(50);
    EXPECT_EQ(Device::VibrationCount(), 2);
    EXPECT_TRUE(log.HasInfo("Device::Vibrate: 400 ms"));
    EXPECT_TRUE(log.HasInfo("Device::Vibrate: 50 ms"));

    Device::Vibrate(0);
    Device::Vibrate(-5);
    Device::Vibrate(60000);
    // None of the three refused calls is counted: zero, negative and too long.
    EXPECT_EQ(Device::VibrationCount(), 2);
    EXPECT_TRUE(log.HasError("-5 ms is outside"));

    // Puts an address in the history too, so ClearHistory has to empty both records.
    Device::OpenUrl("https://example.com");
    Device::ClearHistory();
    EXPECT_EQ(Device::VibrationCount(), 0);
    EXPECT_TRUE(Device::OpenedUrls().empty());
}

}  // namespace
}  // namespace qd
