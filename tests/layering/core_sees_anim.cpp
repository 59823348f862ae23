// Must not compile: core is the engine's bottom room and sees no other; the world steps its tweens
// through engine/core/FrameStepper.h.
#include "engine/anim/Tween.h"
