// Milliseconds per frame: drawing through the software surface, and updating many objects.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"

using namespace Engine;

namespace {

void Start(Backend video) {
    RuntimeOptions opt;
    opt.video = video;
    opt.contentRoot = TESS_CONTENT_DIR;
    opt.fixedStep = 1.0f / 60.0f;
    opt.seed = 12345;
    opt.width = 1136;
    opt.height = 640;
    Runtime::Init(opt);
}

std::shared_ptr<Texture> Checker() {
    auto t = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t->SetPixel(x, y, ((x / 8 + y / 8) % 2) ? Color{1, 0.8f, 0.6f, 0.9f} : Color{0.3f, 0.5f, 1, 1});
    return t;
}

class Spin : public Component {
public:
    void Update() override {
        angle_ += 1;
        transform().SetLocalEulerAngles({0, 0, angle_});
        transform().SetLocalPosition(transform().LocalPosition() + Vector3{0.001f, 0, 0});
    }

private:
    float angle_ = 0;
};

// 500 textured 64-pixel quads, alpha blended, at 1136 x 640: one pixel per world unit.
void BM_SoftwareFrame500Quads(benchmark::State& state) {
    Start(Backend::Software);
    auto* cam = SceneObject::Create("cam")->AddComponent<Camera>();
    cam->transform().SetLocalPosition({568, 320, -10});
    cam->SetOrthographicSize(320);
    auto mesh = std::make_shared<Mesh>(Mesh::Quad({64, 64}));
    auto mat = std::make_shared<Material>("Transparent/Constant", Checker(), Color{1, 1, 1, 1});
    for (int i = 0; i < 500; ++i) {
        auto* o = SceneObject::Create("quad");
        o->transform().SetLocalPosition({Random::Range(0.0f, 1136.0f), Random::Range(0.0f, 640.0f), Random::Range(0.0f, 5.0f)});
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(mesh);
        r->SetSharedMaterial(mat);
    }
    for (auto _ : state) World::Frame();
    Runtime::Shutdown();
}
BENCHMARK(BM_SoftwareFrame500Quads)->Unit(benchmark::kMillisecond);

// 10,000 objects whose component moves and turns them every frame (nothing drawn).
void BM_Update10000Objects(benchmark::State& state) {
    Start(Backend::Null);
    auto* root = SceneObject::Create("root");
    for (int i = 0; i < 10000; ++i) SceneObject::Create("o", &root->transform())->AddComponent<Spin>();
    for (auto _ : state) World::Frame();
    Runtime::Shutdown();
}
BENCHMARK(BM_Update10000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
