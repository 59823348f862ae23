// The engine's widgets as scene files and the automation driver name them. Fields go under their
// member names, enumerations by their value names.

#include "engine/loader/EngineTypes.h"

#include "engine/ads/AdOverlay.h"
#include "engine/ads/SimulatedPlacementNetwork.h"
#include "engine/ads/SimulatedUnitNetwork.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/Animator.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/CachedLayer.h"
#include "engine/widgets/CountdownRing.h"
#include "engine/widgets/FocusHint.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/ListLayout.h"
#include "engine/widgets/LocalizedLabel.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/PointerClickTrigger.h"
#include "engine/widgets/PrizeWheel.h"
#include "engine/widgets/RawImage.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TextEntry.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

// The strings are the names scene files use, apart from the C++ members: renaming a member needs
// just its pointer changed here, while changing a string breaks the files that use it. Field opens
// data, Enum a value chosen by name, Method a call. A new member stays unknown under its name
// until it gets a line here.
void RegisterEngineTypes() {
    // Position and size are plain fields; Stretch is the one call offered.
    TypeRegistry::Register<LayoutRect>([](TypeBuilder<LayoutRect>& t) {
        t.Field("anchorMin", &LayoutRect::anchorMin)
            .Field("anchorMax", &LayoutRect::anchorMax)
            .Field("anchoredPosition", &LayoutRect::anchoredPosition)
            .Field("sizeDelta", &LayoutRect::sizeDelta)
            .Field("pivot", &LayoutRect::pivot)
            .Field("scale", &LayoutRect::scale)
            .Field("rotation", &LayoutRect::rotation)
            .Method("Stretch", &LayoutRect::Stretch);
    });
    // These act on everything below the object. ScreenMirror multiplies alpha down the tree, and
    // one group with blocksInput off lets presses through its whole branch.
    TypeRegistry::Register<OpacityGroup>([](TypeBuilder<OpacityGroup>& t) {
        t.Field("alpha", &OpacityGroup::alpha)
            .Field("interactable", &OpacityGroup::interactable)
            .Field("blocksInput", &OpacityGroup::blocksInput);
    });
    TypeRegistry::Register<CachedLayer>([](TypeBuilder<CachedLayer>& t) {
        t.Field("round", &CachedLayer::round).Field("whileFading", &CachedLayer::whileFading);
    });
    // Shapes are matched by name, so ImageShape may be reordered freely, but a new shape needs its
    // own row. sprite is read through ReadSpritePath instead of the default reader. raycastTarget
    // and the insets also decide whether ScreenMirror takes a full-canvas image as the start of
    // the front screen: the target must be on and the insets unset.
    TypeRegistry::Register<Image>([](TypeBuilder<Image>& t) {
        t.Field("color", &Image::color)
            .Enum("shape", &Image::shape,
                  {{"RECT", ImageShape::RECT},
                   {"ROUNDED_RECT", ImageShape::ROUNDED_RECT},
                   {"CIRCLE", ImageShape::CIRCLE},
                   {"RING", ImageShape::RING},
                   {"RADIAL_FILL", ImageShape::RADIAL_FILL},
                   {"SPRITE", ImageShape::SPRITE}})
            .Field("sprite", &Image::sprite, ReadSpritePath)
            .Field("cornerRadius", &Image::cornerRadius)
            .Field("ringThickness", &Image::ringThickness)
            .Field("fillAmount", &Image::fillAmount)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("preserveAspect", &Image::preserveAspect)
            .Field("raycastTarget", &Image::raycastTarget)
            .Field("edgeWidth", &Image::edgeWidth)
            .Field("edgeColor", &Image::edgeColor)
            .Field("insetMin", &Image::insetMin)
            .Field("insetMax", &Image::insetMax);
    });
    // Base ties it to Image, so just what RawImage adds is listed. A field added to Image belongs
    // in Image's block, not here.
    TypeRegistry::Register<RawImage>([](TypeBuilder<RawImage>& t) {
        t.Base<Image>();
        t.Field("circular", &RawImage::circular);
    });
    // Submit and Cancel are calls, onSubmit and onCancel are fields; the names are close, and a
    // scene file must use the right one. Focus matters to input as well, since InputRouter sends
    // typed and composed text to the focused entry.
    TypeRegistry::Register<TextEntry>([](TypeBuilder<TextEntry>& t) {
        t.Field("label", &TextEntry::label)
            .Field("maxLength", &TextEntry::maxLength)
            .Field("text", &TextEntry::text)
            .Field("onSubmit", &TextEntry::onSubmit)
            .Field("onCancel", &TextEntry::onCancel)
            .Method("Focus", &TextEntry::Focus)
            .Method("Blur", &TextEntry::Blur)
            .Method("Submit", &TextEntry::Submit)
            .Method("Cancel", &TextEntry::Cancel);
    });
    // The middle value is spelled differently on the two axes: hAlign takes "CENTER", vAlign takes
    // "MIDDLE", and neither list has the other's word. text is stored with its rich-text tags,
    // which ScreenMirror strips for reading. A color alpha of 0.05 or less keeps the label out of
    // the mirror.
    TypeRegistry::Register<TextLabel>([](TypeBuilder<TextLabel>& t) {
        t.Field("text", &TextLabel::text)
            .Field("fontSize", &TextLabel::fontSize)
            .Field("bold", &TextLabel::bold)
            .Field("color", &TextLabel::color)
            .Enum("hAlign", &TextLabel::hAlign,
                  {{"LEFT", HAlign::LEFT}, {"CENTER", HAlign::CENTER}, {"RIGHT", HAlign::RIGHT}})
            .Enum("vAlign", &TextLabel::vAlign,
                  {{"TOP", VAlign::TOP}, {"MIDDLE", VAlign::MIDDLE}, {"BOTTOM", VAlign::BOTTOM}})
            .Field("wrap", &TextLabel::wrap)
            .Field("shrinkToFit", &TextLabel::shrinkToFit)
            .Field("minSize", &TextLabel::minSize)
            .Field("maxSize", &TextLabel::maxSize)
            .Field("padding", &TextLabel::padding)
            .Field("insetMin", &TextLabel::insetMin)
            .Field("insetMax", &TextLabel::insetMax)
            .Field("richText", &TextLabel::richText)
            .Field("gradient", &TextLabel::gradient)
            .Field("topLeft", &TextLabel::topLeft)
            .Field("topRight", &TextLabel::topRight)
            .Field("bottomLeft", &TextLabel::bottomLeft)
            .Field("bottomRight", &TextLabel::bottomRight)
            .Field("reveal", &TextLabel::reveal)
            .Field("ellipsis", &TextLabel::ellipsis);
    });
    // Clicks reach a button through input or the driver's "click", never through a binding.
    TypeRegistry::Register<Button>([](TypeBuilder<Button>& t) {
        // With interactable off a click is refused as "not interactable", yet ScreenMirror still
        // lists the button, marked as not enabled. onClick is registered as a field, so a scene
        // can fill it but gets no call to fire it.
        t.Field("interactable", &Button::interactable)
            .Field("targetImage", &Button::targetImage)
            .Field("normalTint", &Button::normalTint)
            .Field("pressedTint", &Button::pressedTint)
            .Field("disabledTint", &Button::disabledTint)
            .Field("onClick", &Button::onClick);
    });
    // Has no interactable field, unlike Button. ScreenMirror looks for Button components, so a
    // trigger alone is not listed there as something to press.
    TypeRegistry::Register<PointerClickTrigger>(
        [](TypeBuilder<PointerClickTrigger>& t) { t.Field("onClick", &PointerClickTrigger::onClick); });
    // The scroll position is not a field: it is moved through the two methods. Moving it also
    // changes what ScreenMirror reports, because items whose centre leaves the view are dropped.
    TypeRegistry::Register<ScrollView>([](TypeBuilder<ScrollView>& t) {
        t.Field("content", &ScrollView::content)
            .Field("wheelStep", &ScrollView::wheelStep)
            .Method("SetNormalizedPosition", &ScrollView::SetNormalizedPosition)
            .Method("ScrollBy", &ScrollView::ScrollBy);
    });
    // SetTrigger takes a clip name, which no binding can carry.
    TypeRegistry::Register<Animator>([](TypeBuilder<Animator>& t) { t.Field("clips", &Animator::clips); });
    // Play and Stop are the calls a binding can make; the rest is data set on the component.
    TypeRegistry::Register<AudioPlayer>([](TypeBuilder<AudioPlayer>& t) {
        t.Field("clip", &AudioPlayer::clip)
            .Field("loop", &AudioPlayer::loop)
            .Field("mute", &AudioPlayer::mute)
            .Field("volume", &AudioPlayer::volume)
            .Field("playOnActivate", &AudioPlayer::playOnActivate)
            .Field("music", &AudioPlayer::music)
            .Method("Play", &AudioPlayer::Play)
            .Method("Stop", &AudioPlayer::Stop);
    });
    // Carries the id of a word, not the text itself.
    TypeRegistry::Register<LocalizedLabel>(
        [](TypeBuilder<LocalizedLabel>& t) { t.Field("wordId", &LocalizedLabel::wordId); });
    // Registered without a builder, so the type is known but offers no fields or methods by name.
    // Giving it one means passing a callback as the types above do.
    TypeRegistry::Register<ListLayout>();
    // skip takes a button out of the mirror along with the texts inside it. A labelWord other than
    // 0 replaces those texts as the button's label; 0 means none is set.
    TypeRegistry::Register<FocusHint>([](TypeBuilder<FocusHint>& t) {
        t.Field("order", &FocusHint::order).Field("skip", &FocusHint::skip).Field("labelWord", &FocusHint::labelWord);
    });
    // From here on the types are registered bare, with nothing to set or call by name.
    TypeRegistry::Register<CountdownRing>();
    TypeRegistry::Register<AdOverlay>();
    TypeRegistry::Register<PrizeWheel>();
    // No Base links the two simulated networks to these two, in contrast to RawImage and Image
    // above.
    TypeRegistry::Register<UnitAdNetwork>();
    TypeRegistry::Register<PlacementAdNetwork>();
    TypeRegistry::Register<SimulatedUnitNetwork>();
    TypeRegistry::Register<SimulatedPlacementNetwork>();
}

}  // namespace qd
