/*
 * Checks the debug log: its on-screen trace text, its flag-filtered messages, its file writer, its
 * frame counter and the drawing of the trace. Trace and Debug are separate paths: Trace builds up
 * Msg and also writes to the engine log, while Debug writes to the engine log alone, and only for
 * flags enabled by Init. All of this is static state, so the fixture resets it before and after
 * each test.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/labels/Label.h"
#include "engine/render/Screen.h"
#include "framework/debug/DLog.h"
#include "framework/GameException.h"
#include "support/TestFixture.h"

using DDebug::DLog;

class DLogTest : public TessTest {
protected:
    void SetUp() override {
        TessTest::SetUp();
        DLog::_ResetStatics();
    }
    void TearDown() override {
        DLog::_ResetStatics();
        TessTest::TearDown();
    }
    static std::string ReadAll(const std::filesystem::path& p) {
        // Binary mode keeps the bytes as written, with no line-end conversion on platforms that do
        // it.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(DLogTest, TenOneLineTracesKeepLinesTwoToTen) {
    EXPECT_FALSE(DLog::Msg);
    for (int i = 1; i <= 10; ++i) DLog::Trace("line" + std::to_string(i));
    // Each trace ends in a newline, so the text splits into one piece more than it has lines. Nine
    // lines already make the ten pieces that fit, and the tenth trace pushes out "line1".
    EXPECT_EQ(*DLog::Msg, "line2\nline3\nline4\nline5\nline6\nline7\nline8\nline9\nline10\n");
    EXPECT_TRUE(Engine::Log::Contains("line10", Engine::LogLevel::Info));
}

TEST_F(DLogTest, EmptyTraceAddsAnEmptyLine) {
    DLog::Trace("a");
    DLog::Trace("");
    DLog::Trace("b");
    EXPECT_EQ(*DLog::Msg, "a\n\nb\n");
}

TEST_F(DLogTest, MultiLineTraceOntoFullLogRemovesOnePiece) {
    for (int i = 1; i <= 9; ++i) DLog::Trace(std::to_string(i));
    ASSERT_EQ(*DLog::Msg, "1\n2\n3\n4\n5\n6\n7\n8\n9\n");  // 10 pieces: full
    DLog::Trace("x\ny\nz");
    // 13 pieces before trimming; only "1" goes.
    EXPECT_EQ(*DLog::Msg, "2\n3\n4\n5\n6\n7\n8\n9\nx\ny\nz\n");
    // A trace removes at most one piece, so the log stays longer than ten after a multi-line
    // trace: "w" pushes out only "2" and the length does not shrink back.
    DLog::Trace("w");
    EXPECT_EQ(*DLog::Msg, "3\n4\n5\n6\n7\n8\n9\nx\ny\nz\nw\n");
}

TEST_F(DLogTest, ExceptionTraceIsMessageThenEmptyStack) {
    DLog::Trace(Core::GameException("_AddChr(c999)"));
    // The second newline closes the stack part, which is empty for an exception that is built but
    // not thrown here.
    EXPECT_EQ(*DLog::Msg, "_AddChr(c999)\n\n");
}

TEST_F(DLogTest, DebugWritesOnlyForFlagsOfTheFirstInit) {
    DLog::Debug("before init", "ai");
    EXPECT_FALSE(Engine::Log::Contains("before init"));

    // A repeated flag is accepted and has no further effect.
    DLog::Init({"ai", "hit", "ai"});
    DLog::Init({"sound"});  // later calls change nothing
    DLog::Debug(42, "ai");
    DLog::DebugWarning(1.5f, "hit");
    DLog::Debug("muted", "sound");
    DLog::Debug(std::string("also muted"), "other");
    EXPECT_TRUE(Engine::Log::Contains("42", Engine::LogLevel::Info));
    EXPECT_TRUE(Engine::Log::Contains("1.5", Engine::LogLevel::Warning));
    EXPECT_FALSE(Engine::Log::Contains("muted"));
    EXPECT_FALSE(DLog::IsEnabled("sound"));

    ExpectError("bad hit");
    DLog::DebugError("bad hit", "hit");
    EXPECT_TRUE(Engine::Log::Contains("bad hit", Engine::LogLevel::Error));
    // Debug output never reaches the on-screen trace.
    EXPECT_FALSE(DLog::Msg);
}

TEST_F(DLogTest, WriteFileCreatesFoldersAndReplacesTheFile) {
    ASSERT_TRUE(DLog::WriteFile("logs/day/a.txt", "first"));
    ASSERT_TRUE(DLog::WriteFile("logs/day/a.txt", "2"));
    // The second text is shorter on purpose: writing over the old bytes without truncating would
    // leave "2irst".
    EXPECT_EQ(ReadAll(DataDir() / "logs/day/a.txt"), "2");
    // An absolute path inside the data folder is fine too.
    ASSERT_TRUE(DLog::WriteFile((DataDir() / "b.txt").string(), "b"));
    EXPECT_EQ(ReadAll(DataDir() / "b.txt"), "b");
}

TEST_F(DLogTest, WriteFileRefusesPathsOutsideTheDataFolder) {
    ExpectError("is not inside the data folder");
    const auto outside = DataDir().parent_path() / "dlog_escape.txt";
    // The second path only leaves the folder once its ".." parts are resolved, so a check of the
    // first characters would miss it. An empty path, a backslash and a path that ends in a slash
    // without a file name are refused as well.
    for (std::string path : {std::string("../dlog_escape.txt"), std::string("a/../../dlog_escape.txt"),
                             outside.string(), std::string(""), std::string("a\\b.txt"), std::string("dir/")}) {
        EXPECT_FALSE(DLog::WriteFile(path, "x")) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(DLogTest, FramerateIsZeroWithinTheFirstSecondThenFramesPerSecond) {
    // The fixture steps 1/64 s a frame.
    for (int i = 0; i < 64; ++i) {
        Frames(1);
        // 1/64 is exact in binary, so 64 frames add up to exactly 1 second, and the rate is only
        // worked out once the sum is past 1.
        EXPECT_EQ(DLog::Framerate(), 0) << "frame " << i;
    }
    Frames(1);
    EXPECT_EQ(DLog::Framerate(), 64);  // 65 frames over 65/64 s
    Frames(1);
    EXPECT_EQ(DLog::Framerate(), 64);  // kept until the next full second
    // Working out the rate restarted the count, so only the latest frame is in it.
    EXPECT_EQ(DLog::_fps_count, 1);
}

TEST_F(DLogTest, DrawMsgDrawsFromTenTenWithTheScreenSizeOnlyWhenSet) {
    auto* rec = Engine::Label::Recording();
    ASSERT_NE(rec, nullptr);
    rec->Clear();
    // With no trace made yet Msg is unset, and nothing is drawn.
    DLog::DrawMsg();
    EXPECT_TRUE(rec->Draws().empty());
    DLog::Trace("[E]tex/missing");
    DLog::DrawMsg();
    ASSERT_EQ(rec->Draws().size(), 1u);
    EXPECT_EQ(rec->Draws()[0].layout.rect,
              Engine::Rect(10, 10, float(Engine::Screen::Width()), float(Engine::Screen::Height())));
}
