#include "Assets/Scripts/GameClasses.h"

#include "engine/assets/ClassRegistry.h"

void registerGameClasses(eng::ClassRegistry& registry) { (void)registry; }
