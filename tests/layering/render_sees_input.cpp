// Must not compile: drawing does not route input.
#include "engine/input/InputRouter.h"
