#pragma once
// The profile editor on the profile panel: the player's picture (picked from the gallery or one of
// the built-in avatars) and name. Pictures are kept as Base64 PNG in the preference store
// (profile/SavedPicture.h) and rebuilt from it each time the panel becomes active.
//
// A gallery pick is asynchronous: SaveTexture returns at once and the picker calls back later,
// also when the panel has been closed meanwhile. The picked PNG or JPEG (a phone photo of any
// size) is then decoded off the frame loop (engine/services/BackgroundWork.h), shrunk as it is
// read, while `waitPanel` shows its spinner; the picture is shown and saved when it is ready. A
// file that cannot be used leaves both pictures and the saved one as they were; `message` says
// why on screen for a few seconds, as it says so when no chooser can be shown.
//
// The name is stored exactly as typed (no trimming, no limit beyond the entry's own maximum), and
// shown by labels that cut a long one with an ellipsis.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Png.h"

namespace qd {

class Element;
class RawImage;
class TextEntry;
class TextLabel;

class UploadAvatar : public Component {
    QD_COMPONENT(UploadAvatar)
public:
    Ref<RawImage> mainmenuavatar;
    Ref<RawImage> Profilepanelavatar;
    /// The built-in avatars, sprite paths, numbered from 0.
    std::vector<std::string> dummyavatars;
    /// The name display group (the shown name and its edit control).
    Ref<GameObject> namedef;
    /// The name editor group (the text entry and its save control).
    Ref<GameObject> editbtn;
    /// Shows the saved name.
    Ref<TextLabel> defaultname;
    /// Where the name is typed.
    Ref<TextEntry> editedname;
    /// The name on the main menu's profile button, updated on save (optional).
    Ref<TextLabel> mainmenuname;
    /// A short on-screen note when no file chooser is available (optional).
    Ref<TextLabel> message;
    float messageSeconds = 3.0f;
    /// Shown while a picked picture is being decoded (optional).
    Ref<Element> waitPanel;

    void SelectPic();
    void SaveTexture(int maxSize);
    void setdummypic(int avano);
    void editmyname();
    void savemyname();

    static void Reflect(TypeBuilder<UploadAvatar>& type);

protected:
    void OnActivate() override;
    void OnFrame() override;

private:
    void ShowPicture(const std::shared_ptr<const Pixels>& pixels);
    void ShowMessage(const std::string& text);
    /// Handles a picked file: decodes it within `maxSize` off the frame loop, then shows and saves it.
    void TakePicked(const std::string& file, int maxSize);

    std::uint64_t nameVersion = ~std::uint64_t{0};
};

}  // namespace qd
