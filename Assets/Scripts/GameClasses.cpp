#include "Assets/Scripts/GameClasses.h"

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/ToastMessage.h"
#include "engine/assets/ClassRegistry.h"

void registerGameClasses(eng::ClassRegistry& registry) {
    GameManager::registerClass(registry);
    InfoManager::registerClass(registry);
    ToastMessage::registerClass(registry);
}
