// The profile panel in the main scene: gallery picks (scaled, saved, refused when unloadable), the
// built-in avatars, the saved picture read back on the panel and on the menu (and skipped when it
// is not Base64, not a PNG or over the limits), and the name kept exactly as typed across restarts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "content/Constants.h"
#include "content/WordIDs.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/services/Base64.h"
#include "engine/services/FilePicker.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/RawImage.h"
#include "engine/widgets/TextEntry.h"
#include "engine/widgets/TextLabel.h"
#include "profile/MainSceneFixture.h"
#include "profile/PngFiles.h"
#include "profile/SavedPicture.h"
#include "profile/UploadAvatar.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using namespace pngfiles;

// Picks, avatars and saved pictures are driven through the real scene objects, found by path, so a
// renamed object breaks these tests at run time rather than at compile time. A test scripts the
// picker's answer, presses a button on the panel and steps frames; the result is then read in
// three places: the panel's avatar, the menu's avatar and the preference store. The store outlives
// a restart while the scene does not, so Restart() shows what was really saved. Picture files come
// from a temporary folder that lives for one test.
constexpr const char* kProfilePopup = "/Main Canvas/Profile Popup";
constexpr const char* kPanelAvatar = "/Main Canvas/Profile Popup/Picture/Avatar";
constexpr const char* kMenuAvatar = "/Main Canvas/Buttons/Profile/Avatar";

// Adds a scratch folder for picture files and shortcuts to the picker and the two avatars. Widgets
// are looked up again on each call, so no reference is held over a restart that rebuilds the
// scene.
class ProfileTest : public scenetest::MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        std::random_device rd;
        // The random suffix keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("qd_pics_" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, so a leftover
        // folder cannot fail a test.
        fs::remove_all(dir, ec);
        MainSceneTest::TearDown();
    }
    // Returns the full path as a string, which is the form the scripted picker answers with.
    std::string File(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        fs::path f = dir / name;
        Write(f, bytes);
        return f.string();
    }
    // Dereferences the installed picker unchecked, so it may be called only while a scripted
    // picker is installed.
    ScriptedPicker& Picker() { return *ScriptedPicker::Installed(); }
    RawImage& PanelAvatar() { return Get<RawImage>(kPanelAvatar); }
    RawImage& MenuAvatar() { return Get<RawImage>(kMenuAvatar); }
    // Queues the answer before the press, so the request finds it waiting. The panel must already
    // be open, because the button pressed is one of its children.
    void PickFromGallery(const std::string& file) {
        Picker().AnswerWith(file);
        Press(std::string(kProfilePopup) + "/Gallery");
        // The pick answers in the next frame; the decode started then finishes in the one after.
        Frames(2);
    }

    fs::path dir;
};

// The longer side is brought to 256 and the other follows: 1500 * 256 / 2000 = 192.
TEST_F(ProfileTest, AGalleryPickIsSavedWithinTheMaximumKeepingItsAspect) {
    Start();
    OpenFromMenu("Profile");
    Press(std::string(kProfilePopup) + "/Gallery");
    // Fatal on purpose, since the next lines index the first request.
    ASSERT_EQ(Picker().Requests().size(), 1u);
    EXPECT_EQ(Picker().Requests()[0].title, "Select a picture");
    EXPECT_EQ(Picker().Requests()[0].mimeType, "image/png,image/jpeg");
    // The call returned at once; nothing happens until the answer arrives.
    Frames(2);
    // With the request still unanswered, two frames must leave the store without a picture key.
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::PIC_PATH));

    Picker().AnswerWith(File("big.png", Encode(Solid(2000, 1500, 200, 40, 90))));
    Frames(2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_WIDTH), 256);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_HEIGHT), 192);
    ASSERT_TRUE(PanelAvatar().HasPicture());
    // Compares the two handles, not pixels: the panel and the menu have to show the very same
    // picture object.
    EXPECT_EQ(PanelAvatar().Picture(), MenuAvatar().Picture());
    EXPECT_EQ(PanelAvatar().Picture()->width, 256);
    EXPECT_EQ(PanelAvatar().Picture()->height, 192);

    // The key holds the picture itself as Base64 text of a PNG, despite being called a path.
    // Decoding it here proves the stored bytes are complete, apart from what the widgets show.
    auto png = Base64::Decode(Prefs::GetString(PrefKeys::PIC_PATH));
    ASSERT_TRUE(png);
    std::string error;
    auto saved = Png::Decode(*png, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->width, 256);
    EXPECT_EQ(saved->height, 192);
    // A flat colour stays that colour through the filter.
    EXPECT_NEAR(saved->rgba[0], 200, 2);
    EXPECT_NEAR(saved->rgba[1], 40, 2);
    EXPECT_EQ(saved->rgba[3], 255);
}

