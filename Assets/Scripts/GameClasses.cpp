#include "Assets/Scripts/GameClasses.h"

#include "Assets/Scripts/Ad_Manager_Script.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/ToastMessage.h"
#include "Assets/Scripts/fetchingData.h"
#include "Assets/Scripts/prepareManager.h"
#include "engine/assets/ClassRegistry.h"

void registerGameClasses(eng::ClassRegistry& registry) {
    GameManager::registerClass(registry);
    Ad_Manager_Script::registerClass(registry);
    InfoManager::registerClass(registry);
    ToastMessage::registerClass(registry);
    prepareManager::registerClass(registry);
    fetchingData::registerClass(registry);
}
