// Milliseconds per frame: 200 models of 10 parts each, every part animated by a looping clip.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

using namespace Engine;

namespace {

// PARTS has to match the tree AddContent builds, one body plus 3 chains of 3 limbs; it also sizes
// the array of track paths. Together the two give 2,000 animated parts.
constexpr int MODELS = 200;
constexpr int PARTS = 10;

// A body with nine limbs in chains of three; each part a quad turning, two bobbing, one blinking.
void AddContent() {
    std::string model = "<model><node name=\"fig\"><anim default=\"walk\" clips=\"mot/bench/walk\"/>";
    std::string clip = "<clip length=\"1\" wrap=\"loop\">";
    std::string paths[PARTS];
    paths[0] = "p0";
    model += "<node name=\"p0\"><quad size=\"0.2 0.4\" pivot=\"0.5 0\" tex=\"tex/demo/figure\" uv=\"0 0 0.5 1\"/>";
    for (int chain = 0; chain < 3; ++chain) {
        std::string parent = "p0";
        for (int k = 0; k < 3; ++k) {
            // Parts are numbered chain by chain after the body: chain 2, k 1 gives 1 + 6 + 1 = 8,
            // whose path is p0/p7/p8.
            int i = 1 + chain * 3 + k;
            std::string name = "p" + std::to_string(i);
            paths[i] = (k == 0 ? std::string("p0") : paths[i - 1]) + "/" + name;
            // The node is left open here so that the next limb nests inside it; the three closing
            // tags after the inner loop end the chain.
            model += "<node name=\"" + name + "\" pos=\"0.05 0.1 -0.001\"><quad size=\"0.05 0.1\" pivot=\"0.5 1\" " +
                     "tex=\"tex/demo/figure\" uv=\"0.5 0 1 1\"/>";
        }
        model += "</node></node></node>";
    }
    model += "</node></node></model>";
    for (int i = 0; i < PARTS; ++i) {
        // The swing grows with the part number, from 10 for p0 to 55 for p9. Each track ends on
        // the value it starts with, so the loop has no jump.
        clip += "<track node=\"" + paths[i] + "\" prop=\"rot.z\"><key t=\"0\" v=\"0\"/><key t=\"0.5\" v=\"" +
                std::to_string(10 + i * 5) + "\"/><key t=\"1\" v=\"0\"/></track>";
    }
    clip += R"(<track node="p0" prop="pos.y"><key t="0" v="0"/><key t="0.5" v="0.02"/><key t="1" v="0"/></track>)";
    clip += R"(<track node="p0/p1" prop="pos.x"><key t="0" v="0.05"/><key t="0.5" v="0.06"/><key t="1" v="0.05"/></track>)";
    // Step interpolation holds alpha at 1 for the first half of the clip and at 0.5 for the
    // second, with no fade between.
    clip += R"(<track node="p0/p4" prop="color.a" interp="step"><key t="0" v="1"/><key t="0.5" v="0.5"/></track>)";
    clip += R"(<event t="0.5" fn="AnimEventFunc" str="step" int="0"/></clip>)";
    // Overlay names carry the file extension, while the model's clips attribute and
    // ModelTemplate::Load leave it out.
    Resources::SetOverlay("model/bench/figure.model", model);
    Resources::SetOverlay("mot/bench/walk.clip", clip);
}

// The order matters: the runtime comes up first, then the overlays, and only then is the model
// loaded from them. Returns false if an instance lacks the expected tree. Shutting down is left to
// the caller in either case.
bool Start() {
    RuntimeOptions opt;
    opt.video = Backend::Null;
    opt.contentRoot = TESS_CONTENT_DIR;
    opt.fixedStep = 1.0f / 60.0f;
    // A fixed seed gives the same positions and clip phases on each run, which keeps timings
    // comparable.
    opt.seed = 12345;
    Runtime::Init(opt);
    AddContent();
    SceneObject::Create("cam")->AddComponent<Camera>();
    auto t = ModelTemplate::Load("model/bench/figure");
    for (int i = 0; i < MODELS; ++i) {
        SceneObject* m = t->Instantiate();
        m->transform().SetLocalPosition({Random::Range(-5.0f, 5.0f), Random::Range(-3.0f, 3.0f), 0});
        // out of step with each other, as a crowd would be
        m->GetComponent<Animation>()->GetState("walk")->SetTime(Random::Range(0.0f, 1.0f));
        // The last limb of the last chain is found only if the nodes nested as intended.
        if (!m->transform().Find("p0/p7/p8/p9")) return false;
    }
    return true;
}

// The animation phase alone: clip sampling, blending and writing the transforms.
void BM_Animate200Models10Parts(benchmark::State& state) {
    // After SkipWithError the loop below runs zero times, so control falls through to Shutdown
    // without measuring anything.
    if (!Start()) state.SkipWithError("the model lacks its parts");
    // Only the loop is timed, not Start. At 1/60 s an iteration, 60 iterations play the one-second
    // clip once.
    for (auto _ : state) Animation::AdvanceAll(1.0f / 60.0f);
    Runtime::Shutdown();
}
BENCHMARK(BM_Animate200Models10Parts)->Unit(benchmark::kMillisecond);

// A whole frame with the null back end (the camera pass still sorts and projects every part).
void BM_Frame200Models10Parts(benchmark::State& state) {
    if (!Start()) state.SkipWithError("the model lacks its parts");
    // No step is passed here: the frame takes its time from the fixedStep set in Start.
    for (auto _ : state) World::Frame();
    Runtime::Shutdown();
}
BENCHMARK(BM_Frame200Models10Parts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Log::SetQuiet(true);
    benchmark::Initialize(&argc, argv);
    // Stops on a mistyped option before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
