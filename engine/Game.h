#pragma once

// The one header a game component includes: the engine calls game code uses, module by module.

// Objects, components, handles, time, routines, the log and the random generator. Another
// component's registered operation is called by name:
//   if (eng::Component* sound = scene().findComponentOfClass("SoundManager")) sound->invoke("Play", 2);
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

// Class descriptions (core) and the registry that builds them: the fields and operations a scene
// file may name.
#include "engine/assets/ClassRegistry.h"
#include "engine/core/ClassInfo.h"

// The preference store and the device (network, platform, ids, web addresses).
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"

// Signing in with a social account.
#include "engine/signin/SignIn.h"

// The phone's platform: the Android bridge (Java classes and objects by name), the advertising
// SDK, and the main loop that other threads hand their results to.
#include "engine/ads/AdSdk.h"
#include "engine/android/AndroidBridge.h"
#include "engine/android/Java.h"
#include "engine/core/TaskQueue.h"

// User interface: images, texts, buttons, input fields, the pointer.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Text.h"

// Animation triggers and particle effects.
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleEffect.h"

// Bodies, colliders, contacts and triggers.
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"

// Replays: whether the match is being watched again, and asking to watch it again.
#include "engine/replay/ReplaySystem.h"

// Sound sources and clips.
#include "engine/audio/AudioSource.h"
