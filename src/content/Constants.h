#pragma once
// Key names and fixed numbers shared by the game's saved state.

#include <cstdint>

namespace qd {

struct Constants {
    Constants() = delete;

    static constexpr const char* CurrentStageIndexKey = "CURRENT_STAGE_INDEX";
    static constexpr const char* CurrentHeartAmountKey = "CURRENT_HEART_AMOUNT";
    /// The number of quizzes in one stage: the quiz table holds one line per stage.
    static constexpr std::int32_t quizCountInStage = 1;
    static constexpr const char* IsPlayBGMKey = "PLAY_BGM";
};

}  // namespace qd
