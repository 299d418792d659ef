#pragma once

// The engine scene the program opens until the game's start-up scene exists: the render demo's
// quads plus an animated model, particles and a label.
void RegisterEngineDemo();
inline constexpr const char* ENGINE_DEMO_SCENE = "engine_demo";
