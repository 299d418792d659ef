/*
 * Defines the two helpers that raise a GameException for failed map operations.
 */
#include "framework/StaticHash.h"

#include "framework/GameException.h"

namespace Lib::Collections {

void ThrowStaticHashError() { throw Core::GameException(""); }

void ThrowStaticHashIndexError() { throw Core::GameException("index out of range"); }

}  // namespace Lib::Collections