// A 4032 x 3024 JPEG has the same 4:3 shape as the PNG above and so ends at 256 x 192 too. The
// frames are stepped one at a time because the spinner has to be seen before the decode takes its
// frame.
TEST_F(ProfileTest, APhonePhotoIsDecodedUnderTheSpinnerAndSavedAsAPng) {
    Start();
    OpenFromMenu("Profile");
    Picker().AnswerWith(File("photo.jpg", EncodeJpeg(Solid(4032, 3024, 30, 120, 200))));
    Press(std::string(kProfilePopup) + "/Gallery");
    Frames(1);
    // The frame that takes the pick shows the spinner; the picture comes in the next.
    EXPECT_TRUE(At("/Main Canvas/Wait Panel").ActiveSelf());
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::PIC_PATH));
    Frames(1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_WIDTH), 256);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_HEIGHT), 192);
    ASSERT_TRUE(PanelAvatar().HasPicture());
    std::string error;
    auto png = Base64::Decode(Prefs::GetString(PrefKeys::PIC_PATH));
    ASSERT_TRUE(png);
    // Decoding as PNG shows that the JPEG was encoded anew and not stored as it came.
    ASSERT_TRUE(Png::Decode(*png, error)) << error;
    // The panel is given half a second to go, as it need not vanish in the frame that brings the
    // picture.
    Seconds(0.5);
    EXPECT_FALSE(At("/Main Canvas/Wait Panel").ActiveSelf());
}

// A caller's maximum above the stored limit is cut down to that limit. With 4096 the 3000 pixel
// wide source would fit unscaled, and with one more than the limit an off-by-one would show; both
// must end at kMaxStoredSide and load again.
TEST_F(ProfileTest, NoMaximumStoresAPictureTheNextStartRefuses) {
    Start();
    OpenFromMenu("Profile");
    for (int maxSize : {4096, SavedPicture::kMaxStoredSide + 1}) {
        Picker().AnswerWith(File("huge.png", Encode(Solid(3000, 1500, 9, 9, 9))));
        Get<UploadAvatar>(kProfilePopup).SaveTexture(maxSize);
        Frames(2);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_WIDTH), SavedPicture::kMaxStoredSide) << maxSize;
        // Goes through the loader for saved pictures, so the writing side and the reading side are
        // held to the same limit.
        std::string error;
        EXPECT_TRUE(SavedPicture::Load(error)) << maxSize << ": " << error;
    }
}

TEST_F(ProfileTest, ACancelledPickChangesNothing) {
    Start();
    OpenFromMenu("Profile");
    Picker().AnswerCancel();
    Press(std::string(kProfilePopup) + "/Gallery");
    Frames(2);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::PIC_PATH));
    EXPECT_FALSE(PanelAvatar().HasPicture());
    // The picker must be free again, or a later pick could not be told from one still waiting.
    EXPECT_FALSE(Picker().Busy());
}

