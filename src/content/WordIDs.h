/*
 * Ties each interface word's number to its name by position alone: the enumerator with value n and
 * kWordNames[n] mean the same word. Code passes the enumerator as a plain number to look up a
 * text, while RegisterGameWords hands over the names in this order, so both lists must change
 * together.
 */
#pragma once
// The interface words that the scenes' localized labels show. The numbers are fixed: scene files
// and the word tables refer to them.

#include <array>
#include <string_view>

namespace qd {

// Only `play` has a written value and the rest count up from it, so putting a word in the middle
// renumbers all that follow. That is why heart15 is 24 and not 21, next to heart12 at 20. A new
// word belongs at the end.
enum class WordIDs {
    play = 0,
    level,
    freespin,
    change,
    store,
    buy,
    qc,
    profile,
    guest,
    setting,
    music,
    sound,
    vibration,
    graphics,
    rate,
    more,
    shop,
    heart3,
    heart6,
    heart9,
    heart12,
    freespinafter,
    spin,
    exit,
    heart15,
    levels,
    wait,
    ok,
    cancel,
    previous,
    next,
    close,
    stage,
    clear,
    continueto,
    get1heart,
    doublereward,
    rewardlabel,
    edit,
    allclear,
    ultimate,
    soundeffects,
    backmusic,
    evaluation,
    save,
    watchtospin,
    won10,
    practice,
    score,
    right,
    wrong,
    answer,
    menu,
    gallery,
    nogallery,
    on,
    off,
    avatars,
    name,
    contenterror,
    istrue,
    isfalse,
    notsaved,
    savedamaged,
    advertisement,
    novideo,
    closevideo,
    resume,
    heartshint,
    notenoughcoins,
    freecoins,
    luckyspin,
    dailybonus,
    chances,
    wronganswer,
    houseadspin,
    houseadlearn,
    heartsadded,
    won20,
    heartsfull,
    heartslimit,
    spinready,
};

// Also the size of kWordNames: one name too many does not compile, while one too few would leave
// an empty name at the end.
inline constexpr int kWordCount = 82;

/// The word names in number order, as the word tables in assets/Words key them.
inline constexpr std::array<std::string_view, kWordCount> kWordNames = {
    "play",          "level",         "freespin",    "change",       "store",       "buy",         "qc",
    "profile",       "guest",         "setting",     "music",        "sound",       "vibration",   "graphics",
    "rate",          "more",          "shop",        "heart3",       "heart6",      "heart9",      "heart12",
    "freespinafter", "spin",          "exit",        "heart15",      "levels",      "wait",        "ok",
    "cancel",        "previous",      "next",        "close",        "stage",       "clear",       "continueto",
    "get1heart",     "doublereward",  "rewardlabel", "edit",         "allclear",    "ultimate",    "soundeffects",
    "backmusic",     "evaluation",    "save",        "watchtospin",  "won10",       "practice",    "score",
    "right",         "wrong",         "answer",      "menu",         "gallery",     "nogallery",   "on",
    "off",           "avatars",       "name",        "contenterror", "istrue",      "isfalse",     "notsaved",
    "savedamaged",   "advertisement", "novideo",     "closevideo",   "resume",      "heartshint",  "notenoughcoins",
    "freecoins",     "luckyspin",     "dailybonus",  "chances",      "wronganswer", "houseadspin", "houseadlearn",
    "heartsadded",   "won20",         "heartsfull",  "heartslimit",  "spinready",
};

// The last enumerator must be 81 for 82 words. This checks the count and not the order of the
// names; a word added after spinready must take its place here.
static_assert(static_cast<int>(WordIDs::spinready) == kWordCount - 1);

/// Registers the word names and the two languages' tables with the localization service.
void RegisterGameWords();

}  // namespace qd
