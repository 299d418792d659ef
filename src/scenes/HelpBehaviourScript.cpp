/*
 * Shows the pages of a help file, each a picture with a text, and lets the player leaf through
 * them. Create builds the object and _Init adds the GUI elements, reads the XML into two parallel
 * lists and shows the first page. From then on Update feeds the input, whose hits reach _SetPage,
 * and that starts the _PageTurn routine. The slides of a page turn run on the shared
 * GameVar::Timer, which Update also advances. GameVar::GUICon must exist before Create is called,
 * and OnDestroy takes the elements out of it again.
 */
#include "scenes/HelpBehaviourScript.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "framework/GameException.h"
#include "framework/GameVar.h"
#include "framework/timeractions/anim/PosAnimation.h"
#include "framework/sound/SoundController.h"
#include "framework/TimeManager.h"
#include "framework/timeractions/anim/Transition.h"
#include "framework/XDepth.h"
#include "framework/gui/GUIController.h"
#include "framework/gui/GUIInputController.h"
#include "framework/gui/GameObjectUtils.h"

namespace {

using X2D::XGUI::GUISprite;
using X2D::XGUI::GUISpriteText;

// The keys of the elements _Init adds and OnDestroy removes. An element added there needs its key
// here too, or it stays in the GUI after the help is closed.
const char* const GUI_KEYS[] = {"help_back",       "help_next_bt",   "help_prev_bt", "help_back_bt",
                                "help_img_sprite", "help_desc_text", "help_page"};
// The elements that must not react during a page turn.
const char* const BUTTONS[] = {"help_next_bt", "help_prev_bt", "help_back_bt"};
const Engine::Color WHITE{1, 1, 1, 1};

Engine::Vector3 ScreenToGUI(float x, float y) { return X2D::XGUI::GUIController::ScreenToGUI({x, y, 0}); }

// Takes the first mesh renderer found in the object or its children, in world units. A null object
// or one without a renderer counts as 0 wide.
float Width(Engine::SceneObject* obj) {
    if (!obj) return 0;
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    return renderers.empty() ? 0.0f : renderers.front()->WorldBounds().Size().x;
}

Engine::Vector3 Size(Engine::SceneObject* obj) {
    if (!obj) return {};
    std::vector<Engine::MeshRenderer*> renderers;
    obj->GetComponentsInChildren(renderers);
    return renderers.empty() ? Engine::Vector3{} : renderers.front()->WorldBounds().Size();
}

void SetX(Engine::SceneObject* obj, float x) {
    if (!obj) return;
    auto p = obj->transform().LocalPosition();
    obj->transform().SetLocalPosition({x, p.y, p.z});
}

// Inner text without tabs and line breaks.
std::string PageText(pugi::xml_node node) {
    std::string text;
    for (pugi::xml_node d = node.first_child(); d; d = d.next_sibling()) {
        // Collects text and CDATA in document order, going down into nested elements; comments and
        // other node types add nothing.
        if (d.type() == pugi::node_pcdata || d.type() == pugi::node_cdata) text += d.value();
        else if (d.type() == pugi::node_element) text += PageText(d);
    }
    // Breaks are removed, not turned into spaces: "one", a line break and "two" become "onetwo".
    // Words split over lines in the file need a space of their own.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }),
               text.end());
    return text;
}

}  // namespace

HelpBehaviourScript* HelpBehaviourScript::Create(const std::string& name, HidedHandler hide_callback) {
    auto* obj = Engine::SceneObject::Create("help");
    auto* help = obj->AddComponent<HelpBehaviourScript>();
    help->_Init(name, std::move(hide_callback));
    return help;
}

