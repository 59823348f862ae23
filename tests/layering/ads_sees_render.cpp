// Must not compile: the advert simulation builds on widgets alone; it neither draws nor routes input.
#include "engine/render/SdlRenderer.h"
