/*
 * Builds screens from rows of data. The factory functions only fill a GUILayoutItem; nothing
 * reaches the GUI until Build walks the rows in order, has the GUIController add a sprite or a
 * text for each, and passes the result to the owner's callback. Positions stay as written in the
 * row until then, and Place turns shares of the screen into GUI points at that moment. Size and
 * ShiftRightByHalfWidth work on scene objects directly, apart from the rows.
 */
#include "framework/gui/GUILayout.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "framework/gui/GUIController.h"

namespace X2D::XGUI {

namespace {

// Shares are converted while the row is being built, so the screen size at that time counts, not
// the one when the row was written.
Engine::Vector2 Place(const GUILayoutItem& row) {
    return row.PosIsShare ? GUILayout::At(row.Pos.x, row.Pos.y) : row.Pos;
}

}  // namespace

Engine::Vector2 GUILayout::At(float x_rate, float y_rate) {
    // On an 800 x 600 screen, At(0.5, 0.25) converts the pixel (400, 150).
    const Engine::Vector3 p = GUIController::ScreenToGUI({x_rate * static_cast<float>(Engine::Screen::Width()),
                                                          y_rate * static_cast<float>(Engine::Screen::Height()), 0});
    return {p.x, p.y};
}

Engine::Vector3 GUILayout::Size(Engine::SceneObject* obj) {
    if (!obj) return {};
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    // Only the first renderer found is measured; further ones in the children do not widen the
    // result.
    return renderers.empty() ? Engine::Vector3{} : renderers.front()->WorldBounds().Size();
}

void GUILayout::ShiftRightByHalfWidth(Engine::SceneObject* obj, float z) {
    if (!obj) return;
    const Engine::Vector3 p = obj->transform().Position();
    // Without a renderer the size is zero, so only z changes. The shift is relative: a second call
    // moves the object by another half width.
    obj->transform().SetPosition({p.x + Size(obj).x / 2, p.y, z});
}

GUILayoutItem GUILayout::Sprite(std::string group, std::string key, std::string model, GUIPos pos, int depth,
                                bool tappable) {
    GUILayoutItem row;
    row.What = GUILayoutItem::Kind::Sprite;
    row.Group = std::move(group);
    row.Key = std::move(key);
    row.Model = std::move(model);
    row.Pos = pos.Value;
    row.PosIsShare = pos.IsShare;
    row.Depth = depth;
    row.Tappable = tappable;
    return row;
}

GUILayoutItem GUILayout::Part(std::string group, std::string key, Engine::SceneObject* part, int depth,
                              bool tappable) {
    GUILayoutItem row;
    row.What = GUILayoutItem::Kind::Part;
    row.Group = std::move(group);
    row.Key = std::move(key);
    // The row holds a bare pointer, so the part must still exist when Build runs. Pos is left
    // unset because Build does not read it for a part.
    row.PartObject = part;
    row.Depth = depth;
    row.Tappable = tappable;
    return row;
}

GUILayoutItem GUILayout::Slot(std::string group, std::string key, int limit, int align, GUIPos pos, int depth,
                              float scale, Engine::Color color, std::string font) {
    GUILayoutItem row;
    row.What = GUILayoutItem::Kind::Text;
    row.Group = std::move(group);
    row.Key = std::move(key);
    row.Model = std::move(font);
    row.Pos = pos.Value;
    row.PosIsShare = pos.IsShare;
    row.Depth = depth;
    row.Limit = limit;
    row.Align = align;
    row.Scale = scale;
    row.Color = color;
    return row;
}

GUILayoutItem GUILayout::Label(std::string group, std::string key, std::string words, int align, GUIPos pos,
                               int depth, float scale, Engine::Color color, std::string font) {
    // The limit of 0 is never used: Build looks at Limit only for a row without Words.
    GUILayoutItem row = Slot(std::move(group), std::move(key), 0, align, pos, depth, scale, color, std::move(font));
    row.Words = std::move(words);
    return row;
}

void GUILayout::Build(GUIController& gui, std::span<const GUILayoutItem> rows, const Added& added) {
    for (const auto& row : rows) {
        switch (row.What) {
            case GUILayoutItem::Kind::Sprite: {
                auto* sprite = gui.AddSprite(row.Key, row.Model, Place(row), row.Depth, row.Tappable);
                if (added) added(row, *sprite, sprite->GameObject.Get());
                break;
            }
            case GUILayoutItem::Kind::Part: {
                auto* sprite = gui.AddSprite(row.Key, row.PartObject, row.Depth, row.Tappable);
                if (added) added(row, *sprite, sprite->GameObject.Get());
                break;
            }
            case GUILayoutItem::Kind::Text: {
                // The test is whether Words was set, not whether it has characters, so a Label
                // with an empty string still takes the first branch.
                auto* text = row.Words ? gui.AddText(row.Key, *row.Words, row.Align, Place(row), row.Depth, row.Scale,
                                                     row.Color, false, row.Model)
                                       : gui.AddText(row.Key, row.Limit, row.Align, Place(row), row.Depth, row.Scale,
                                                     row.Color, false, row.Model);
                if (added) added(row, *text, text->gameObject());
                break;
            }
        }
    }
}

}  // namespace X2D::XGUI
