// Must not compile: the stage screen is handed its way back to the menu and never names the screens above it.
#include "screens/CanvasManager.h"
