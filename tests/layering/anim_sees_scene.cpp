// Must not compile: tweens and eases sit below the scene files that name them.
#include "engine/scene/TypeRegistry.h"
