/*
 * Builds scene object trees from model XML. Load and Parse lead to FromXml, where Reader turns the
 * elements into a tree of ModelNode values, loading textures and clips on the way. Instantiate
 * creates objects from that tree in passes: the hierarchy with its renderers, then the other
 * components, then default clips, and deactivation last. A template without <component> entries
 * also owns an InstancePool, which keeps ended instances that still match the template and resets
 * them for a later Instantiate. InstancePool::Take mirrors the build passes, so a change to one
 * usually needs the same change in the other.
 */
#include "engine/anim/ModelTemplate.h"

#include <pugixml.hpp>

#include <cstdio>

#include "engine/anim/Animation.h"
#include "engine/anim/XmlValues.h"
#include "engine/content/Resources.h"
#include "engine/content/Xml.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

constexpr int MAX_LAYER = 31;

// Reads one model file; every error names the file and the node path.
class Reader {
public:
    explicit Reader(std::string_view source) : source_(source) {}

    // path_ is kept up to date by Node, for example "ship/turret/barrel", so the helpers below
    // need not be told which node they are reading.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ResourceError(source_ + ": node \"" + path_ + "\": " + what);
    }

    // counts lists the accepted numbers of values. A missing attribute returns fallback without
    // checking its size, while one that is present but unparsable or of another size is an error;
    // callers index the result on the strength of this.
    std::vector<float> Floats(const pugi::xml_node& e, const char* attr, std::initializer_list<size_t> counts,
                              std::vector<float> fallback) const {
        auto a = e.attribute(attr);
        if (!a) return fallback;
        auto v = XmlValues::ParseFloats(a.value());
        bool countOk = false;
        if (v)
            for (size_t c : counts) countOk = countOk || v->size() == c;
        if (!v || !countOk) Fail(std::string("bad <") + e.name() + "> attribute '" + attr + "': \"" + a.value() + "\"");
        return *v;
    }
    float Float(const pugi::xml_node& e, const char* attr, float fallback) const {
        return Floats(e, attr, {1}, {fallback})[0];
    }
    // With two numbers z comes from the fallback: a scale of 2 and 3 becomes (2, 3, 1).
    Vector3 Vec3(const pugi::xml_node& e, const char* attr, Vector3 fallback) const {
        auto v = Floats(e, attr, {2, 3}, {fallback.x, fallback.y, fallback.z});
        return {v[0], v[1], v.size() > 2 ? v[2] : fallback.z};
    }
    // Three numbers mean alpha 1, not the fallback's alpha. An endcolor of three numbers therefore
    // ends opaque, although an omitted one fades out.
    Color Colour(const pugi::xml_node& e, const char* attr, Color fallback) const {
        auto v = Floats(e, attr, {3, 4}, {fallback.r, fallback.g, fallback.b, fallback.a});
        return {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f};
    }
    std::string Shader(const pugi::xml_node& e) const {
        auto a = e.attribute("shader");
        if (!a) return Material::DEFAULT_SHADER;
        if (!Material::IsKnownShader(a.value())) Fail("unknown shader \"" + std::string(a.value()) + "\"");
        return a.value();
    }
    // A missing or empty tex means no texture; a malformed path is an error.
    std::shared_ptr<const Texture> Tex(const pugi::xml_node& e) const {
        auto a = e.attribute("tex");
        if (!a || !*a.value()) return nullptr;
        std::string path(XmlValues::Trim(a.value()));
        if (!Resources::IsValidPath(path)) Fail("bad texture path \"" + path + "\"");
        return Texture::Load(path);  // a missing texture logs and draws white
    }

    // Reads one node and, by recursion, everything below it. The layer is inherited: a node
    // without its own takes its parent's.
    ModelNode Node(const pugi::xml_node& e, int parentLayer, int depth = 1) {
        ModelNode n;
        auto nameAttr = e.attribute("name");
        const size_t pathMark = path_.size();  // the path grows and shrinks in place, one copy for all levels
        if (!path_.empty()) path_ += '/';
        path_ += nameAttr.value();
        // Tested after the path has grown, so the message shows the place: a nameless child of
        // "ship" is reported as "ship/".
        if (!nameAttr || !*nameAttr.value()) Fail("a node without a name");
        // Tested before any child is read, which bounds this recursion and, for trees read here,
        // the later ones over the template such as NodeCount and BuildTree.
        if (depth > ModelTemplate::MAX_NODE_DEPTH)
            Fail("nodes nested deeper than " + std::to_string(ModelTemplate::MAX_NODE_DEPTH) + " levels");
        n.name = nameAttr.value();
        n.tag = e.attribute("tag").value();
        n.layer = parentLayer;
        if (auto a = e.attribute("layer")) {
            auto v = XmlValues::ParseInt(a.value());
            if (!v || *v < 0 || *v > MAX_LAYER) Fail("bad layer \"" + std::string(a.value()) + "\"");
            n.layer = *v;
        }
        if (auto a = e.attribute("active")) {
            auto v = XmlValues::ParseBool(a.value());
            if (!v) Fail("bad active \"" + std::string(a.value()) + "\"");
            n.active = *v;
        }
        n.position = Vec3(e, "pos", {});
        n.rotation = Vec3(e, "rot", {});
        n.scale = Vec3(e, "scale", {1, 1, 1});

        for (auto c : e.children()) {
            if (c.type() != pugi::node_element) continue;
            auto tag = Xml::LocalName(c);
            if (tag == "node") {
                n.children.push_back(Node(c, n.layer, depth + 1));
            } else if (tag == "quad" || tag == "mesh") {
                // Particles count as a renderer because they come with a MeshRenderer of their
                // own, and BuiltPart returns just the first one it finds on an object.
                if (n.renderer || n.particles) Fail("more than one renderer or particles entry");
                n.renderer = tag == "quad" ? Quad(c) : MeshEntry(c);
            } else if (tag == "anim") {
                if (n.anim) Fail("more than one <anim>");
                n.anim = AnimEntry(c);
            } else if (tag == "particles") {
                if (n.renderer || n.particles) Fail("more than one renderer or particles entry");
                n.particles = Particles(c);
            } else if (tag == "component") {
                ModelNode::ComponentEntry entry;
                // The class is picked out and the other attributes keep their file order, as
                // ModelAttributeReceiver expects.
                for (auto a : c.attributes()) {
                    if (std::string_view(a.name()) == "class") entry.className = a.value();
                    else entry.attributes.emplace_back(a.name(), a.value());
                }
                // Only the presence of a class is tested here; whether it is registered is left to
                // CheckClasses when the model is instantiated.
                if (entry.className.empty()) Fail("a <component> without a class");
                n.components.push_back(std::move(entry));
            } else {
                Fail("unexpected <" + std::string(tag) + ">");
            }
        }
        // Back to the parent's path, so that errors in the next sibling or in the rest of the
        // parent name the right node.
        path_.resize(pathMark);
        return n;
    }

    // The common end of Quad and MeshEntry. Mesh and material are made once per entry, and
    // BuildTree hands the same two to each instance.
    ModelNode::Renderer Surface(const pugi::xml_node& e, Mesh mesh) const {
        ModelNode::Renderer r;
        // not made const: a renderer shares it until it rewrites its own copy
        r.mesh = std::make_shared<Mesh>(std::move(mesh));
        r.texturePath = e.attribute("tex").value();
        r.texture = Tex(e);
        r.color = Colour(e, "color", Color::White());
        r.shader = Shader(e);
        r.material = std::make_shared<Material>(r.shader, r.texture, r.color);
        return r;
    }

    ModelNode::Renderer Quad(const pugi::xml_node& e) const {
        // Needed because the fallback for size below is empty, and size[0] would then read past
        // its end.
        if (!e.attribute("size")) Fail("a <quad> without a size");
        auto size = Floats(e, "size", {2}, {});
        auto pivot = Floats(e, "pivot", {2}, {0.5f, 0.5f});
        auto uv = Floats(e, "uv", {4}, {0, 0, 1, 1});  // u0 v0 u1 v1
        // The file gives two corners, while the last two values passed here are differences: u0
        // 0.25 and u1 0.75 become 0.25 and 0.5.
        return Surface(e, Mesh::Quad({size[0], size[1]}, {pivot[0], pivot[1]},
                                     Rect(uv[0], uv[1], uv[2] - uv[0], uv[3] - uv[1])));
    }

    ModelNode::Renderer MeshEntry(const pugi::xml_node& e) const {
        auto list = [&](const char* attr) {
            auto v = XmlValues::ParseFloats(e.attribute(attr).value());
            if (!v) Fail(std::string("bad <mesh> attribute '") + attr + "'");
            return *v;
        };
        auto verts = list("vertices");
        auto uvs = list("uv");
        auto colors = list("colors");
        auto tris = XmlValues::ParseInts(e.attribute("triangles").value());
        if (verts.size() % 3 != 0) Fail("<mesh> vertices are not triples");
        size_t n = verts.size() / 3;
        // uv and colors may be empty; otherwise they need two and four numbers per vertex. A mesh
        // of 4 vertices has 12 vertex numbers, 8 for uv and 16 for colors.
        if (!uvs.empty() && uvs.size() != n * 2) Fail("<mesh> uv count does not match the vertices");
        if (!colors.empty() && colors.size() != n * 4) Fail("<mesh> colors count does not match the vertices");
        // Also catches a failed parse, before the loop below dereferences tris.
        if (!tris || tris->size() % 3 != 0) Fail("<mesh> triangles are not index triples");
        Mesh m;
        for (size_t i = 0; i < n; ++i) m.Vertices.push_back({verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]});
        // This loop and the next are bounded by their own lists, not by n, so an empty list adds
        // nothing.
        for (size_t i = 0; i * 2 < uvs.size(); ++i) m.UV.push_back({uvs[i * 2], uvs[i * 2 + 1]});
        for (size_t i = 0; i * 4 < colors.size(); ++i)
            m.Colors.push_back({colors[i * 4], colors[i * 4 + 1], colors[i * 4 + 2], colors[i * 4 + 3]});
        for (int t : *tris) {
            // an index past the vertices would read outside the arrays when drawn
            if (t < 0 || static_cast<size_t>(t) >= n) Fail("<mesh> triangle index " + std::to_string(t) + " out of range");
            m.Triangles.push_back(t);
        }
        return Surface(e, std::move(m));
    }

    // Clips are loaded while the model is read, so a missing or bad clip makes the model fail to
    // load instead of failing at Instantiate.
    ModelNode::Anim AnimEntry(const pugi::xml_node& e) const {
        ModelNode::Anim a;
        for (auto& path : XmlValues::SplitWords(e.attribute("clips").value())) {
            if (!Resources::IsValidPath(path)) Fail("bad clip path \"" + path + "\"");
            auto clip = AnimationClip::Load(path);
            if (!clip) Fail("clip \"" + path + "\" not found");
            // Clips go by the part after the last slash, so "actors/walk" is named "walk". Without
            // a slash rfind gives npos, which wraps to 0 when 1 is added, and the whole path is
            // the name.
            std::string clipName = path.substr(path.rfind('/') + 1);
            for (auto& [existing, c] : a.clips)
                if (existing == clipName) Fail("two clips named \"" + clipName + "\"");
            a.clips.emplace_back(std::move(clipName), std::move(clip));
        }
        a.defaultClip = XmlValues::Trim(e.attribute("default").value());
        if (!a.defaultClip.empty()) {
            bool found = false;
            for (auto& [n, c] : a.clips) found = found || n == a.defaultClip;
            if (!found) Fail("default clip \"" + a.defaultClip + "\" is not among the clips");
        }
        return a;
    }

    // A value outside its documented range is refused: the default stays, with a warning.
    float InRange(const pugi::xml_node& e, const char* attr, float value, float hi, float fallback) const {
        // Only the upper limit is tested and hi itself passes. Negative values come back
        // unchanged, for the caller to deal with.
        if (value <= hi) return value;
        char limits[64];
        std::snprintf(limits, sizeof limits, " is over %g; the default %g is used", double(hi), double(fallback));
        Log::Warning(source_ + ": node \"" + path_ + "\": <" + e.name() + "> " + attr + " \"" +
                     e.attribute(attr).value() + "\"" + limits);
        return fallback;
    }

    ParticleSettings Particles(const pugi::xml_node& e) const {
        ParticleSettings p;
        // p.rate still holds the default while the arguments are evaluated, so it serves both a
        // missing attribute and one over the limit.
        p.rate = InRange(e, "rate", Float(e, "rate", p.rate), ParticleSettings::MAX_RATE, p.rate);
        p.life = Float(e, "life", p.life);
        p.speed = Float(e, "speed", p.speed);
        p.size = Float(e, "size", p.size);
        if (p.rate < 0 || p.life < 0 || p.size < 0) Fail("negative <particles> rate, life or size");
        p.color = Colour(e, "color", p.color);
        // Without an endcolor the particles fade to their own colour at alpha 0, so color has to
        // be read before this.
        Color fade = p.color;
        fade.a = 0;
        p.endColor = Colour(e, "endcolor", fade);
        p.texture = Tex(e);
        p.shader = Shader(e);
        if (auto a = e.attribute("max")) {
            auto v = XmlValues::ParseInt(a.value());
            // A negative or unparsable max is an error, while one that is too large only logs a
            // warning and keeps the default.
            if (!v || *v < 0) Fail("bad <particles> max \"" + std::string(a.value()) + "\"");
            p.maxParticles = static_cast<int>(InRange(e, "max", static_cast<float>(*v),
                                                      static_cast<float>(ParticleSettings::MAX_PARTICLES),
                                                      static_cast<float>(p.maxParticles)));
        }
        return p;
    }

