#pragma once
// Picking a file from the device: the desktop's file chooser in a window, a scripted picker in
// tests and the automation driver.
//
// Pick returns at once; its callback runs exactly once, later, on the main thread, from the
// frame loop's pump (FilePicker::PumpInstalled, called every frame by the app): with the chosen
// file, with nothing when the player cancelled, or with nothing and a short reason when no file
// chooser can be shown at all. It never runs inside Pick.
//
// NOTE: lifetime rule: a callback may arrive after its asker is gone (the player left the screen,
// the scene was rebuilt); it must hold a handle (Ref), not a raw pointer, to what it touches.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qd {

struct PickRequest {
    std::string title;     ///< shown on the chooser, e.g. "Select a PNG image"
    std::string mimeType;  ///< what may be chosen, e.g. "image/png"
};

struct PickResult {
    enum class Kind { PICKED, CANCELLED, UNAVAILABLE };
    Kind kind = Kind::CANCELLED;
    std::filesystem::path file;  ///< PICKED only
    std::string reason;          ///< UNAVAILABLE: why no chooser could be shown, for the player
};

class FilePicker {
public:
    using Done = std::function<void(const PickResult&)>;

    virtual ~FilePicker() = default;

    /// Starts a pick. Only one pick is open at a time: a second one while the first is open is
    /// answered CANCELLED (logged) and the first goes on.
    virtual void Pick(const PickRequest& request, Done done) = 0;
    /// Advances an open pick and delivers its answer when it has one.
    virtual void Pump() = 0;
    /// True while a pick waits for its answer.
    virtual bool Busy() const = 0;

    /// The picker in use: a scripted one until another is installed.
    static FilePicker& Get();
    /// Installs `picker` (null: a fresh scripted one). An open pick of the old one is dropped.
    static void Install(std::unique_ptr<FilePicker> picker);
    static void PumpInstalled();
};

/// Answers picks from a script: each queued answer serves one pick, in order. A pick with no
/// answer queued waits (Busy) until one is queued. Answers are delivered at the next Pump.
class ScriptedPicker final : public FilePicker {
public:
    void Pick(const PickRequest& request, Done done) override;
    void Pump() override;
    bool Busy() const override { return static_cast<bool>(pending); }

    /// The next (or the open) pick chooses `file`.
    void AnswerWith(std::filesystem::path file);
    /// The next (or the open) pick is cancelled.
    void AnswerCancel();
    /// The next (or the open) pick finds no chooser, with `reason`.
    void AnswerUnavailable(std::string reason);

    /// Every request made so far, oldest first.
    const std::vector<PickRequest>& Requests() const { return requests; }
    /// The installed picker when it is a scripted one, else null.
    static ScriptedPicker* Installed();

private:
    Done pending;
    std::deque<PickResult> answers;
    std::vector<Done> refused;  // second picks, answered CANCELLED at the next Pump
    std::vector<PickRequest> requests;
};

}  // namespace qd
