// Must not compile: a widget is data the renderer draws; it holds a picture as core/Pixels.h.
#include "engine/render/SdlRenderer.h"
