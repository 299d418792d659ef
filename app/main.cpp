#include "engine/core/Log.h"
int main() { Engine::Log::Info("tessaline"); return 0; }
