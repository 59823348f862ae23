/*
 * Keeps the player's picture and name: it shows what is saved and takes new choices from the
 * gallery, the built-in avatars or the text entry. A gallery pick travels from SaveTexture through
 * the picker's callback to TakePicked, where LoadPicked runs as background work and a finish step
 * shows and saves the result. A built-in avatar is read, shown and saved within the one call. Both
 * meet in ShowPicture, for the screen, and SavedPicture::Save, for the store, so a failed save
 * still leaves the new picture on view. Steps that run later hold a Ref to the component and test
 * it before use.
 */
#include "profile/UploadAvatar.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/Log.h"
#include "engine/render/PictureScale.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/BackgroundWork.h"
#include "engine/services/FilePicker.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/RawImage.h"
#include "engine/widgets/TextEntry.h"
#include "engine/widgets/TextLabel.h"
#include "profile/SavedName.h"
#include "profile/SavedPicture.h"
#include "ui/Element.h"

namespace qd {
namespace {

// Reads a JSON array of sprite paths, one slot of `out` for each entry. It stops at the first bad
// entry and puts the index before the reason, so a fault in the second path reads "[1]: ...". On
// failure `out` may be partly filled, so a caller must go by the return value.
bool ReadSpriteList(const Json& j, std::vector<std::string>& out, FieldContext& ctx, std::string& error) {
    if (!j.is_array()) {
        error = ExpectedError(j, "an array of sprite paths");
        return false;
    }
    out.assign(j.size(), {});
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!ReadSpritePath(j[i], out[i], ctx, error)) {
            error = "[" + std::to_string(i) + "]: " + error;
            return false;
        }
    }
    return true;
}

constexpr float kWaitFadeSeconds = 0.2f;

/// A picked file as the worker leaves it: the picture, or why not (for the log and for the player).
struct PickedPicture {
    // Empty when the load failed; `error` and `word` mean something only then.
    std::optional<Pixels> pixels;
    std::string error;
    WordIDs word = WordIDs::picdamaged;
};

// Called inside background work, so it touches no component and returns everything the finish step
// needs. The shared pointer lets that step hold the result without copying the pixels.
std::shared_ptr<PickedPicture> LoadPicked(const std::string& file, int maxSize) {
    auto loaded = std::make_shared<PickedPicture>();
    std::string why;
    PictureScale::Failure failure = PictureScale::Failure::NONE;
    loaded->pixels = PictureScale::LoadFile(file, maxSize, why, &failure);
    if (loaded->pixels) return loaded;
    loaded->error = "Couldn't load texture from " + file + " (" + why + ")";
    switch (failure) {
        case PictureScale::Failure::UNREADABLE:
            loaded->word = WordIDs::picunreadable;
            break;
        case PictureScale::Failure::NOT_A_PICTURE:
            loaded->word = WordIDs::picnotpicture;
            break;
        case PictureScale::Failure::TOO_LARGE:
            loaded->word = WordIDs::pictoolarge;
            break;
        // A load that failed without naming a kind still needs a word for the player, so NONE is
        // told as a damaged picture.
        case PictureScale::Failure::NONE:
        case PictureScale::Failure::DAMAGED:
            loaded->word = WordIDs::picdamaged;
            break;
    }
    return loaded;
}

}  // namespace

