/*
 * Registers one Animate-phase callback that advances animations first and particles second, both
 * by Time::DeltaTime; Shutdown has nothing to undo here.
 */
#include "engine/anim/AnimSystem.h"

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Engine {

void AnimSystem::Init() {
    World::AddPhase(FramePhase::Animate, [] {
        Animation::AdvanceAll(Time::DeltaTime());
        ParticleSystem::AdvanceAll(Time::DeltaTime());
    });
}

void AnimSystem::Shutdown() {}

}  // namespace Engine