// A built-in avatar is chosen first, so there is a shown picture and a saved text that a failed
// pick could damage. Both are compared after each bad file.
TEST_F(ProfileTest, AnUnloadableFileLeavesThePicturesAndTheSavedOneAsTheyWere) {
    Start();
    OpenFromMenu("Profile");
    Press(std::string(kProfilePopup) + "/Avatars/Avatar 2");
    const std::string saved = Prefs::GetString(PrefKeys::PIC_PATH);
    const auto shown = PanelAvatar().Picture();
    ASSERT_TRUE(shown);
    const std::vector<std::uint8_t> good = Encode(Solid(64, 64, 1, 2, 3));
    // One bad file and the message the player should read for it.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        WordIDs says;
    };
    // The expected words separate three causes. A real PNG with broken or missing bytes is
    // damaged; a header claiming 100000 x 100000 is too large, as its RGBA pixels would need 40
    // GB; content that does not begin like a picture, or is empty, is no picture.
    const Case cases[] = {
        {"corrupt.png", Corrupt(good), WordIDs::picdamaged},
        {"truncated.png", Truncated(good), WordIDs::picdamaged},
        {"bomb.png", ClaimingHeader(100000, 100000), WordIDs::pictoolarge},
        {"text.png", {'h', 'e', 'l', 'l', 'o'}, WordIDs::picnotpicture},
        {"empty.png", {}, WordIDs::picnotpicture},
    };
    const TextLabel& message = *At(std::string(kProfilePopup) + "/Message").GetComponent<TextLabel>();
    for (const Case& c : cases) {
        // A fresh capture for each case, so an error logged for an earlier file cannot satisfy the
        // check.
        LogCapture log;
        const std::string file = File(c.name, c.bytes);
        PickFromGallery(file);
        EXPECT_TRUE(log.HasError("Couldn't load texture from " + file)) << c.name;
        EXPECT_TRUE(message.Owner().ActiveSelf()) << c.name;
        EXPECT_EQ(message.text, Localization::Text(static_cast<int>(c.says))) << c.name;
        EXPECT_EQ(PanelAvatar().Picture(), shown) << c.name;
        EXPECT_EQ(MenuAvatar().Picture(), shown) << c.name;
        EXPECT_EQ(Prefs::GetString(PrefKeys::PIC_PATH), saved) << c.name;
    }
    LogCapture log;
    // This file was never written, so the failure is in reading it and has its own message, apart
    // from those about its contents.
    PickFromGallery((dir / "missing.png").string());
    EXPECT_TRUE(log.HasError("Couldn't load texture from"));
    EXPECT_EQ(message.text, Localization::Text(static_cast<int>(WordIDs::picunreadable)));
    EXPECT_EQ(PanelAvatar().Picture(), shown);
}

TEST_F(ProfileTest, NoFileChooserSaysSoOnScreenForAWhile) {
    Start();
    OpenFromMenu("Profile");
    Picker().AnswerUnavailable("no chooser here");
    LogCapture log;
    Press(std::string(kProfilePopup) + "/Gallery");
    // One frame is enough here: no file comes back, so there is no decode to wait for.
    Frames(1);
    EXPECT_TRUE(log.HasError("no chooser here"));
    GameObject& message = At(std::string(kProfilePopup) + "/Message");
    EXPECT_TRUE(message.ActiveSelf());
    EXPECT_EQ(message.GetComponent<TextLabel>()->text, Localization::Text(static_cast<int>(WordIDs::nogallery)));
    // The message has to clear itself, without a press, by 3.1 seconds.
    Seconds(3.1);
    EXPECT_FALSE(message.ActiveSelf());
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::PIC_PATH));
}

