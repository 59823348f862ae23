// Must not compile: services (preferences, sound, the page) know nothing of widgets.
#include "engine/widgets/Button.h"