// Binds the names used in the data to the members. The avatar list goes through ReadSpriteList, so
// each of its entries is read as a sprite path.
void UploadAvatar::Reflect(TypeBuilder<UploadAvatar>& type) {
    type.Field("mainmenuavatar", &UploadAvatar::mainmenuavatar)
        .Field("Profilepanelavatar", &UploadAvatar::Profilepanelavatar)
        .Field("dummyavatars", &UploadAvatar::dummyavatars, ReadSpriteList)
        .Field("namedef", &UploadAvatar::namedef)
        .Field("editbtn", &UploadAvatar::editbtn)
        .Field("defaultname", &UploadAvatar::defaultname)
        .Field("editedname", &UploadAvatar::editedname)
        .Field("mainmenuname", &UploadAvatar::mainmenuname)
        .Field("message", &UploadAvatar::message)
        .Field("messageSeconds", &UploadAvatar::messageSeconds)
        .Field("waitPanel", &UploadAvatar::waitPanel)
        .Method("SelectPic", &UploadAvatar::SelectPic)
        .Method("SaveTexture", &UploadAvatar::SaveTexture)
        .Method("setdummypic", &UploadAvatar::setdummypic)
        .Method("editmyname", &UploadAvatar::editmyname)
        .Method("savemyname", &UploadAvatar::savemyname);
}

void UploadAvatar::OnActivate() {
    std::string error;
    std::size_t bytes = 0;
    auto picture = SavedPicture::Load(error, &bytes);
    if (picture) {
        LogInfo("Unique Byte " + std::to_string(bytes) + " of the saved picture");
        ShowPicture(picture);
    } else if (!error.empty()) {
        // Skipped: the pictures keep what they had; the name below still shows.
        LogError("OnActivate", error);
    }
    // Back to the value the field starts with, so a panel shown again refreshes its name as a new
    // one does, whatever version its last showing ended on.
    nameVersion = ~std::uint64_t{0};
    if (defaultname) SavedName::Refresh(*defaultname, nameVersion);
}

void UploadAvatar::OnFrame() {
    if (defaultname) SavedName::Refresh(*defaultname, nameVersion);
}

void UploadAvatar::SelectPic() { SaveTexture(SavedPicture::kGallerySide); }

void UploadAvatar::SaveTexture(int maxSize) {
    Ref<UploadAvatar> self = this;
    // Never keep a picture the start-up check would refuse: a larger maximum is held to its limit.
    const int side = std::clamp(maxSize, 1, SavedPicture::kMaxStoredSide);
    // A request for 2048 becomes 1024 and is logged, while 256 passes unchanged and unlogged.
    if (side != maxSize) {
        LogError("SaveTexture", "a maximum size of " + std::to_string(maxSize) + " pixels is held to " +
                                    std::to_string(side) + ", the most a saved picture may have");
    }
    FilePicker::Get().Pick({"Select a picture", "image/png,image/jpeg"}, [self, side](const PickResult& result) {
        // Backing out of the chooser is a choice, not a failure: nothing is logged, shown or
        // changed.
        if (result.kind == PickResult::Kind::CANCELLED) return;
        if (result.kind == PickResult::Kind::UNAVAILABLE) {
            Log::Error("UploadAvatar::SaveTexture: " + result.reason);
            if (self) self->ShowMessage(Localization::Text(static_cast<int>(WordIDs::nogallery)));
            return;
        }
        // The panel may be destroyed while the chooser is open, so the reference is tested only
        // now. With the panel there, TakePicked does the work with spinner and messages; without
        // it, the same load and save run with nothing on screen.
        if (self) {
            self->TakePicked(result.file.string(), side);
            return;
        }
        // The editor is gone; the pick still counts.
        BackgroundWork::Run([file = result.file, side]() -> BackgroundWork::Finish {
            auto loaded = LoadPicked(file.string(), side);
            return [loaded] {
                std::string error;
                if (!loaded->pixels) {
                    Log::Error("UploadAvatar::SaveTexture: " + loaded->error);
                } else if (!SavedPicture::Save(*loaded->pixels, error)) {
                    Log::Error("UploadAvatar::SaveTexture: " + error);
                }
            };
        });
    });
}