private:
    std::string source_;
    std::string path_;
};

// Throws at the first unregistered class, parents before children. It names the node alone, not
// its path, since the Reader is gone by then.
void CheckClasses(const ModelNode& n, const std::string& source) {
    for (auto& c : n.components)
        if (!ComponentRegistry::Has(c.className))
            throw ResourceError(source + ": node \"" + n.name + "\": unknown component class \"" + c.className + "\"");
    for (auto& c : n.children) CheckClasses(c, source);
}

// An object with the template node it came from. playsDefault is filled in by Instantiate's second
// pass if the node has a default clip, and read by its third.
struct Built {
    SceneObject* object;
    const ModelNode* node;
    Animation* playsDefault = nullptr;
};

size_t NodeCount(const ModelNode& n) {
    size_t count = 1;
    for (auto& c : n.children) count += NodeCount(c);
    return count;
}

// Creates the objects depth first, a parent before its children, and appends them to out in that
// order. Animation, particles and component entries wait for Instantiate's next pass, when the
// whole hierarchy exists.
void BuildTree(const ModelNode& n, Transform* parent, std::vector<Built>& out) {
    SceneObject* obj = SceneObject::Create(n.name, parent);
    if (!n.tag.empty()) obj->SetTag(n.tag);
    obj->SetLayer(n.layer);
    Transform& t = obj->transform();
    t.SetLocalPosition(n.position);
    t.SetLocalEulerAngles(n.rotation);
    t.SetLocalScale(n.scale);
    if (n.renderer) {
        auto* r = obj->AddComponent<MeshRenderer>();
        // shared by every instance until one rewrites its own (MutableMesh, GetMaterial)
        r->SetModelMesh(n.renderer->mesh);
        r->SetSharedMaterial(n.renderer->material);
    }
    out.push_back({obj, &n, nullptr});
    t.ReserveChildren(n.children.size());
    for (auto& c : n.children) BuildTree(c, &t, out);
}

