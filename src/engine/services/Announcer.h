#pragma once
// Things a screen reader should say as they happen (a verdict, a warning, a payout), for a player
// who cannot see them. The page says them through its polite live region; elsewhere they go to
// the debug log. The latest ones are kept, so the automation driver can tell what was said.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qd {

class Announcer {
public:
    /// Says `text` (nothing for an empty one).
    static void Say(std::string text);
    /// Where said texts go besides the kept list (the page's live region); empty: the debug log.
    static void SetSink(std::function<void(const std::string&)> sink);
    /// The texts said after `cursor` (a count of all said so far), which moves past them.
    static std::vector<std::string> Since(std::uint64_t& cursor);
};

}  // namespace qd