void HelpBehaviourScript::_Init(const std::string& name, HidedHandler hide_callback) {
    _HihdedCallBack = std::move(hide_callback);
    _Input = std::make_unique<Core::GUIInputController>();
    // The handler captures this, so OnDestroy clears the event before the input is released.
    _Input->HitGUI += [this](const std::string& key) { _Input_HitGUI(key); };
    Core::GameVar::CanOperator = true;

    auto& gui = *Core::GameVar::GUICon;
    const float w = static_cast<float>(Engine::Screen::Width());
    const float h = static_cast<float>(Engine::Screen::Height());

    // The mask takes depth 90, the picture 91, and the buttons and texts 92, which keeps the three
    // layers apart.
    gui.AddSprite("help_back", "black_mask", {0, 0}, 90, true)->PlayAnim("show");

    auto* next = gui.AddSprite("help_next_bt", "wood_arrow_r", {-0.2f, -0.122f}, 92, true);
    // Replaces the x given above with one measured from the screen's right edge, so the arrow
    // follows the screen width. The left arrow uses the opposite sign at pixel 0.
    SetX(next->GameObject.Get(), ScreenToGUI(w, 0).x + Width(next->GameObject.Get()));
    next->Refresh();

    auto* prev = gui.AddSprite("help_prev_bt", "wood_arrow_l", {0.2f, -0.122f}, 92, true);
    SetX(prev->GameObject.Get(), ScreenToGUI(0, 0).x - Width(prev->GameObject.Get()));
    prev->Refresh();

    auto* back = gui.AddSprite("help_back_bt", "back_bt", {0.2f, 0.122f}, 92, true);
    if (auto* obj = back->GameObject.Get()) {
        // Starts one pixel outside the screen's corner and moves by half the sprite's size on each
        // axis. The whole position is overwritten, so the depth for layer 92 has to be given
        // again.
        const Engine::Vector3 corner = ScreenToGUI(-1, h + 1);
        const Engine::Vector3 size = Size(obj);
        obj->transform().SetLocalPosition(
            {corner.x - size.x / 2, corner.y - size.y / 2, Core::XDepth::GetGuiZPos(92)});
    }
    back->Refresh();

    _ImgSprite = gui.AddSprite("help_img_sprite", "grid", {0, 0}, 91, false);
    if (auto* obj = _ImgSprite->GameObject.Get())
        if (auto* r = obj->GetComponentInChildren<Engine::MeshRenderer>()) {
            // Without a texture and with zero alpha the picture stays invisible until _PageTurn
            // has loaded the first page.
            r->GetMaterial().SetMainTexture(nullptr);
            r->GetMaterial().SetColor({1, 1, 1, 0});
        }

    gui.AddText("help_desc_text", 30, 0, {0, -0.09f}, 92, 1, WHITE, false, "font1");
    auto* page = gui.AddText("help_page", 3, 0, {-0.25f, 0.122f}, 92, 1, WHITE, false, "font1");
    SetX(page->gameObject(), ScreenToGUI(w, 0).x + Width(page->gameObject()));
    page->Refresh();

    const std::string path = "data/sys/help/" + name;
    auto doc = Engine::Resources::LoadXml(path);
    // The message begins with the path and ": ", the form from which ContentErrorScreen::FileOf
    // reads a file name.
    if (!doc || !doc->document_element()) throw Core::GameException(path + ": resource not found");
    for (pugi::xml_node child : doc->document_element().children()) {
        if (child.type() != pugi::node_element) continue;
        // Both lists grow for each element, even one without an "img" attribute, so one index
        // always fits both.
        _ImageList.push_back(child.attribute("img").as_string());
        _TextList.push_back(PageText(child));
    }
    _PageMax = static_cast<int>(_TextList.size());

    // A step of 0 shows the current page without any sliding.
    _SetPage(0);
}

void HelpBehaviourScript::Update() {
    if (Core::GameVar::Timer) Core::GameVar::Timer->Update();
    if (_Input) _Input->Update();
}

void HelpBehaviourScript::OnLoaded() { SetEnabled(true); }

void HelpBehaviourScript::OnDestroy() {
    // The GUI controller may already be gone at this point, and single elements may have been
    // removed before.
    if (auto& gui = Core::GameVar::GUICon)
        for (const char* key : GUI_KEYS)
            if (gui->ContainsKey(key)) gui->Remove(key);
    // Only borrowed from the GUI controller, so it is dropped, not deleted.
    _ImgSprite = nullptr;
    _TextList.clear();
    _TextList.shrink_to_fit();
    _ImageList.clear();
    _ImageList.shrink_to_fit();
    if (_Input) {
        _Input->HitGUI.Clear();
        _Input->Dispose();
        _Input.reset();
    }
    _Slides.clear();
}

void HelpBehaviourScript::_Input_HitGUI(const std::string& key) {
    Engine::Log::Info(key);
    if (key == "help_next_bt") {
        Sound::SoundController::EffPlay("wood04", 0, 0, 0, 0.7f);
        _SetPage(1);
    }
    else if (key == "help_prev_bt") {
        Sound::SoundController::EffPlay("wood04", 0, 0, 0, 0.7f);
        _SetPage(-1);
    }
    else if (key == "help_back_bt") {
        Sound::SoundController::EffPlay("wood04", 0, 0, 0, 0.7f);
        // Called before the object is marked for destruction, while the help is still whole.
        if (_HihdedCallBack) _HihdedCallBack();
        Engine::SceneObject::Destroy(&Object());
    }
}

void HelpBehaviourScript::_SetPage(int d) {
    // Nothing is clamped here: hiding the arrows at both ends keeps the index in range. With 3
    // pages, "next" shows at index 0 and 1, "prev" at 1 and 2; with no pages both stay hidden.
    _Index += d;
    Engine::Log::Info(std::to_string(_Index) + " " + std::to_string(_PageMax));
    auto& gui = *Core::GameVar::GUICon;
    gui.Get("help_next_bt")->SetVisible(_Index < _PageMax - 1);
    gui.Get("help_prev_bt")->SetVisible(_Index > 0);
    StartRoutine(_PageTurn(d));
}