// The request is still open when the panel closes, and the answer comes 0.6 seconds later. At 40 x
// 30 the picture is under the maximum and is kept at its size, not enlarged.
TEST_F(ProfileTest, APickAnsweredAfterThePanelClosedIsStillSaved) {
    Start();
    OpenFromMenu("Profile");
    Press(std::string(kProfilePopup) + "/Gallery");
    Press(std::string(kProfilePopup) + "/Close");
    Seconds(0.6);
    Picker().AnswerWith(File("late.png", Encode(Solid(40, 30, 9, 9, 9))));
    Frames(2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_WIDTH), 40);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_HEIGHT), 30);
}

// The avatar's file is loaded separately as the reference. After the restart pixels are compared,
// not handles, because the picture is rebuilt from the store; PNG is lossless, so they must match
// exactly.
TEST_F(ProfileTest, ABuiltInAvatarIsSavedAtItsOwnSizeAndRebuiltOnTheNextRun) {
    Start();
    OpenFromMenu("Profile");
    Press(std::string(kProfilePopup) + "/Avatars/Avatar 0");
    std::string error;
    auto avatar = Png::LoadFile(Resources::Root() / "sprites/avatars/avatar0.png", error);
    ASSERT_TRUE(avatar) << error;
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_WIDTH), avatar->width);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PIC_HEIGHT), avatar->height);

    Restart();
    // The menu shows it from the store once its buttons are in; the panel rebuilds it when it opens.
    Seconds(3.5);
    ASSERT_TRUE(MenuAvatar().HasPicture());
    EXPECT_EQ(MenuAvatar().Picture()->rgba, avatar->rgba);
    OpenFromMenu("Profile");
    ASSERT_TRUE(PanelAvatar().HasPicture());
    EXPECT_EQ(PanelAvatar().Picture()->rgba, avatar->rgba);

    // Numbers outside the list do nothing.
    const std::string saved = Prefs::GetString(PrefKeys::PIC_PATH);
    // The six avatars are numbered 0 to 5, so -1 and 6 are the nearest numbers outside.
    for (int avano : {-1, 6, 1000}) Get<UploadAvatar>(kProfilePopup).setdummypic(avano);
    EXPECT_EQ(Prefs::GetString(PrefKeys::PIC_PATH), saved);
}

TEST_F(ProfileTest, WithNoPictureTheMenuAndThePanelShowTheDefaultFaceWhichIsNoneOfTheSix) {
    Start();
    OpenFromMenu("Profile");
    const auto& builtIn = Get<UploadAvatar>(kProfilePopup).dummyavatars;
    for (const char* path : {kMenuAvatar, kPanelAvatar}) {
        SCOPED_TRACE(path);
        RawImage& avatar = Get<RawImage>(path);
        ASSERT_FALSE(avatar.HasPicture());
        // An empty disc in the avatar's colour was all a new player saw of themselves.
        EXPECT_EQ(avatar.shape, ImageShape::SPRITE);
        // The sprite name carries no extension, so ".png" is added to check that the default face
        // exists on disk.
        EXPECT_TRUE(fs::is_regular_file(Resources::Root() / (avatar.sprite + ".png"))) << avatar.sprite;
        EXPECT_EQ(std::find(builtIn.begin(), builtIn.end(), avatar.sprite), builtIn.end()) << avatar.sprite;
    }
}

