#pragma once
// Key names and fixed numbers shared by the game's saved state. PrefKeys is the one table of every
// preference key the game reads or writes; code names a key only through it.

#include <cstdint>

namespace qd {

struct PrefKeys {
    PrefKeys() = delete;

    static constexpr const char* CURRENT_STAGE_INDEX = "CURRENT_STAGE_INDEX";    ///< int, 0: next stage to play
    static constexpr const char* CURRENT_HEART_AMOUNT = "CURRENT_HEART_AMOUNT";  ///< int, 3: hearts
    static constexpr const char* PLAY_BGM = "PLAY_BGM";              ///< int, 1: the canvas manager's music may play
    static constexpr const char* PLAYBG = "Playbg";                  ///< int, 1: music on
    static constexpr const char* PLAY_SOUND = "PlaySound";           ///< int, 1: sound effects play; 0 silences them
    static constexpr const char* VIBRATION = "Vibration";            ///< int, 1: vibrate on a wrong answer; 0 does not
    static constexpr const char* LANGUAGE = "language";              ///< int, 0: English, anything else Turkish
    static constexpr const char* QUIZ_CASH = "QuizCash";             ///< int, 0: coins
    static constexpr const char* REWARD = "Reward";                  ///< int, 0: the RewardKind of the video asked for
    static constexpr const char* FIRST_TIME_SPIN = "FirstTimeSpin";  ///< int, 0: 1 once the wheel was spun
    static constexpr const char* SPIN_TIME = "spintime";             ///< float, 0: seconds left of the wheel's wait
    /// text, "": the piece won by a spin not yet paid, as "label amount" (set when the wheel starts)
    static constexpr const char* SPIN_PRIZE = "SpinPrize";
    static constexpr const char* LAST_BONUS_DAY =
        "LastBonusDay";                                 ///< text, "": local day ("YYYY-MM-DD") of the last daily bonus
    static constexpr const char* PIC_PATH = "PicPath";  ///< text: Base64 PNG of the profile picture
    static constexpr const char* PIC_WIDTH = "PicWidth";    ///< int: its width in pixels
    static constexpr const char* PIC_HEIGHT = "PicHeight";  ///< int: its height in pixels
    static constexpr const char* MY_NAME = "MyName";        ///< text: the player's name
    static constexpr const char* GRAPHICS = "Graphics";     ///< int, 1: decorative effects play; 0 stops them
    /// int, 0: when the next heart comes back with time, in seconds since 2020-01-01 UTC; 0: none
    static constexpr const char* HEART_DUE = "HeartDue";
    /// int, 0: stage index + 1 of the played stage whose quiz was missed (a wrong answer or a
    /// time-out), so that its clear is no first-try clear; 0: none
    static constexpr const char* MISSED_STAGE = "MissedStage";
    static constexpr const char* STREAK = "FirstTryStreak";            ///< int, 0: first-try clears in a row now
    static constexpr const char* BEST_STREAK = "BestStreak";           ///< int, 0: the longest such run
    static constexpr const char* CLEARS_COUNTED = "ClearsCounted";     ///< int, 0: played stages cleared since counting
    static constexpr const char* FIRST_TRY_CLEARS = "FirstTryClears";  ///< int, 0: of them, cleared at the first try
    static constexpr const char* COINS_EARNED = "CoinsEarned";         ///< int, 0: every coin ever paid to the player
    static constexpr const char* MORE_TIME = "MoreTime";  ///< int, 0: the countdown runs at its pace; 1: at half
};

/// The offers a rewarded video can be asked for, saved under PrefKeys::REWARD while its video is
/// pending. The numbers are saved, so they never change; NONE is also what a finished video leaves.
enum class RewardKind : std::int32_t {
    COINS = 0,               ///< the daily bonus's doubling (also: nothing pending)
    WRONG_ANSWER_HEART = 1,  ///< one heart after a wrong answer
    FREE_SPIN = 2,           ///< the lucky spin's wait cleared
    HEART_OFFER = 3,         ///< the shop's "Get 1 heart"
};
inline constexpr RewardKind kNoRewardPending = RewardKind::COINS;
inline constexpr int kRewardKindCount = 4;

struct Constants {
    Constants() = delete;

    static constexpr const char* CurrentStageIndexKey = PrefKeys::CURRENT_STAGE_INDEX;
    static constexpr const char* CurrentHeartAmountKey = PrefKeys::CURRENT_HEART_AMOUNT;
    /// The number of quizzes in one stage: the quiz table holds one line per stage.
    static constexpr std::int32_t quizCountInStage = 1;
    static constexpr const char* IsPlayBGMKey = PrefKeys::PLAY_BGM;
};

}  // namespace qd