// A single <component> entry anywhere in the tree keeps the whole template out of pooling.
bool HasClasses(const ModelNode& n) {
    if (!n.components.empty()) return true;
    for (auto& c : n.children)
        if (HasClasses(c)) return true;
    return false;
}

// The component of that kind an object was built with (a kept unit's are all removed).
template <class T>
T* BuiltPart(SceneObject& obj) {
    for (auto& c : obj.Components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

}  // namespace

// Instances of one template that ended as they were built, for its next Instantiate.
class InstancePool final : public ObjectPool {
public:
    explicit InstancePool(const ModelTemplate& t) : t_(t) {}
    // Units are freed here because kept_ no longer exists by the time the base destructor runs.
    ~InstancePool() override { _Drop(); }

    // A unit it built: the room to keep it is made now, in the frame that builds, not in the
    // frame that ends it.
    void Adopt(SceneObject& root) {
        _Adopt(root);
        // One slot for each unit kept or in play: with 2 kept and 3 live there are 5, enough if
        // all of them end.
        if (kept_.size() < count_ + static_cast<size_t>(live_)) kept_.resize(count_ + static_cast<size_t>(live_));
        // 0 means not counted yet, as a tree has at least its root.
        if (nodes_ == 0) nodes_ = NodeCount(t_.root);
        for (auto& unit : kept_) unit.reserve(nodes_);
    }
    int Kept() const { return static_cast<int>(count_); }

    void _Offer(SceneObject& root) override {
        // The unit leaves play whether or not it is kept, so this comes before any early return.
        --live_;
        if (kept_.size() == count_) kept_.emplace_back();  // room is made when a unit is built
        auto& unit = kept_[count_];
        // Clearing keeps the reserved room, and it drops stale pointers left by a unit since taken
        // or by an offer that failed halfway.
        unit.clear();
        // _Collect only reads the instance, so a refusal here leaves it neither detached nor
        // marked as kept. count_ rises only at the end, so the slot stays free for the next offer.
        if (!_Collect(t_.root, root, unit, true)) return;
        _Detach(root);
        for (auto* o : unit) _Keep(*o);
        ++count_;
    }

    void _Drop() override {
        // Slots from count_ on may still hold pointers to units that were taken and are in play,
        // so the loop must not go past count_.
        for (size_t i = 0; i < count_; ++i) _Free(kept_[i]);
        count_ = 0;
    }

    // A kept instance back in play under parent, as Instantiate builds one; null when none is kept.
    SceneObject* Take(Transform* parent) {
        if (count_ == 0) return nullptr;
        // The last unit kept is the first reused. Its pointers stay in the slot, and unit refers
        // to them until Take returns, so this pool must not run _Offer or Adopt in between: they
        // could refill the slot or move the storage.
        const auto& unit = kept_[--count_];
        ++live_;
        // as BuildTree: each object, then its renderer
        _Walk(unit, [&](const ModelNode& n, SceneObject& obj) {
            _Revive(obj);
            // set only when they changed: a copy of a long name would allocate
            if (obj.Name() != n.name) obj.SetName(n.name);
            // BuildTree can skip an empty tag on a new object, but a reused one may have been
            // given another tag, so the default is written back.
            const std::string_view tag = n.tag.empty() ? std::string_view("Untagged") : std::string_view(n.tag);
            if (obj.Tag() != tag) obj.SetTag(std::string(tag));
            obj.SetLayer(n.layer);
            Transform& t = obj.transform();
            // Only the root gets a new parent; the objects below it are still attached, as
            // _Collect found them. It comes before the local values so that those are set under
            // the new parent.
            if (&obj == unit.front() && parent) t.SetParent(parent, false);
            t.SetLocalPosition(n.position);
            t.SetLocalEulerAngles(n.rotation);
            t.SetLocalScale(n.scale);
            if (n.renderer) {
                // Neither this lookup nor those below are tested for null: _Collect refuses a unit
                // that lacks a part its node asks for.
                auto* r = BuiltPart<MeshRenderer>(obj);
                _Revive(*r);
                // Mesh and material are set again because the earlier use may have given the
                // renderer its own copies.
                r->SetModelMesh(n.renderer->mesh);
                r->SetSharedMaterial(n.renderer->material);
            }
        });
        // as Instantiate's second pass: the clips, then the particles with the renderer they make
        _Walk(unit, [](const ModelNode& n, SceneObject& obj) {
            if (n.anim) {
                auto* anim = BuiltPart<Animation>(obj);
                _Revive(*anim);
                // Clips need no adding, as _Collect has compared them with the template's; the
                // default clip was not compared and may have changed.
                if (anim->DefaultClip() != n.anim->defaultClip) anim->SetDefaultClip(n.anim->defaultClip);
            }
            if (n.particles) {
                auto* ps = BuiltPart<ParticleSystem>(obj);
                _Revive(*ps);
                _Revive(*BuiltPart<MeshRenderer>(obj));
                ps->_ReuseRenderer();
            }
        });
        // A pass of its own, because a clip can drive nodes further down the tree and the first
        // pass would overwrite their pose with the template's transform.
        _Walk(unit, [](const ModelNode& n, SceneObject& obj) {
            if (n.anim && !n.anim->defaultClip.empty()) {
                auto* anim = BuiltPart<Animation>(obj);
                anim->Play();
                anim->Sample();
            }
        });
        // Last, as in Instantiate, so that the passes above work before any node is switched off.
        _Walk(unit, [](const ModelNode& n, SceneObject& obj) {
            if (!n.active) obj.SetActive(false);
        });
        return unit.front();
    }

private:
    // f(node, its object) over the template's nodes and a kept unit's objects, depth first.
    template <class F>
    void _Walk(const std::vector<SceneObject*>& unit, F&& f) const {
        size_t k = 0;
        _Walk(t_.root, unit, k, f);
    }
    // k counts visits, and the order has to match the one in which _Collect fills the unit. For a
    // root with children a and b, where a has a child c, that is root, a, c, b.
    template <class F>
    static void _Walk(const ModelNode& n, const std::vector<SceneObject*>& unit, size_t& k, F& f) {
        f(n, *unit[k++]);
        for (auto& c : n.children) _Walk(c, unit, k, f);
    }

    // The unit's objects, depth first, if the instance is as its build left it: the same
    // children, the same components (each of them reusable), the same clips and particles.
    bool _Collect(const ModelNode& n, SceneObject& obj, std::vector<SceneObject*>& out, bool root) {
        if (!_IsDestroyed(obj) || _IsParked(obj)) return false;
        // An object below the root with a pool of its own, such as another template's instance
        // attached to this one, makes the unit unfit. The root is exempt because it belongs to
        // this pool.
        if (!root && _PoolOf(obj)) return false;
        // Particles count twice, for the system and its renderer, so a node with a clip list and
        // particles wants 3. The count reveals additions and removals; the lookups below reveal a
        // part swapped for one of another kind.
        const size_t want = (n.renderer ? 1 : 0) + (n.anim ? 1 : 0) + (n.particles ? 2 : 0);
        if (obj.Components().size() != want) return false;
        for (auto& c : obj.Components())
            if (!c->_Reusable()) return false;
        if (n.renderer && !BuiltPart<MeshRenderer>(obj)) return false;
        if (n.anim) {
            auto* anim = BuiltPart<Animation>(obj);
            if (!anim || anim->States().size() != n.anim->clips.size()) return false;
            // States are compared by position, each needing the same clip object under the same
            // name, so a reordered list is refused too.
            for (size_t i = 0; i < n.anim->clips.size(); ++i)
                if (anim->States()[i]->Clip() != n.anim->clips[i].second ||
                    anim->States()[i]->Name() != n.anim->clips[i].first)
                    return false;
        }
        if (n.particles) {
            auto* ps = BuiltPart<ParticleSystem>(obj);
            if (!ps || !BuiltPart<MeshRenderer>(obj) || !(ps->Settings() == *n.particles)) return false;
        }
        const auto& children = obj.transform().Children();
        if (children.size() != n.children.size()) return false;
        out.push_back(&obj);
        // Children are matched by position, so a changed sibling order passes only if every child
        // still fits the node at its new place.
        for (size_t i = 0; i < children.size(); ++i)
            if (!_Collect(n.children[i], children[i]->Object(), out, false)) return false;
        return true;
    }

    // The template owns this pool through pool_, so a plain reference is enough.
    const ModelTemplate& t_;
    std::vector<std::vector<SceneObject*>> kept_;  // the first count_ hold units; the rest keep their room
    size_t count_ = 0;
    size_t nodes_ = 0;
};

ModelTemplate::ModelTemplate() = default;
// Defined here because destroying pool_ needs the complete InstancePool type.
ModelTemplate::~ModelTemplate() = default;

bool ModelTemplate::_Pooled() const {
    // Negative means not decided yet. The answer is then kept for good, so root must not gain or
    // lose component entries after the first Instantiate.
    if (pooled_ < 0) pooled_ = HasClasses(root) ? 0 : 1;
    return pooled_ > 0;
}

InstancePool& ModelTemplate::_Pool() const {
    // Made on first use, so a template that is only loaded, or never pooled, has none.
    if (!pool_) pool_ = std::make_unique<InstancePool>(*this);
    return *pool_;
}

int ModelTemplate::KeptInstances() const { return pool_ ? pool_->Kept() : 0; }

std::shared_ptr<ModelTemplate> ModelTemplate::Parse(std::string_view xmlText, std::string_view sourceName) {
    auto doc = Xml::Parse(xmlText, sourceName);
    return FromXml(doc->document_element(), sourceName);
}

std::shared_ptr<ModelTemplate> ModelTemplate::FromXml(const pugi::xml_node& model, std::string_view source) {
    std::string src(source);
    if (!model || Xml::LocalName(model) != "model") throw ResourceError(src + ": the root element is not <model>");
    pugi::xml_node rootNode;
    for (auto c : model.children()) {
        if (c.type() != pugi::node_element) continue;
        // A second element is refused whatever it is, while comments and text between elements
        // were skipped above.
        if (Xml::LocalName(c) != "node" || rootNode)
            throw ResourceError(src + ": a model holds exactly one root <node>");
        rootNode = c;
    }
    if (!rootNode) throw ResourceError(src + ": a model holds exactly one root <node>");
    auto t = std::make_shared<ModelTemplate>();
    t->name = src;
    Reader reader(source);
    // The root inherits layer 0 and counts as depth 1.
    t->root = reader.Node(rootNode, 0);
    return t;
}

std::shared_ptr<const ModelTemplate> ModelTemplate::Load(std::string_view path) {
    const ResolvedResource* r = Resources::Lookup(path);
    if (!r || r->extension != "model") return nullptr;
    // Reading a model loads its clips through AnimationClip::Load, so Cached is entered again
    // while this callback runs.
    return Resources::Cached<ModelTemplate>(r->logicalPath, [&]() -> std::shared_ptr<const ModelTemplate> {
        auto text = Resources::LoadText(r->fileName);
        if (!text) return nullptr;
        return Parse(*text, r->fileName);
    });
}

SceneObject* ModelTemplate::Instantiate(Transform* parent) const {
    // Skipping CheckClasses for a kept instance is sound, as a pooled template has no component
    // entries. When nothing is kept, the normal build follows.
    if (_Pooled()) {
        if (SceneObject* kept = _Pool().Take(parent)) return kept;
    }
    // An unknown class throws while there are no objects yet, so no half-built tree is left in the
    // scene.
    CheckClasses(root, name);  // before anything is built
    std::vector<Built> built;
    built.reserve(NodeCount(root));
    BuildTree(root, parent, built);

    // Each object gets its animation, then its particles, then its component entries in file
    // order.
    for (auto& [obj, node, playsDefault] : built) {
        if (node->anim) {
            auto* anim = obj->AddComponent<Animation>();
            for (auto& [clipName, clip] : node->anim->clips) anim->AddClip(clip, clipName);
            anim->SetDefaultClip(node->anim->defaultClip);
            if (!node->anim->defaultClip.empty()) playsDefault = anim;
        }
        if (node->particles) obj->AddComponent<ParticleSystem>()->SetSettings(*node->particles);
        for (auto& entry : node->components) {
            Component* c = ComponentRegistry::Add(*obj, entry.className);
            // Attributes are delivered right after the component is added; a class that is not a
            // ModelAttributeReceiver has them ignored without a message.
            if (auto* receiver = dynamic_cast<ModelAttributeReceiver*>(c))
                World::Guard("SetModelAttributes", [&] { receiver->SetModelAttributes(entry.attributes); });
        }
    }
    // Waits until every component in the tree exists. Sample then applies the default clip's pose
    // before the caller gets the object.
    for (auto& b : built)
        if (b.playsDefault) {
            b.playsDefault->Play();
            b.playsDefault->Sample();
        }
    // Nodes are switched off last, so components are added and default clips started before that.
    for (auto& b : built)
        if (!b.node->active) b.object->SetActive(false);
    // Only finished builds are adopted, and the pool makes room now for the day this instance
    // ends.
    if (_Pooled()) _Pool().Adopt(*built.front().object);
    return built.front().object;
}

SceneObject* ModelTemplate::Instantiate(std::string_view path, Transform* parent) {
    auto t = Load(path);
    // Null when there is no such model; one with bad content throws from Load instead.
    return t ? t->Instantiate(parent) : nullptr;
}

}  // namespace Engine
