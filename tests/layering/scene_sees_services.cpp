// Must not compile: the registry, codecs and resources come before any service that uses them.
#include "engine/services/Localization.h"
