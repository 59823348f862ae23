#pragma once
// The engine's own component types under the names scene files and the automation driver use.
// It names every widget, input and advert type, so it sits in the top room with the loader.

namespace qd {

/// Registers the engine's own widget types (LayoutRect, OpacityGroup, Image, Text, Button, ...).
void RegisterEngineTypes();

}  // namespace qd
