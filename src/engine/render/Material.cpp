/*
 * Holds what a draw needs: a shader kind found from its name, a main colour and texture, and named
 * properties. SetShader() does the name lookup once, so Kind() is a plain read afterwards. The
 * named accessors send "_Color", "_BlendColor" and "_Cutoff" to fields and other names to the
 * maps, so setters, getters and Has queries must agree on that routing.
 */
#include "engine/render/Material.h"

#include <set>

#include "engine/core/Log.h"

namespace Engine {
namespace {
struct ShaderName {
    const char* name;
    ShaderKind kind;
};
// SetShader() and IsKnownShader() both search this table by exact, case-sensitive name. A new
// shader needs a row here, or its name falls back to the default kind.
constexpr ShaderName SHADERS[] = {
    {"Transparent/Constant", ShaderKind::TransparentConstant},
    {"Constant", ShaderKind::Constant},
    {"Transparent/ConstantColor", ShaderKind::TransparentConstantColor},
    {"Transparent/Cutoff", ShaderKind::TransparentCutoff},
};
constexpr std::string_view MAIN_COLOR = "_Color";
}  // namespace

Material::Material(std::string shader, std::shared_ptr<const Texture> tex, Engine::Color color)
    : color_(color), mainTexture_(std::move(tex)) {
    SetShader(std::move(shader));
}

void Material::Reset(std::string_view shader, std::shared_ptr<const Texture> tex, Engine::Color color) {
    if (shader_ != shader) SetShader(std::string(shader));  // the name's kind was found when it was set
    color_ = color;
    mainTexture_ = std::move(tex);
    // Values and their has-flags are dropped together; otherwise a reused material would still
    // report properties from its previous use.
    colors_.clear();
    floats_.clear();
    blendColor_ = {};
    cutoff_ = 0;
    hasBlendColor_ = false;
    hasCutoff_ = false;
}

bool Material::IsKnownShader(std::string_view name) {
    for (auto& s : SHADERS)
        if (name == s.name) return true;
    return false;
}

void Material::SetShader(std::string name) {
    // The fallback kind is set first and stays when no row matches. The unknown name is still
    // stored, so ShaderName() returns it as given while Kind() says TransparentConstant.
    kind_ = ShaderKind::TransparentConstant;
    bool known = false;
    for (auto& s : SHADERS)
        if (name == s.name) {
            kind_ = s.kind;
            known = true;
        }
    if (!known) {
        static std::set<std::string, std::less<>> warned;
        // The set is shared by all materials, and insert() reports true only for a new name, so
        // setting the same bad name again stays quiet.
        if (warned.insert(name).second) Log::Warning("unknown shader \"" + name + "\": drawn as Transparent/Constant");
    }
    shader_ = std::move(name);
}

void Material::SetColor(std::string_view name, Engine::Color c) {
    if (name == MAIN_COLOR) {
        color_ = c;
        return;
    }
    if (name == BLEND_COLOR) {  // set every frame of a flash: no map node
        blendColor_ = c;
        hasBlendColor_ = true;
        return;
    }
    // The maps compare with std::less<>, so this lookup needs no temporary string; one is built
    // only when a new name is added.
    auto it = colors_.find(name);
    if (it != colors_.end())
        it->second = c;
    else
        colors_.emplace(std::string(name), c);
}

Engine::Color Material::GetColor(std::string_view name) const {
    if (name == MAIN_COLOR) return color_;
    if (name == BLEND_COLOR) return hasBlendColor_ ? blendColor_ : Engine::Color::Clear();
    auto it = colors_.find(name);
    return it != colors_.end() ? it->second : Engine::Color::Clear();
}

// "_Color" counts as present even if nobody set it, because the main colour has a value from
// construction.
bool Material::HasColor(std::string_view name) const {
    if (name == BLEND_COLOR) return hasBlendColor_;
    return name == MAIN_COLOR || colors_.count(name) > 0;
}

void Material::SetFloat(std::string_view name, float v) {
    if (name == CUTOFF) {
        cutoff_ = v;
        hasCutoff_ = true;
        return;
    }
    auto it = floats_.find(name);
    if (it != floats_.end())
        it->second = v;
    else
        floats_.emplace(std::string(name), v);
}

float Material::GetFloat(std::string_view name) const {
    // A cutoff set to 0 and one never set both read as 0; only HasFloat() tells them apart.
    if (name == CUTOFF) return hasCutoff_ ? cutoff_ : 0.0f;
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
}

bool Material::HasFloat(std::string_view name) const { return name == CUTOFF ? hasCutoff_ : floats_.count(name) > 0; }

}  // namespace Engine
