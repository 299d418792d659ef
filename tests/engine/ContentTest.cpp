/*
 * Checks how content is found and read: which logical paths are accepted, how overlay entries
 * resolve and are cached, and how XML is parsed, reported on and written. Tests put their files in
 * as overlays under paths with an extension and then ask for them without it, so nothing here
 * depends on files on disk.
 */
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/content/Xml.h"
#include "support/EngineFixture.h"

using namespace Engine;

class ContentTest : public EngineTest {};

TEST_F(ContentTest, BadPathsAreRefused) {
    const char* bad[] = {"", "/etc/passwd", "../secret", "data/../../x", "data\\sys", "a/..", ".."};
    for (const char* p : bad) {
        EXPECT_FALSE(Resources::IsValidPath(p)) << p;
        EXPECT_THROW(Resources::LoadText(p), ResourceError) << p;
    }
    // The explicit length of 6 keeps the embedded NUL in the view; a plain C string would end at
    // "data" and look valid.
    EXPECT_FALSE(Resources::IsValidPath(std::string_view("data\0x", 6)));
    // Spaces are allowed, and so are two dots inside a longer name such as "a..b"; only a segment
    // that is exactly ".." is refused.
    const char* good[] = {"data/sys/msg", "sound/SwordClanksLightSi FS030905", "a..b/c", "tex/font/font1"};
    for (const char* p : good) EXPECT_TRUE(Resources::IsValidPath(p)) << p;
}

TEST_F(ContentTest, OverlayResolvesByLogicalPathAndCaches) {
    Resources::SetOverlay("data/test/a.xml", "<r><x>1</x></r>");
    Resources::SetOverlay("data/test/b.txt", "hello");
    EXPECT_EQ(Resources::Resolve("data/test/a")->extension, "xml");
    EXPECT_EQ(*Resources::LoadText("data/test/b"), "hello");
    EXPECT_FALSE(Resources::LoadText("data/test/none").has_value());
    auto d1 = Resources::LoadXml("data/test/a");
    auto d2 = Resources::LoadXml("data/test/a");
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1.get(), d2.get());
    d2.reset();
    EXPECT_EQ(Resources::UnloadUnused(), 0);  // d1 still holds it
    d1.reset();
    // With the last outside pointer gone, the cached document is dropped and counted. The listing
    // below still has both entries, since unloading touches the cache and not the overlay.
    EXPECT_EQ(Resources::UnloadUnused(), 1);
    EXPECT_EQ(Resources::List("data/test"), (std::vector<std::string>{"data/test/a", "data/test/b"}));
}

TEST_F(ContentTest, MalformedXmlNamesFileAndLine) {
    // The closing r tag on the third line meets a still open x, so that is the line the error must
    // name.
    Resources::SetOverlay("data/test/bad.xml", "<r>\n<x>\n</r>");
    try {
        Resources::LoadXml("data/test/bad");
        FAIL() << "no error";
    } catch (const ResourceError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("data/test/bad.xml"), std::string::npos) << msg;
        EXPECT_NE(msg.find("line 3"), std::string::npos) << msg;
    }
}

TEST_F(ContentTest, XmlTextAndCommentRules) {
    auto doc = Xml::Parse("<r xmlns:a='u'><!-- note --><a:item> x <b>y</b>  </a:item><e>   </e></r>", "t");
    auto r = doc->child("r");
    auto first = r.first_child();
    EXPECT_EQ(Xml::LocalName(first), "#comment");
    auto item = first.next_sibling();
    EXPECT_EQ(Xml::LocalName(item), "item");
    EXPECT_EQ(Xml::InnerText(item), " x y");  // all descendants, untrimmed; the whitespace-only tail is dropped
    EXPECT_EQ(r.child("e").first_child().type(), pugi::node_null);  // whitespace-only text dropped
    std::string out = Xml::WriteFragment(*doc);
    EXPECT_EQ(out.find("<?xml"), std::string::npos);
    EXPECT_NE(out.find("\n  <!-- note -->"), std::string::npos) << out;
}
