#include "stage/OXButtonAreaPanelController.h"

// The true/false area adds nothing to the choice area; it is its own type so templates and the
// quiz panel can tell the two areas apart.
