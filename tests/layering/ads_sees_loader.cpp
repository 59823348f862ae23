// Must not compile: the adverts are built before the loader and type list that name them.
#include "engine/loader/SceneLoader.h"
