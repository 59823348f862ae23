#include "profile/UploadAvatar.h"

#include <nlohmann/json.hpp>

#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/Log.h"
#include "engine/render/PictureScale.h"
#include "engine/scene/Resources.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/FilePicker.h"
#include "engine/services/Localization.h"
#include "engine/services/PreferenceStore.h"
#include "engine/widgets/RawImage.h"
#include "engine/widgets/TextEntry.h"
#include "engine/widgets/TextLabel.h"
#include "profile/SavedName.h"
#include "profile/SavedPicture.h"

namespace qd {
namespace {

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

}  // namespace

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
    nameVersion = ~std::uint64_t{0};
    if (defaultname) SavedName::Refresh(*defaultname, nameVersion);
}

void UploadAvatar::OnFrame() {
    if (defaultname) SavedName::Refresh(*defaultname, nameVersion);
}

void UploadAvatar::SelectPic() { SaveTexture(SavedPicture::kGallerySide); }

void UploadAvatar::SaveTexture(int maxSize) {
    Ref<UploadAvatar> self = this;
    FilePicker::Get().Pick({"Select a PNG image", "image/png"}, [self, maxSize](const PickResult& result) {
        if (result.kind == PickResult::Kind::CANCELLED) return;
        if (result.kind == PickResult::Kind::UNAVAILABLE) {
            Log::Error("UploadAvatar::SaveTexture: " + result.reason);
            if (self) self->ShowMessage(Localization::Text(static_cast<int>(WordIDs::nogallery)));
            return;
        }
        if (self) {
            self->TakePicked(result.file.string(), maxSize);
            return;
        }
        // The editor is gone; the pick still counts.
        std::string error;
        auto pixels = PictureScale::LoadFile(result.file, maxSize, error);
        if (!pixels) {
            Log::Error("UploadAvatar::SaveTexture: Couldn't load texture from " + result.file.string() + " (" + error +
                       ")");
            return;
        }
        if (!SavedPicture::Save(*pixels, error)) Log::Error("UploadAvatar::SaveTexture: " + error);
    });
}

void UploadAvatar::TakePicked(const std::string& file, int maxSize) {
    std::string error;
    auto pixels = PictureScale::LoadFile(file, maxSize, error);
    if (!pixels) {
        // The pictures on screen and the saved one stay as they were.
        LogError("SaveTexture", "Couldn't load texture from " + file + " (" + error + ")");
        return;
    }
    auto shared = std::make_shared<const Pixels>(std::move(*pixels));
    ShowPicture(shared);
    if (!SavedPicture::Save(*shared, error)) LogError("SaveTexture", error);
}

void UploadAvatar::setdummypic(int avano) {
    if (avano < 0 || static_cast<std::size_t>(avano) >= dummyavatars.size()) return;
    const std::string& sprite = dummyavatars[static_cast<std::size_t>(avano)];
    std::string error;
    auto pixels = Png::LoadFile(Resources::Root() / (sprite + ".png"), error);
    if (!pixels) {
        LogError("setdummypic", "avatar " + std::to_string(avano) + " cannot be read: " + error);
        return;
    }
    auto shared = std::make_shared<const Pixels>(std::move(*pixels));
    ShowPicture(shared);
    if (!SavedPicture::Save(*shared, error)) LogError("setdummypic", error);
}

void UploadAvatar::editmyname() {
    if (namedef) namedef->SetActive(false);
    if (editbtn) editbtn->SetActive(true);
    if (TextEntry* entry = editedname.Get()) {
        // The editor starts from the saved name, so a small fix is a small edit.
        if (const auto name = Informations::PlayerName()) entry->SetText(*name);
        entry->Focus();
    }
}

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

void UploadAvatar::ShowPicture(const std::shared_ptr<const Pixels>& pixels) {
    if (mainmenuavatar) mainmenuavatar->SetPicture(pixels);
    if (Profilepanelavatar) Profilepanelavatar->SetPicture(pixels);
}

void UploadAvatar::ShowMessage(const std::string& text) {
    TextLabel* label = message.Get();
    if (!label) return;
    label->text = text;
    label->Owner().SetActive(true);
    After(messageSeconds, [this] {
        if (TextLabel* shown = message.Get()) shown->Owner().SetActive(false);
    });
}

}  // namespace qd
