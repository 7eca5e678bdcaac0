/*
 * Hooks the game's classes and keys up to the engine. One function passes a single registry to the
 * components' own registerClass functions, and the other hands the user interface the pause
 * operation and the lane tag from the header. Neither keeps any state.
 */
#include "Assets/Scripts/GameClasses.h"

#include "Assets/Scripts/Ad_Manager_Script.h"
#include "Assets/Scripts/ArtificialIntelligence.h"
#include "Assets/Scripts/BullController.h"
#include "Assets/Scripts/Difficulty.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/Profile_Picture_Avatar.h"
#include "Assets/Scripts/RematchOffer.h"
#include "Assets/Scripts/SigninSampleScript.h"
#include "Assets/Scripts/SoundManager.h"
#include "Assets/Scripts/ToastMessage.h"
#include "Assets/Scripts/cloudss.h"
#include "Assets/Scripts/fetchingData.h"
#include "Assets/Scripts/prepareManager.h"
#include "Assets/Scripts/selfSpawner.h"
#include "Assets/Scripts/spaceChecker.h"
#include "engine/assets/ClassRegistry.h"
#include "engine/ui/UiSystem.h"

// Each class describes its own fields and operations; a new component needs its include above and
// a call here.
void registerGameClasses(eng::ClassRegistry& registry) {
    GameManager::registerClass(registry);
    Ad_Manager_Script::registerClass(registry);
    InfoManager::registerClass(registry);
    BullController::registerClass(registry);
    spaceChecker::registerClass(registry);
    cloudss::registerClass(registry);
    SoundManager::registerClass(registry);
    selfSpawner::registerClass(registry);
    ArtificialIntelligence::registerClass(registry);
    Difficulty::registerClass(registry);
    Profile_Picture_Avatar::registerClass(registry);
    SigninSampleScript::registerClass(registry);
    ToastMessage::registerClass(registry);
    RematchOffer::registerClass(registry);
    prepareManager::registerClass(registry);
    fetchingData::registerClass(registry);
}

// The pause string has to match the class and operation names that GameManager registers, and the
// tag the one its tap handling compares with.
void useGameKeys(eng::UiSystem& ui) {
    ui.setPauseOperation(kPauseOperation);
    ui.setLaneTag(kLaneTag);
}
