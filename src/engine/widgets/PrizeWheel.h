#pragma once
// A wheel of authored pieces under a fixed pointer at its top. Spin picks the winning piece by
// weight from the seeded random source at once, then turns the wheel clockwise several full turns
// with an ease-out over `duration` and stops inside the winner's slice (never within a tenth of a
// slice of its borders). A tick plays as each border passes the pointer.
//
// Handler slots: the start handler runs when a spin starts; the end handler receives the winning
// piece once, when the turning ends. Both slots are emptied at the end (before the end handler
// runs, so a handler may set new ones), so a handler serves one spin. A Spin during a spin is
// ignored.
//
// Slices are equal; a piece's weight sets its chance, not its size. The wheel builds its slices
// (with the piece's colour, caption and icon) under a "Disc" child of its own object when created.
//
// Authored fields, checked when the scene loads (a bad value fails the load and names the field):
// at least one piece, weights not negative and not all 0, duration not negative, turns 1..100.
//
// The wheel turns on scaled time: it waits while game time stands still.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/widgets/LayoutRect.h"

namespace qd {

struct WheelPiece {
    std::string icon;  ///< a sprite path, or empty
    std::string label;
    int amount = 0;
    float weight = 1.0f;
    /// What the slice shows; the label and amount when empty.
    std::string caption;
    /// A word of the current language that the slice shows instead of `caption` (-1: none). A
    /// turned word still reads as a word, where a turned mark may read as another.
    int wordId = -1;
    Color color = Color::FromRGBA8(242, 242, 242, 255);
    Color textColor = Color::FromRGBA8(44, 55, 89, 255);
};

class PrizeWheel : public Component {
    QD_COMPONENT(PrizeWheel)
public:
    using SpinStartHandler = std::function<void()>;
    using SpinEndHandler = std::function<void(const WheelPiece& piece)>;

    std::vector<WheelPiece> pieces;
    float duration = 4.0f;
    int turns = 5;
    AudioClip tickSound;

    SpinStartHandler onSpinStart;
    SpinEndHandler onSpinEnd;

    /// Starts a spin; false (and nothing changes) while one is running or without pieces.
    bool Spin();
    void SpinNow() { Spin(); }
    bool IsSpinning() const { return spinning; }
    /// The piece the running or last spin chose; -1 before any.
    int WinnerIndex() const { return winner; }
    /// The piece under the pointer now.
    int PieceAtPointer() const;
    /// The chance of piece `index` in percent (0 for an index out of range).
    float ChancePercent(int index) const;
    /// The index a draw `r` in [0, 1) picks by weight.
    int PickByWeight(float r) const;
    /// Degrees the disc has turned clockwise, in all.
    float Turned() const { return turned; }
    /// Sets the turn (degrees clockwise); borders passed tick.
    void SetTurn(float degrees);
    float SliceDegrees() const;

    static void Reflect(TypeBuilder<PrizeWheel>& type);

protected:
    void OnCreate() override;

private:
    void Build();
    void End();
    long long BorderIndex(float degrees) const;

    Ref<LayoutRect> disc;
    bool spinning = false;
    int winner = -1;
    float turned = 0.0f;
};

}  // namespace qd
