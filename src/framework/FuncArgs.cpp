/*
 * Provides one bundle without data, built on first use.
 */
#include "framework/FuncArgs.h"

namespace Core {

const FuncArgs& FuncArgs::Empty() {
    static const FuncArgs empty;
    return empty;
}

}  // namespace Core
