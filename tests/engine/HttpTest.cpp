/*
 * Checks the HTTP client's rules against a scripted fake, with no network. A test scripts a
 * response for an address, starts a request and runs frames; the request finishes during a later
 * frame, not inside the call that made it, which leaves time to attach callbacks or cancel. The
 * fake also keeps the requests it was given, so tests can look at what would have been sent.
 * Picture decoding is fed with PNG bytes built here by hand.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/http/FakeHttp.h"
#include "engine/http/Http.h"
#include "support/EngineFixture.h"

using namespace Engine;

namespace {

// A PNG of the given pixels (RGBA, top row first) with stored deflate blocks; written here so the
// test commits no binary.
std::string MakePng(int w, int h, const std::vector<uint8_t>& rgba) {
    // The bitwise CRC-32 that PNG uses: start from all ones, low bit first, inverted at the end.
    auto crc32 = [](const std::string& s) {
        uint32_t c = 0xffffffffu;
        for (unsigned char b : s) {
            c ^= b;
            // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is mixed in only when the bit shifted out was 1.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
        }
        return c ^ 0xffffffffu;
    };
    auto be32 = [](uint32_t v) {
        std::string s(4, '\0');
        for (int i = 0; i < 4; ++i) s[size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
        return s;
    };
    // The length counts the data alone, while the CRC covers the type and the data. The type must
    // have four characters.
    auto chunk = [&](const char* type, const std::string& data) {
        std::string body = std::string(type, 4) + data;
        return be32(uint32_t(data.size())) + body + be32(crc32(body));
    };
    std::string raw;
    // Each row gets a filter byte in front, so a 3 x 2 picture gives 2 * (1 + 12) = 26 raw bytes.
    // The pixel vector must hold w * h * 4 bytes.
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0');  // no filter
        raw.append(reinterpret_cast<const char*>(rgba.data()) + size_t(y) * size_t(w) * 4, size_t(w) * 4);
    }
    std::string z = "\x78\x01";
    // A stored block has a 16-bit length, so it holds at most 65535 bytes. The test for position 0
    // lets even empty data produce the one final block that a deflate stream needs.
    for (size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        // Block header: the final flag, then the length and its complement, low byte first. For 26
        // bytes that is 01 1a 00 e5 ff.
        z.push_back(last ? 1 : 0);
        z.push_back(char(n & 0xff));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xff));
        z.push_back(char((~n >> 8) & 0xff));
        z.append(raw, pos, n);
        if (last) break;
    }
    // Adler-32 of the uncompressed bytes, which ends a zlib stream. It is stored high byte first,
    // unlike the block lengths above.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    z += be32(b << 16 | a);
    // After the size come bit depth 8, colour type 6 (RGBA) and zeros for compression, filter and
    // interlace. The length 5 is spelled out because the literal would otherwise end at its first
    // zero byte.
    std::string ihdr = be32(uint32_t(w)) + be32(uint32_t(h)) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

class HttpTest : public EngineTest {
protected:
    // Http::Fake() is null under the real transport, so this may be used only while the fake is
    // installed.
    FakeHttp& fake() { return *Http::Fake(); }
};

TEST_F(HttpTest, FakeAnswersFromItsScript) {
    ASSERT_NE(Http::Fake(), nullptr);
    fake().Script("https://files.example/s/q2/notification.xml", {200, "<notifications/>"});
    fake().Script("https://files.example/gone", {404, "not here"});
    fake().Script("https://files.example/down", FakeResponse::Failure("Could not resolve host: files.example"));

    // Error and text are checked separately, because a 404 is an error and still keeps its body.
    struct Case {
        const char* url;
        std::optional<std::string> error;
        std::string text;
    } cases[] = {
        {"https://files.example/s/q2/notification.xml", std::nullopt, "<notifications/>"},
        {"https://files.example/gone", "HTTP 404", "not here"},
        {"https://files.example/down", "Could not resolve host: files.example", ""},
        {"https://files.example/unscripted", "no scripted response for https://files.example/unscripted", ""},
        {"", "empty address", ""},
    };
    for (auto& c : cases) {
        int calls = 0;
        auto r = Http::Get(c.url);
        r->OnComplete([&](HttpRequest& done) {
            ++calls;
            EXPECT_EQ(&done, r.get());
        });
        EXPECT_FALSE(r->IsDone()) << c.url;  // never completes inside the call
        Frames(1);
        EXPECT_TRUE(r->IsDone()) << c.url;
        EXPECT_EQ(r->Error(), c.error) << c.url;
        EXPECT_EQ(r->Text(), c.text) << c.url;
        EXPECT_FLOAT_EQ(r->Progress(), 1);
        // Further frames would show a callback that fires a second time.
        Frames(2);
        EXPECT_EQ(calls, 1) << c.url;
    }
    EXPECT_EQ(Http::Running(), 0);
}

TEST_F(HttpTest, AnyStatusOutside2xxIsAnError) {
    // 199 and 299 sit at the edges of the range: the first is an error, the second is not.
    for (int status : {199, 200, 204, 299, 301, 500}) {
        std::string url = "https://a.example/" + std::to_string(status);
        fake().Script(url, {status, "x"});
        auto r = Http::Get(url);
        Frames(1);
        if (status >= 200 && status < 300)
            EXPECT_FALSE(r->Error()) << status;
        else
            EXPECT_EQ(r->Error(), "HTTP " + std::to_string(status));
        EXPECT_EQ(r->Status(), status);
    }
}

// ü is two bytes in UTF-8 and becomes %C3%BC. A literal plus must become %2B, since a bare one
// stands for a space, and an empty value still sends its name and equals sign.
TEST_F(HttpTest, FormPostIsUrlEncodedInFieldOrder) {
    fake().Script("https://game.example/lanterndeep/flags/", {200, "ok"});
    auto r = Http::PostForm("https://game.example/lanterndeep/flags/",
                            {{"key", "a b"}, {"value", "1&2=3"}, {"mode", "ü/+"}, {"usr", ""}});
    Frames(1);
    EXPECT_EQ(r->Text(), "ok");
    ASSERT_EQ(fake().Requests().size(), 1u);
    EXPECT_EQ(fake().Requests()[0].method, HttpRequest::Method::Post);
    EXPECT_EQ(fake().Requests()[0].body, "key=a+b&value=1%262%3D3&mode=%C3%BC%2F%2B&usr=");
}

TEST_F(HttpTest, OnlyHttpsUnlessLoopbackIsAllowed) {
    // The first flag says whether the address passes with default settings, the second whether it
    // passes with loopback http allowed. That setting admits the numeric loopback hosts only:
    // localhost stays refused, and so does a longer name that merely begins with 127.0.0.1.
    struct Case {
        const char* url;
        bool plain, loopbackAllowed;
    } cases[] = {
        {"https://files.example/x", true, true},
        {"HTTPS://files.example/x", true, true},
        {"http://files.example/x", false, false},
        {"http://127.0.0.1:8080/x", false, true},
        {"http://[::1]/x", false, true},
        {"http://localhost/x", false, false},
        {"http://127.0.0.1.evil.example/x", false, false},
        {"ftp://files.example/x", false, false},
        {"file:///etc/passwd", false, false},
        {"https://files.example/a b", false, false},
        {"not a url", false, false},
    };
    for (auto& c : cases) {
        // CheckUrl returns the reason for a refusal, so an empty result means the address is
        // accepted.
        EXPECT_EQ(!Http::CheckUrl(c.url), c.plain) << c.url;
        HttpSettings s;
        s.allowLoopbackHttp = true;
        Http::SetSettings(s);
        EXPECT_EQ(!Http::CheckUrl(c.url), c.loopbackAllowed) << c.url;
        // Back to the defaults, which the next case's first check and the request after the loop
        // depend on.
        Http::SetSettings(HttpSettings{});
    }
    // A refused address still completes, with the reason.
    auto r = Http::Get("http://files.example/x");
    Frames(1);
    EXPECT_EQ(r->Error(), "only https addresses are allowed");
    EXPECT_TRUE(fake().Requests().empty());
}

TEST_F(HttpTest, ProgressRisesUntilDone) {
    // The third value spreads the response over four frames, so progress rises by a quarter in
    // each. Quarters are exact in a float, which is why the list below can be compared for
    // equality.
    fake().Script("https://a.example/pic", {200, "data", 4});
    auto r = Http::Get("https://a.example/pic");
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        seen.push_back(r->Progress());
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(r->IsDone());
}

TEST_F(HttpTest, CancelledRequestsNeverCallBack) {
    fake().Script("https://a.example/1", {200, "one"});
    fake().Script("https://a.example/2", {200, "two"});
    fake().Script("https://a.example/3", {200, "three", 3});
    int calls1 = 0, calls2 = 0, calls3 = 0;
    auto r1 = Http::Get("https://a.example/1");
    auto r2 = Http::Get("https://a.example/2");
    auto r3 = Http::Get("https://a.example/3");
    // r1 and r2 finish in the same poll; r1's callback cancels r2 before its turn.
    r1->OnComplete([&](HttpRequest&) {
        ++calls1;
        // r2's response is already in at this point, so calls2 staying at 0 shows that cancelling
        // also holds back a callback that was due.
        r2->Cancel();
    });
    r2->OnComplete([&](HttpRequest&) { ++calls2; });
    r3->OnComplete([&](HttpRequest&) { ++calls3; });
    r3->Cancel();  // in the frame it started
    // Cancelling takes effect inside the call, without waiting for a frame.
    EXPECT_TRUE(r3->IsDone());
    EXPECT_EQ(r3->Error(), "cancelled");
    r3->Cancel();  // twice: nothing more
    Frames(5);
    EXPECT_EQ(calls1, 1);
    EXPECT_EQ(calls2, 0);
    EXPECT_EQ(calls3, 0);
    EXPECT_TRUE(r2->IsCancelled());
    EXPECT_EQ(Http::Running(), 0);
}

TEST_F(HttpTest, BodiesOverTheCapFail) {
    HttpSettings s;
    // The cap is inclusive: 10 bytes pass and 11 fail.
    s.maxBodyBytes = 10;
    Http::SetSettings(s);
    fake().Script("https://a.example/big", {200, std::string(11, 'x')});
    fake().Script("https://a.example/fits", {200, std::string(10, 'x')});
    auto big = Http::Get("https://a.example/big");
    auto fits = Http::Get("https://a.example/fits");
    Frames(1);
    EXPECT_EQ(big->Error(), "body too large");
    EXPECT_FALSE(fits->Error());
}

TEST_F(HttpTest, BodyDecodesAsAPicture) {
    // Six pixels, several with low or zero alpha but nonzero colour, so a decoder that multiplied
    // by alpha or blanked clear pixels would be caught.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 1, 2, 3, 4, 9, 9, 9, 0, 7, 7, 7, 7};
    fake().Script("https://a.example/pic.png", {200, MakePng(3, 2, px)});
    fake().Script("https://a.example/text", {200, "not a picture"});
    fake().Script("https://a.example/missing.png", {404, MakePng(3, 2, px)});
    auto pic = Http::Get("https://a.example/pic.png");
    auto text = Http::Get("https://a.example/text");
    auto missing = Http::Get("https://a.example/missing.png");
    EXPECT_EQ(pic->Image(), nullptr);  // not yet arrived
    Frames(1);
    auto img = pic->Image();
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->rgba, px);
    // The same object comes back on a second call; the body is not decoded into a new picture each
    // time.
    EXPECT_EQ(pic->Image(), img);
    EXPECT_EQ(text->Image(), nullptr);
    // This body is a valid PNG, but the request ended in an error, so it yields no picture.
    EXPECT_EQ(missing->Image(), nullptr);

    // The size cap is read from the header, before anything is decoded.
    EXPECT_TRUE(Http::DecodeImage(MakePng(3, 2, px), 3));
    // The cap applies to the longer side: a width of 3 passes a cap of 3 and fails a cap of 2,
    // though the height is only 2.
    EXPECT_FALSE(Http::DecodeImage(MakePng(3, 2, px), 2));
    std::string huge = MakePng(3, 2, px);
    // Offset 16 follows the 8-byte signature, the chunk length and the chunk type, so this is the
    // width's highest byte. The width becomes 0x7f000003, well above the cap of 1 << 30.
    huge[16] = 0x7f;  // width in IHDR: about 2 billion
    EXPECT_FALSE(Http::DecodeImage(huge, 1 << 30));
}

}  // namespace
