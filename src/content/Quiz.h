#pragma once
// One quiz of a stage, as read from a line of the quiz table.

#include <cstdint>
#include <optional>
#include <string>

namespace qd {

/// A plain record: every field the table's columns fill. A column the line (or the header) does
/// not reach keeps its default: integers 0, texts absent.
struct Quiz {
    /// 1 true/false (O/X buttons), 2 four text choices; any other value shows no answer buttons.
    int32_t type = 0;
    std::optional<std::string> description;
    std::optional<std::string> question;
    /// The right choice counted from 1. True/false: 1 means the statement is true (O), 2 false (X).
    int32_t answer = 0;
    std::optional<std::string> e01;
    std::optional<std::string> e02;
    std::optional<std::string> e03;
    std::optional<std::string> e04;
};

}  // namespace qd
