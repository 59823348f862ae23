#include "profile/SavedPicture.h"

#include "content/Constants.h"
#include "engine/services/Base64.h"
#include "engine/services/Prefs.h"

namespace qd {

std::shared_ptr<const Pixels> SavedPicture::Load(std::string& error, std::size_t* pngBytes) {
    error.clear();
    if (!Prefs::HasKey(PrefKeys::PIC_PATH)) return nullptr;
    std::string text = Prefs::GetString(PrefKeys::PIC_PATH);
    if (text.empty()) return nullptr;
    if (text.size() > kMaxStoredText) {
        error = "the saved picture is " + std::to_string(text.size()) + " characters long, more than " +
                std::to_string(kMaxStoredText);
        return nullptr;
    }
    std::string why;
    auto bytes = Base64::Decode(text, why);
    if (!bytes) {
        error = "the saved picture is not Base64: " + why;
        return nullptr;
    }
    if (pngBytes) *pngBytes = bytes->size();
    // "PicWidth" and "PicHeight" only say what to expect: the PNG itself sets the size.
    PngLimits limits;
    limits.maxSide = kMaxStoredSide;
    limits.maxPixels = static_cast<long long>(kMaxStoredSide) * kMaxStoredSide;
    auto pixels = Png::Decode(*bytes, limits, why);
    if (!pixels) {
        error = "the saved picture is not a usable PNG: " + why;
        return nullptr;
    }
    return std::make_shared<const Pixels>(std::move(*pixels));
}

bool SavedPicture::Save(const Pixels& pixels, std::string& error) {
    // Our pictures are plain pixels the program can read, so the copy that goes to the encoder is
    // the picture itself: no round trip through a render target is needed.
    auto png = Png::Encode(pixels, error);
    if (!png) return false;
    if (!Prefs::SetString(PrefKeys::PIC_PATH, Base64::Encode(*png))) {
        error = "the picture could not be saved";
        return false;
    }
    Prefs::SetInt(PrefKeys::PIC_HEIGHT, pixels.height);
    Prefs::SetInt(PrefKeys::PIC_WIDTH, pixels.width);
    return true;
}

}  // namespace qd