// Each case starts the game on a store holding a bad picture. The error must be logged, both
// avatars stay without a picture, and the name still appears, which shows that the rest of the
// profile loads.
TEST_F(ProfileTest, ASavedPictureThatCannotBeUsedIsSkippedAndTheGameStarts) {
    const std::vector<std::uint8_t> good = Encode(Solid(32, 32, 5, 6, 7));
    struct Case {
        const char* what;
        std::string picPath;
    };
    // The cases fail at successive stages: Base64, PNG signature, PNG contents, then size. The
    // 1100 x 4 picture is valid and small in area, so it is its long side that puts it over.
    const Case cases[] = {
        {"not Base64", "this is not base64!"},
        {"not a PNG", Base64::Encode(std::string_view("just some text"))},
        {"a truncated PNG", Base64::Encode(Truncated(good))},
        {"a corrupt PNG", Base64::Encode(Corrupt(good))},
        {"a PNG over the limits", Base64::Encode(Encode(Solid(1100, 4, 0, 0, 0)))},
        {"a bomb's header", Base64::Encode(ClaimingHeader(60000, 60000))},
    };
    for (const Case& c : cases) {
        // A new store for each case holds just the two keys set below, with nothing carried over
        // from the last start.
        Prefs::Install(PreferenceStore::OpenInMemory());
        Prefs::SetString(PrefKeys::PIC_PATH, c.picPath);
        Prefs::SetString(PrefKeys::MY_NAME, "Deniz");
        LogCapture log;
        Start();
        OpenFromMenu("Profile");
        EXPECT_TRUE(log.HasError("saved picture")) << c.what;
        EXPECT_FALSE(MenuAvatar().HasPicture()) << c.what;
        EXPECT_FALSE(PanelAvatar().HasPicture()) << c.what;
        EXPECT_EQ(Get<TextLabel>(std::string(kProfilePopup) + "/Name Display/Name").text, "Deniz") << c.what;
        // The refused text stays in the store as it was; loading does not erase it.
        EXPECT_EQ(Prefs::GetString(PrefKeys::PIC_PATH), c.picPath) << c.what;
    }
}

TEST_F(ProfileTest, ANameWithTurkishLettersAndAnEmojiIsKeptAsTypedAcrossARestart) {
    // Must come before Start(), so that the game writes to a file the restart can read back.
    UseFilePrefs();
    Start();
    Seconds(3.5);
    EXPECT_EQ(Get<TextLabel>("/Main Canvas/Buttons/Profile/Name").text, "Guest");
    OpenFromMenu("Profile");
    Press(std::string(kProfilePopup) + "/Name Display/Edit");
    TextEntry& entry = Get<TextEntry>(std::string(kProfilePopup) + "/Name Editor/Field");
    ASSERT_TRUE(entry.IsFocused());
    // Two leading spaces and one trailing space would expose trimming, and the multi-byte letters
    // and four-byte emoji would expose cutting or case changes by byte.
    const std::string name = "  Çağrı Işık 🦊 ";
    entry.InsertText(name);
    Press(std::string(kProfilePopup) + "/Name Editor/Save");
    EXPECT_EQ(Prefs::GetString(PrefKeys::MY_NAME), name);
    EXPECT_TRUE(At(std::string(kProfilePopup) + "/Name Display").ActiveSelf());
    EXPECT_FALSE(At(std::string(kProfilePopup) + "/Name Editor").ActiveSelf());
    // The menu label follows the save at once, without a restart.
    EXPECT_EQ(Get<TextLabel>("/Main Canvas/Buttons/Profile/Name").text, name);

    Restart();
    Seconds(3.5);
    EXPECT_EQ(Get<TextLabel>("/Main Canvas/Buttons/Profile/Name").text, name);
    OpenFromMenu("Profile");
    EXPECT_EQ(Get<TextLabel>(std::string(kProfilePopup) + "/Name Display/Name").text, name);
}

TEST_F(ProfileTest, AnEmptyNameIsSavedAndShownAsEmpty) {
    Start();
    OpenFromMenu("Profile");
    Press(std::string(kProfilePopup) + "/Name Display/Edit");
    Get<TextEntry>(std::string(kProfilePopup) + "/Name Editor/Field").SetText("");
    Press(std::string(kProfilePopup) + "/Name Editor/Save");
    // An unset key could also read back as empty, so HasKey is what tells a saved empty name from
    // none at all.
    EXPECT_TRUE(Prefs::HasKey(PrefKeys::MY_NAME));
    EXPECT_EQ(Prefs::GetString(PrefKeys::MY_NAME), "");
    EXPECT_EQ(Get<TextLabel>(std::string(kProfilePopup) + "/Name Display/Name").text, "");
}

}  // namespace
}  // namespace qd
