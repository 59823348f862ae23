// Must not compile: the engine knows nothing of the game's folders.
#include "content/Informations.h"
