#pragma once
// Picking a file in a browser: the page's own file input (<input type=file>). The chosen file is
// copied into the program's file system, so the normal path reads it like any other file; the
// copy is removed when the next pick starts.

#include "engine/services/FilePicker.h"

namespace qd {

class WebFilePicker final : public FilePicker {
public:
    void Pick(const PickRequest& request, Done done) override;
    void Pump() override;
    bool Busy() const override { return static_cast<bool>(pending); }

private:
    Done pending;
    std::vector<Done> refused;  // second picks, answered CANCELLED at the next Pump
};

}  // namespace qd
