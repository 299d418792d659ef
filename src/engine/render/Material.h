#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Engine {

// How a material is drawn. The shaders are CPU-side equivalents, chosen by name (docs/render.md).
enum class ShaderKind {
    TransparentConstant,       // "Transparent/Constant": texture x colour, alpha blend
    Constant,                  // "Constant": texture x colour, opaque
    TransparentConstantColor,  // "Transparent/ConstantColor": as above, rgb mixed toward _BlendColor.rgb by _BlendColor.a
    TransparentCutoff,         // "Transparent/Cutoff": texels whose alpha <= _Cutoff are not drawn
};

// Shader name plus colour, main texture and named properties.
class Material {
public:
    static constexpr const char* DEFAULT_SHADER = "Transparent/Constant";

    Material() = default;
    explicit Material(std::string shader, std::shared_ptr<const Texture> tex = nullptr, Engine::Color color = {});
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    // As Material(shader, tex, color) makes it, in place (a kept material's room is reused).
    void Reset(std::string_view shader, std::shared_ptr<const Texture> tex, Engine::Color color);

    const std::string& ShaderName() const { return shader_; }
    // An unknown name draws as "Transparent/Constant" (logged once per name).
    void SetShader(std::string name);
    ShaderKind Kind() const { return kind_; }
    static bool IsKnownShader(std::string_view name);

    // The main colour, also reachable as the colour property "_Color".
    const Engine::Color& GetColor() const { return color_; }
    void SetColor(Engine::Color c) { color_ = c; }
    const std::shared_ptr<const Texture>& MainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<const Texture> t) { mainTexture_ = std::move(t); }

    // Named properties ("_BlendColor", "_Cutoff"). An unset colour reads as clear (0,0,0,0),
    // an unset float as 0.
    void SetColor(std::string_view name, Engine::Color c);
    Engine::Color GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    bool HasFloat(std::string_view name) const;

private:
    // The two properties the renderer reads for every draw live outside the maps.
    static constexpr std::string_view BLEND_COLOR = "_BlendColor";
    static constexpr std::string_view CUTOFF = "_Cutoff";

    std::string shader_ = DEFAULT_SHADER;
    ShaderKind kind_ = ShaderKind::TransparentConstant;
    Engine::Color color_{};
    std::shared_ptr<const Texture> mainTexture_;
    std::map<std::string, Engine::Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    Engine::Color blendColor_{};
    float cutoff_ = 0;
    bool hasBlendColor_ = false;
    bool hasCutoff_ = false;
};

}  // namespace Engine
