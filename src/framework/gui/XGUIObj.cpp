/*
 * Throws from the base GetDepth; kinds with depth must override it.
 */
#include "framework/gui/XGUIObj.h"

#include "framework/GameException.h"

namespace X2D::XGUI {

float XGUIObj::GetDepth() const { throw Core::GameException(""); }

}  // namespace X2D::XGUI
