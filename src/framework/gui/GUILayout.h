#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Math.h"

namespace Engine {
class SceneObject;
}

namespace X2D::XGUI {

class GUIController;
class XGUIObj;

// One piece of a screen written as data: its key, what it shows, where (shares of the screen
// from the lower left, or a GUI point taken from a model part), its depth, whether a tap reaches
// it and the group its owner moves it into. Rows are added in order: later rows draw over
// earlier ones of the same depth.
struct GUILayoutItem {
    enum class Kind { Sprite, Part, Text };

    Kind What = Kind::Sprite;
    std::string Key;
    std::string Model;  // a sprite's GUI model; a text's font
    Engine::Vector2 Pos{};
    bool PosIsShare = true;  // false: Pos is a GUI point
    int Depth = 0;
    bool Tappable = false;
    std::string Group;
    Engine::SceneObject* PartObject = nullptr;  // a part of a model, already placed
    // A text: its words, or a slot of Limit characters when it has none.
    std::optional<std::string> Words;
    int Limit = 0;
    int Align = -1;
    float Scale = 1;
    Engine::Color Color{1, 1, 1, 1};
};

// Where a row goes: shares of the screen, or a GUI point.
struct GUIPos {
    Engine::Vector2 Value;
    bool IsShare = true;
    static GUIPos Share(float x_rate, float y_rate) { return {{x_rate, y_rate}, true}; }
    static GUIPos Point(Engine::Vector2 gui) { return {gui, false}; }
};

class GUILayout {
public:
    using Added = std::function<void(const GUILayoutItem&, XGUIObj&, Engine::SceneObject*)>;

    // The GUI point of a screen point given as shares of the screen.
    static Engine::Vector2 At(float x_rate, float y_rate);
    // The world size of an object's first renderer (zero without one).
    static Engine::Vector3 Size(Engine::SceneObject* obj);
    // A tab set at the right edge: moved right by half its width, at the z given.
    static void ShiftRightByHalfWidth(Engine::SceneObject* obj, float z);

    static GUILayoutItem Sprite(std::string group, std::string key, std::string model, GUIPos pos, int depth,
                                bool tappable);
    static GUILayoutItem Part(std::string group, std::string key, Engine::SceneObject* part, int depth, bool tappable);
    static GUILayoutItem Slot(std::string group, std::string key, int limit, int align, GUIPos pos, int depth,
                              float scale, Engine::Color color, std::string font);
    static GUILayoutItem Label(std::string group, std::string key, std::string words, int align, GUIPos pos,
                               int depth, float scale, Engine::Color color, std::string font);

    // Registers every row with the GUI, in order, and tells the owner of each one made.
    static void Build(GUIController& gui, std::span<const GUILayoutItem> rows, const Added& added);
};

}  // namespace X2D::XGUI
