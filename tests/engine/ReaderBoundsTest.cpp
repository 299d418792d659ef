// Readers of outside bytes refuse what is over their bounds before building it.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <fstream>
#include <sstream>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ModelTemplate.h"
#include "engine/content/ImageHeader.h"
#include "engine/content/Xml.h"
#include "engine/labels/Font.h"
#include "engine/render/Texture.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// Makes input at or just past a reader's limit: real PNG bytes of a chosen size, and XML nested to
// a chosen depth.
class ReaderBoundsTest : public EngineTest {
protected:
    // Goes through a file because the writer takes a path. Every call overwrites the same p.png,
    // so only the returned bytes should be kept.
    std::string PngOf(int w, int h) {
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 200);
        auto file = (DataDir() / "p.png").string();
        EXPECT_TRUE(Texture::WritePng(file, w, h, rgba));
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // All the opening tags come first and then all the closing ones, so three levels of a give
    // <a><a><a></a></a></a>.
    static std::string Nested(const std::string& open, const std::string& close, int levels) {
        std::string xml;
        for (int i = 0; i < levels; ++i) xml += open;
        for (int i = 0; i < levels; ++i) xml += close;
        return xml;
    }
};

// A 69-byte file whose header claims 60000 x 60000: refused from the header, nothing decoded.
TEST_F(ReaderBoundsTest, APictureIsMeasuredFromItsHeaderBeforeItIsDecoded) {
    std::string huge = PngOf(1, 1);
    auto be32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) huge[at + size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
    };
    // Offsets 16 and 20 hold the width and height in a PNG header. The chunk's CRC is left as it
    // was, and PngSize still reads the size.
    be32(16, 60000);
    be32(20, 60000);
    int w = 0, h = 0;
    ASSERT_TRUE(ImageHeader::PngSize(huge, w, h));
    EXPECT_EQ(w, 60000);
    EXPECT_FALSE(Texture::FromPngBytes(huge));
    Resources::SetOverlay("tex/test/huge.png", huge);
    // The expected error is announced before the load that reports it.
    ExpectError("texture is 60000 x 60000 pixels, over 4096 a side: tex/test/huge.png");
    EXPECT_FALSE(Texture::Load("tex/test/huge"));

    // The limit itself: 4096 a side reads, one more does not.
    auto edge = Texture::FromPngBytes(PngOf(Texture::MAX_SIDE, 1));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->Width(), Texture::MAX_SIDE);
    EXPECT_FALSE(Texture::FromPngBytes(PngOf(1, Texture::MAX_SIDE + 1)));
    // Cut short or not a PNG at all.
    EXPECT_FALSE(Texture::FromPngBytes(PngOf(2, 2).substr(0, 23)));
    EXPECT_FALSE(ImageHeader::Size("GIF89a", w, h));
}

TEST_F(ReaderBoundsTest, ContentXmlNestsAtMostTheLimit) {
    // The limit itself is still accepted; only one level more is refused.
    EXPECT_NO_THROW(Xml::Parse(Nested("<a>", "</a>", Xml::MAX_DEPTH), "ok.xml"));
    try {
        Xml::Parse(Nested("<a>", "</a>", Xml::MAX_DEPTH + 1), "deep.xml");
        ADD_FAILURE() << "accepted";
    } catch (const ResourceError& e) {
        // The number is written out here, so changing Xml::MAX_DEPTH means changing this text too.
        EXPECT_EQ(std::string(e.what()), "deep.xml: nested too deeply (over 64 levels)");
    }
    // Through the resource cache, as design data is read.
    Resources::SetOverlay("data/test/deep.xml", Nested("<a>", "</a>", 100000));
    EXPECT_THROW(Resources::LoadXml("data/test/deep"), ResourceError);
}

TEST_F(ReaderBoundsTest, ModelNodesNestAtMostTheLimit) {
    // The enclosing model element does not count as a level: MAX_NODE_DEPTH nodes inside it are
    // accepted.
    auto model = [&](int levels) {
        return "<model>" + Nested("<node name=\"n\">", "</node>", levels) + "</model>";
    };
    auto ok = ModelTemplate::Parse(model(ModelTemplate::MAX_NODE_DEPTH), "ok.model");
    // Follows the first child down from the root. The count starts at 1 because the root is itself
    // the outermost node. The pointer leads into the template, which ok keeps alive.
    const ModelNode* n = &ok->root;
    int depth = 1;
    while (!n->children.empty()) n = &n->children.front(), ++depth;
    EXPECT_EQ(depth, ModelTemplate::MAX_NODE_DEPTH);

    try {
        ModelTemplate::Parse(model(ModelTemplate::MAX_NODE_DEPTH + 1), "m.model");
        ADD_FAILURE() << "accepted";
    } catch (const ResourceError& e) {
        // The message gives the path of the first node that is too deep: one "n" plus 32 times
        // "/n", 33 names for a limit of 32.
        std::string path = "n";
        for (int i = 1; i <= ModelTemplate::MAX_NODE_DEPTH; ++i) path += "/n";
        EXPECT_EQ(std::string(e.what()), "m.model: node \"" + path + "\": nodes nested deeper than 32 levels");
    }
    // 10,000 levels: refused, not a stack overflow; a document read elsewhere is held to the same.
    EXPECT_THROW(ModelTemplate::Parse(model(10000), "m.model"), ResourceError);
    // pugixml itself loads this depth without complaint, so FromXml has to enforce the limit on
    // its own and cannot rely on Parse having done so.
    pugi::xml_document doc;
    const std::string deep = model(10000);
    ASSERT_TRUE(doc.load_buffer(deep.data(), deep.size()));
    EXPECT_THROW(ModelTemplate::FromXml(doc.document_element(), "m.model"), ResourceError);
}

