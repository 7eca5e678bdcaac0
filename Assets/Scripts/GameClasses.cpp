#include "Assets/Scripts/GameClasses.h"

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "engine/assets/ClassRegistry.h"

void registerGameClasses(eng::ClassRegistry& registry) {
    GameManager::registerClass(registry);
    InfoManager::registerClass(registry);
    SoundManager::registerClass(registry);
}