void UploadAvatar::TakePicked(const std::string& file, int maxSize) {
    if (waitPanel) waitPanel->Show(kWaitFadeSeconds, Ease::LINEAR);
    Ref<UploadAvatar> self = this;
    // Held apart from `self`, so the finish step can hide the spinner even when the editor itself
    // is gone.
    Ref<Element> wait = waitPanel;
    BackgroundWork::Run([file, maxSize, self, wait]() -> BackgroundWork::Finish {
        auto loaded = LoadPicked(file, maxSize);
        return [loaded, self, wait] {
            // Comes before the result is looked at, so that success and failure both take the
            // spinner away.
            if (wait) wait->Hide(kWaitFadeSeconds);
            std::string error;
            if (!loaded->pixels) {
                // The pictures on screen and the saved one stay as they were.
                Log::Error("UploadAvatar::SaveTexture: " + loaded->error);
                if (self) self->ShowMessage(Localization::Text(static_cast<int>(loaded->word)));
                return;
            }
            // Moves the pixels out of `loaded`, which must not be read for them afterwards. Being
            // shared and const, one buffer can serve both images and the save below.
            auto shared = std::make_shared<const Pixels>(std::move(*loaded->pixels));
            if (self) self->ShowPicture(shared);
            if (!SavedPicture::Save(*shared, error)) Log::Error("UploadAvatar::SaveTexture: " + error);
        };
    });
}

void UploadAvatar::setdummypic(int avano) {
    // With four avatars, 0 to 3 are taken; 4 or -1 is ignored without a log line. The sign is
    // tested before the cast to an unsigned type.
    if (avano < 0 || static_cast<std::size_t>(avano) >= dummyavatars.size()) return;
    const std::string& sprite = dummyavatars[static_cast<std::size_t>(avano)];
    std::string error;
    // Sprite paths are listed without their extension. The file is read at its own size with no
    // shrinking, so an avatar has to keep within SavedPicture::kMaxStoredSide to load again later.
    auto pixels = Png::LoadFile(Resources::Root() / (sprite + ".png"), error);
    if (!pixels) {
        LogError("setdummypic", "avatar " + std::to_string(avano) + " cannot be read: " + error);
        return;
    }
    auto shared = std::make_shared<const Pixels>(std::move(*pixels));
    ShowPicture(shared);
    if (!SavedPicture::Save(*shared, error)) LogError("setdummypic", error);
}

// Swaps the name display for the editor, and turns the editor group on before the entry inside it
// is given the focus. With no saved name the entry keeps the text it has.
void UploadAvatar::editmyname() {
    if (namedef) namedef->SetActive(false);
    if (editbtn) editbtn->SetActive(true);
    if (TextEntry* entry = editedname.Get()) {
        // The editor starts from the saved name, so a small fix is a small edit.
        if (const auto name = Informations::PlayerName()) entry->SetText(*name);
        entry->Focus();
    }
}

// Stores the typed name, writes it to both labels and swaps the editor back for the display.
// Without an entry it returns before anything changes, so the saved name and the visible group
// stay as they are.
void UploadAvatar::savemyname() {
    TextEntry* entry = editedname.Get();
    if (!entry) {
        LogError("savemyname", "no name entry (editedname)");
        return;
    }
    const std::string name = entry->text;
    Prefs::SetString(PrefKeys::MY_NAME, name);
    if (defaultname) defaultname->text = name;
    if (mainmenuname) mainmenuname->text = name;
    entry->Blur();
    if (namedef) namedef->SetActive(true);
    if (editbtn) editbtn->SetActive(false);
}

// Changes only the screen; saving is the caller's step. Either image may be missing without
// affecting the other.
void UploadAvatar::ShowPicture(const std::shared_ptr<const Pixels>& pixels) {
    if (mainmenuavatar) mainmenuavatar->SetPicture(pixels);
    if (Profilepanelavatar) Profilepanelavatar->SetPicture(pixels);
}

void UploadAvatar::ShowMessage(const std::string& text) {
    TextLabel* label = message.Get();
    if (!label) return;
    label->text = text;
    label->Owner().SetActive(true);
    // The label is looked up again when the time is up, since it may have gone since the message
    // was shown.
    After(messageSeconds, [this] {
        if (TextLabel* shown = message.Get()) shown->Owner().SetActive(false);
    });
}

}  // namespace qd