TEST_F(ReaderBoundsTest, ParticleRateAndCountOverTheirRangeKeepTheDefaults) {
    // A value over its range falls back to the default and is not cut to the limit: a rate of 1e9
    // gives 10, not 1000, and a max of two billion gives 1000, not 10000. The other attribute
    // keeps its value, and the limits themselves are accepted without a warning.
    struct Case {
        const char* attrs;
        float rate;
        int max;
        const char* warning;
    } cases[] = {
        {R"(rate="1000" max="10000")", 1000, 10000, nullptr},
        {R"(rate="1e9" max="20")", 10, 20, "m.model: node \"a\": <particles> rate \"1e9\" is over 1000; the default 10 is used"},
        {R"(rate="5" max="2000000000")", 5, 1000,
         "m.model: node \"a\": <particles> max \"2000000000\" is over 10000; the default 1000 is used"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.attrs);
        // Otherwise a warning from an earlier case could satisfy or spoil the checks of this one.
        Log::ClearEntries();
        auto t = ModelTemplate::Parse(std::string(R"(<model><node name="a"><particles )") + c.attrs + "/></node></model>",
                                      "m.model");
        ASSERT_TRUE(t->root.particles);
        EXPECT_EQ(t->root.particles->rate, c.rate);
        EXPECT_EQ(t->root.particles->maxParticles, c.max);
        if (c.warning) EXPECT_TRUE(Log::Contains(c.warning, LogLevel::Warning));
        else EXPECT_FALSE(Log::Contains("is over", LogLevel::Warning));
    }
}

TEST_F(ReaderBoundsTest, AClipLengthOverTheLimitIsRefused) {
    auto clip = AnimationClip::Parse(R"(<clip length="1e38"><track prop="pos.x"><key t="0" v="0"/><key t="2" v="1"/></track></clip>)",
                                     "long.clip");
    // The refused length is dropped, and the clip ends at its last key, at 2 seconds.
    EXPECT_EQ(clip->length, 2.0f);
    EXPECT_TRUE(Log::Contains("long.clip: <clip>: length \"1e38\" is over 3600 seconds", LogLevel::Warning));
    // Exactly 3600 is allowed, and a clip without tracks keeps the length it states.
    EXPECT_EQ(AnimationClip::Parse(R"(<clip length="3600"/>)", "edge.clip")->length, AnimationClip::MAX_LENGTH);
    // Without a length, a key past the limit does not stretch the clip either.
    EXPECT_EQ(AnimationClip::Parse(R"(<clip><track prop="pos.x"><key t="1e30" v="0"/></track></clip>)", "k.clip")->length,
              AnimationClip::MAX_LENGTH);
}

TEST_F(ReaderBoundsTest, AnUnreadableFontIsReported) {
    auto whole = Resources::LoadBytes("font/DejaVuSans");
    ASSERT_TRUE(whole);
    // The beginning of a real font with most of its data cut away, next to a file with nothing in
    // it: two different ways to be unreadable.
    Resources::SetOverlay("font/test/Cut.ttf", whole->substr(0, 100));
    Resources::SetOverlay("font/test/Empty.ttf", "");
    EXPECT_FALSE(Font::Load("font/test/Cut"));
    EXPECT_FALSE(Font::Load("font/test/Empty"));
    EXPECT_TRUE(Log::Contains("font is not a readable TrueType file", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("font/test/Cut.ttf", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("font/test/Empty.ttf", LogLevel::Warning));
    // Said once, though every layout asks again.
    Log::ClearEntries();
    // The load still fails, but without another message, so the earlier failure is remembered.
    EXPECT_FALSE(Font::Load("font/test/Cut"));
    EXPECT_FALSE(Log::Contains("font/test/Cut.ttf"));
    // Failed fonts do not get in the way of loading a good one.
    EXPECT_TRUE(Font::Load("font/DejaVuSans"));
}

}  // namespace
