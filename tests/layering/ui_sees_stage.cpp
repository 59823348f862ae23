// Must not compile: ui sits below the stage screen.
#include "stage/GameCanvasController.h"
