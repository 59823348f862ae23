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

/// Why a player could not answer `quiz` fairly (no question, no answer buttons for its type, no
/// button for its answer, or a blank button for the right choice); empty when it can be played.
inline std::string UnplayableReason(const Quiz& quiz) {
    if (!quiz.question || quiz.question->empty()) return "the question is empty";
    if (quiz.type == 1) {
        if (quiz.answer == 1 || quiz.answer == 2) return {};
        return "true/false answer " + std::to_string(quiz.answer) + " is neither 1 (true) nor 2 (false)";
    }
    if (quiz.type == 2) {
        if (quiz.answer < 1 || quiz.answer > 4) {
            return "four-choice answer " + std::to_string(quiz.answer) + " is not 1 to 4";
        }
        const std::optional<std::string>* choices[] = {&quiz.e01, &quiz.e02, &quiz.e03, &quiz.e04};
        const std::optional<std::string>& right = *choices[quiz.answer - 1];
        if (!right || right->empty()) {
            return "the right choice, e0" + std::to_string(quiz.answer) + ", is empty (a blank button)";
        }
        return {};
    }
    return "type " + std::to_string(quiz.type) + " shows no answer buttons (1 true/false, 2 four choices)";
}

}  // namespace qd
