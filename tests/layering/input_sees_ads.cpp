// Must not compile: input routing knows no advert; the two rooms are side by side.
#include "engine/ads/AdOverlay.h"