void HelpBehaviourScript::_SetButtonsEnabled(bool flag) {
    auto& gui = *Core::GameVar::GUICon;
    for (const char* key : BUTTONS)
        if (gui.ContainsKey(key)) gui.Get(key)->SetEnabled(flag);
}

void HelpBehaviourScript::_Slide(Engine::Vector3 move) {
    using Core::TimerActions::Anim::PosAnimation;
    using Core::TimerActions::Anim::Transition;
    auto& gui = *Core::GameVar::GUICon;
    Engine::SceneObject* targets[] = {_ImgSprite ? _ImgSprite->GameObject.Get() : nullptr,
                                      gui.Get<GUISpriteText>("help_desc_text")->gameObject()};
    // Forgets the slides of the last move but does not take them off the timer; _PageTurn does
    // that where it matters.
    _Slides.clear();
    for (auto* target : targets) {
        if (!target) continue;
        auto slide = std::make_shared<PosAnimation>(target, move, Transition::EaseInCubic, TURN_TIME, 0.0f);
        _Slides.push_back(slide);
        Core::GameVar::Timer->Add(slide);
    }
}

// Turns the page in two slides, out and in. For d = 1 and a rest at x 0, picture and text slide to
// 0.5, jump to -0.5, get their new content and slide by 0.5 back to 0; d = -1 mirrors this. The
// element pointers are kept across the waits, so the elements must stay in the GUI until the
// routine ends.
Engine::Routine HelpBehaviourScript::_PageTurn(int d) {
    const float move = 0.5f * static_cast<float>(d);
    auto& gui = *Core::GameVar::GUICon;
    auto* text = gui.Get<GUISpriteText>("help_desc_text");
    auto* picture = _ImgSprite ? _ImgSprite->GameObject.Get() : nullptr;
    if (d != 0) {
        // A second tap during the turn would change _Index and start another routine moving the
        // same two objects.
        _SetButtonsEnabled(false);
        // Where both rest; the slide out ends one move away from here.
        const Engine::Vector3 textRest = text->gameObject()->transform().LocalPosition();
        const Engine::Vector3 pictureRest = picture ? picture->transform().LocalPosition() : Engine::Vector3{};
        _Slide({move, 0, 0});
        co_await Engine::Wait(TURN_TIME);
        // The slide out may still have its last step pending: drop it so the jump stands.
        for (auto& slide : _Slides) Core::GameVar::Timer->Remove(slide);
        _Slides.clear();
        // Computed from the saved rest, not from where the slide stopped, so small timing errors
        // do not add up over many turns.
        text->gameObject()->transform().SetLocalPosition({textRest.x - move, textRest.y, textRest.z});
        if (picture) picture->transform().SetLocalPosition({pictureRest.x - move, pictureRest.y, pictureRest.z});
        co_await Engine::Wait(0.001f);
    }
    if (_Index < 0 || _Index >= _PageMax) co_return;  // a file without pages shows none

    auto tex = Engine::Texture::Load("tex/help/" + _ImageList[static_cast<size_t>(_Index)]);
    // The slide in begins first and the content is swapped one frame later, while picture and text
    // have barely left the far side.
    if (d != 0) _Slide({move, 0, 0});
    co_await Engine::NextFrame();

    // If no texture was loaded the former picture stays, while text and page number still change.
    if (tex && _ImgSprite) {
        Lib::GameObjectUtils::FitTextureGUIGrid(_ImgSprite, *tex, 0.8f);
        if (auto* obj = _ImgSprite->GameObject.Get())
            if (auto* r = obj->GetComponentInChildren<Engine::MeshRenderer>()) {
                r->GetMaterial().SetMainTexture(tex);
                // Full alpha undoes the transparent start set in _Init.
                r->GetMaterial().SetColor(WHITE);
            }
    }
    text->SetText(_TextList[static_cast<size_t>(_Index)]);
    // Counts from 1 for the player: index 0 of 3 pages reads "1/3".
    gui.Get<GUISpriteText>("help_page")->SetText(std::to_string(_Index + 1) + "/" + std::to_string(_PageMax));
    // The first page neither slid nor disabled the buttons, so nothing is left to finish.
    if (d == 0) co_return;

    // Lets the slide in run its length before the buttons react again.
    co_await Engine::Wait(TURN_TIME);
    _SetButtonsEnabled(true);
    // Gives up the routine's own hold on the texture before the unload; the material was given the
    // new picture above, so the old one is no longer shown.
    tex.reset();
    Engine::Resources::UnloadUnused();
}

// Defined here, where GUIInputController is a complete type, which the owning _Input pointer needs
// to delete it.
HelpBehaviourScript::HelpBehaviourScript() = default;
HelpBehaviourScript::~HelpBehaviourScript() = default;
