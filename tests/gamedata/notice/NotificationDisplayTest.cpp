/*
 * Drives the notice pop-up with scripted transport answers, simulated frames and button names,
 * then checks its view state and what the manager keeps. Control runs from the loading view, while
 * the picture is fetched, to the main view, which marks the notice seen and saves it. From there a
 * share tap sends a token, and the service's answer decides whether gold is credited. The sender's
 * completion count shows when a pop-up has ended, and the manager's gold, the stored file and the
 * input switch are shared state that the tests read back.
 */
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "framework/Base64.h"
#include "framework/sound/SoundController.h"
#include "gamedata/notice/NotificationDisplay.h"
#include "NoticeFixture.h"

using namespace Core::Notification;
using Engine::FakeResponse;
using Engine::Log;
using Engine::LogLevel;

namespace {
constexpr const char* IMG = "https://img.example.invalid/n.png";
}

class DisplayTest : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        Core::DataManager::_AddMsgDB("data/sys/msg");
        png = *Engine::Resources::LoadBytes("tex/demo/dot");
        data = std::make_shared<NotificationData>("n1", "en", IMG, "Share text", "https://link.example.invalid/n1",
                                                  Date(2015, 4, 1), Date(2015, 4, 30), false, "",
                                                  Lib::Version(1, 0), 300);
        // The notice goes to the manager as well as to the pop-up, because saving writes the
        // manager's list; otherwise the seen mark could not show up in the stored text.
        Manager::Add(data);
    }

    // Opens the pop-up and lets the picture arrive.
    NotificationDisplay* Open(int polls = 1) {
        // The answer must be scripted before the pop-up asks for the picture. One frame more than
        // the poll count is run, so the default of 1 takes two frames.
        Fake().Script(IMG, FakeResponse(200, png, polls));
        display = NotificationDisplay::Create(&sender, data);
        ref = display;
        Frames(polls + 1);
        return display;
    }
    // The share request the pop-up sent last, answered with body.
    void AnswerShare(const std::string& body, int status = 200) {
        // Scripted before the tap, since the tap is what sends the request. Input has to be
        // blocked straight after the tap, before a frame has run.
        Fake().Script(NotificationDisplay::ShareUrl(), FakeResponse(status, body));
        display->_Input_HitGUI("notification_share_bt");
        EXPECT_FALSE(Core::GameVar::CanOperator) << "blocked until the answer";
        Frames(2);
    }
    // Builds two sibling elements with no common root, so the reader has to accept a fragment. The
    // token goes back in its Cipher form, while the request carries it as CipherToken returns it.
    std::string Answer(bool result, const std::string& token) {
        return "<cipher>" + NotificationDisplay::Cipher(token) + "</cipher><result>" + (result ? "True" : "false") +
               "</result>";
    }
    // The count is cumulative over the recorded bridge calls, so callers compare it with a running
    // total and not with 1 per answer.
    int Shares() const {
        int n = 0;
        for (auto& c : Engine::Platform::BridgeCalls())
            if (c.bridge == "share") ++n;
        return n;
    }

    std::string png;
    std::shared_ptr<NotificationData> data;
    CountingSender sender;
    NotificationDisplay* display = nullptr;
    // Turns false once the pop-up is destroyed, which the raw display pointer cannot tell. Tests
    // that expect an end check this one.
    Engine::Ref<NotificationDisplay> ref;
};

TEST(NoticeProgressText, FourSpacesAndWholePercentRoundingHalvesToEven) {
    EXPECT_FALSE(NotificationDisplay::ProgressText(0));
    // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 goes down to the even 12
    // and 37.5 up to the even 38. 0.004 still gives a text, unlike a plain 0.
    const std::pair<float, const char*> cases[] = {
        {0.25f, "    25%"}, {0.5f, "    50%"}, {0.125f, "    12%"}, {0.375f, "    38%"}, {1.0f, "    100%"}, {0.004f, "    0%"}};
    for (auto [p, text] : cases) EXPECT_EQ(NotificationDisplay::ProgressText(p), text) << p;
}

TEST(NoticeShareCipher, UnCipherReversesTheServiceRuleOnly) {
    const std::string token = NotificationDisplay::NewToken();
    ASSERT_EQ(token.size(), 36u);
    // Dashes at these indexes split the 36 characters into groups of 8, 4, 4, 4 and 12.
    for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(token[i], '-');
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef-"), std::string::npos);
    EXPECT_NE(token, NotificationDisplay::NewToken());
    EXPECT_EQ(NotificationDisplay::UnCipher(NotificationDisplay::Cipher(token)), token);
    // Refused in turn: empty input, characters outside the alphabet, a length that is not a
    // multiple of four, missing padding, data after padding, and unused low bits that are not zero
    // (R is 17, binary 010001, and its last four bits should be 0).
    for (const char* bad : {"", "!!!!", "abc", "YQ", "YQ=a", "YR=="}) EXPECT_FALSE(NotificationDisplay::UnCipher(bad)) << bad;
    // Eleven bytes leave two over after three groups of three, hence the single padding sign. The
    // same value appears in the share request's usr field with that sign escaped as %3D.
    EXPECT_EQ(Lib::Base64::Encode("k7Qm2Rv9TxL"), "azdRbTJSdjlUeEw=");
    // The example of docs/share-service.md.
    EXPECT_EQ(NotificationDisplay::Cipher("0b6ae1c2-5f3d-4a7e-9c10-2d4e6f8a9b0c"),
              "YzBiOWE4ZjZlNGQyLTAxYzktZTdhNC1kM2Y1LTJjMWVhNmIw");
}

TEST_F(DisplayTest, LoadingShowsProgressThenTheMainViewMarksSeenAndSaves) {
    // With four polls, one frame makes the progress 1/4, which is the 25% expected below.
    Fake().Script(IMG, FakeResponse(200, png, 4));
    display = NotificationDisplay::Create(&sender, data);
    EXPECT_TRUE(Core::GameVar::CanOperator);
    EXPECT_TRUE(display->GetView().loading);
    EXPECT_EQ(display->GetView().progressText, "Connecting..") << "progress 0 changes nothing";
    EXPECT_EQ(display->GetView().loadingText, "Loading....");
    Frames(1);
    EXPECT_EQ(display->GetView().progressText, "    25%");
    RunSeconds(0.3f + 2 * STEP);  // picture arrives on the way
    EXPECT_FALSE(display->GetView().loading);
    EXPECT_TRUE(display->GetView().main);
    EXPECT_TRUE(display->GetView().urlEnabled);
    EXPECT_TRUE(display->GetView().shareEnabled);
    EXPECT_TRUE(display->GetView().goldText);
    EXPECT_FALSE(display->GetView().update);
    EXPECT_TRUE(data->IsChecked());
    EXPECT_NE(StoredText().find("<checked>True</checked>"), std::string::npos);
    // The main view is still open here; the sender hears of completion when the pop-up ends, not
    // when the picture arrives.
    EXPECT_EQ(sender.completes, 0);
}

TEST_F(DisplayTest, LoadingTextScrollsEveryThirdOfASecond) {
    // A thousand polls keep the picture away, so the loading view lasts for the whole test. One
    // character has moved from front to back at 0.32 s and a second one by 0.64 s.
    Fake().Script(IMG, FakeResponse(200, png, 1000));
    display = NotificationDisplay::Create(&sender, data);
    RunSeconds(0.32f);
    EXPECT_EQ(display->GetView().loadingText, "oading....L");
    RunSeconds(0.32f);
    EXPECT_EQ(display->GetView().loadingText, "ading....Lo");
}

TEST_F(DisplayTest, UpdateOfferReplacesLinkAndShareAndLeavesTheNoticeUnseen) {
    struct Case {
        Lib::Version version;
        bool update;
    };
    // Version 1.0 gets the normal view, but 1.0.0 gets the update offer like 1.1: a stated third
    // part, even zero, ranks above an absent one.
    const Case cases[] = {{Lib::Version(1, 0), false}, {Lib::Version(1, 1), true}, {Lib::Version(1, 0, 0), true}};
    for (const auto& k : cases) {
        data->Version = k.version;
        // The first round marks the shared notice seen, so the mark is cleared before each round
        // to make the later check meaningful.
        data->SetIsChecked(false);
        Open();
        EXPECT_EQ(display->GetView().update, k.update) << k.version.ToString();
        EXPECT_EQ(data->IsChecked(), !k.update) << k.version.ToString();
        EXPECT_EQ(display->GetView().urlEnabled, !k.update);
        EXPECT_EQ(display->GetView().shareEnabled, !k.update);
        EXPECT_EQ(display->GetView().goldText, !k.update);
        display->_Input_HitGUI("notification_close_bt");
        Frames(1);
    }
    EXPECT_EQ(sender.completes, 3);
}

TEST_F(DisplayTest, EmptyShareOrLinkDisablesItsButtonAndNoGoldNoText) {
    // Share is emptied and URL is made absent, so both ways of having no value are covered between
    // the two buttons.
    data->Share = "";
    data->URL.reset();
    data->Gold = 0;
    Open();
    EXPECT_FALSE(display->GetView().shareEnabled);
    EXPECT_FALSE(display->GetView().urlEnabled);
    EXPECT_FALSE(display->GetView().goldText);
}

TEST_F(DisplayTest, FailedOrUndecodablePictureEndsAsSkippedWithoutMarkingSeen) {
    // Covers a bad status, a transport failure and a good status whose body is no picture. Each
    // must send one completion and destroy the pop-up; the notice stays unseen and so can be
    // offered again.
    for (FakeResponse r : {FakeResponse(404, "nope"), FakeResponse::Failure("connection refused"), FakeResponse(200, "not a picture")}) {
        sender.completes = 0;
        Fake().Script(IMG, r);
        display = NotificationDisplay::Create(&sender, data);
        ref = display;
        Frames(3);
        EXPECT_EQ(sender.completes, 1);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(data->IsChecked());
    }
    // Saving belongs to reaching the main view, so three failed pictures leave no file behind.
    EXPECT_FALSE(Engine::Platform::Exists(Manager::GetDataPath()));
}

TEST_F(DisplayTest, EmptyPictureAddressEndsThePopUp) {
    data->Img.reset();
    display = NotificationDisplay::Create(&sender, data);
    ref = display;
    Frames(2);
    EXPECT_EQ(sender.completes, 1);
    EXPECT_FALSE(ref);
}

TEST_F(DisplayTest, SkipCancelsThePictureAndItsLateAnswerReachesNoOne) {
    Fake().Script(IMG, FakeResponse(200, png, 5));
    display = NotificationDisplay::Create(&sender, data);
    ref = display;
    Frames(1);
    display->_Input_HitGUI("notification_skip_bt");
    EXPECT_EQ(sender.completes, 1);
    // Eight more frames go past the fifth poll, when the answer would have come. A count still at
    // 1 shows that it did not complete the pop-up a second time.
    Frames(8);
    EXPECT_EQ(sender.completes, 1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(data->IsChecked());
}

TEST_F(DisplayTest, ShareRequestCarriesTheFieldsTheServiceExpects) {
    Open();
    // The echoed token is wrong on purpose of no effect here: only the request is examined, and it
    // is the last one sent, after the picture's.
    AnswerShare(Answer(true, "x"));
    const auto& reqs = Fake().Requests();
    ASSERT_FALSE(reqs.empty());
    const auto& post = reqs.back();
    EXPECT_EQ(post.url, "https://service.example.invalid/lanterndeep/flags/");
    EXPECT_EQ(post.method, Engine::HttpRequest::Method::Post);
    EXPECT_EQ(post.body, "key=https%3A%2F%2Flink.example.invalid%2Fn1&value=true&mode=add&cipher=" +
                             display->CipherToken() + "&usr=azdRbTJSdjlUeEw%3D");
}

namespace {
// A finished response as the transport would deliver it.
Lib::Http::HttpResponse Finished(int status, std::string body, std::optional<std::string> error = std::nullopt) {
    // Finishes a request by hand, without the transport, so that a test can pass any mix of
    // status, body and error straight to _FlagHttp_Complete.
    auto r = std::make_shared<Engine::HttpRequest>(Engine::HttpRequest::Method::Post, "https://s", "");
    r->_Finish(status, std::move(body), std::move(error));
    return r;
}
}  // namespace

TEST_F(DisplayTest, VerifiedShareCreditsOncePerPopUp) {
    Open();
    display->_Input_HitGUI("notification_share_bt");  // makes the token; its own request fails unscripted
    Frames(2);
    const std::string token = display->CipherToken();
    display->_FlagHttp_Complete(nullptr, Finished(200, Answer(true, token)));
    display->_FlagHttp_Complete(nullptr, Finished(200, Answer(true, token)));
    EXPECT_EQ(Manager::Gold, 300);
    EXPECT_TRUE(display->IsShare());
    // One dialog comes from the tap's own failed request and two from the answers passed in by
    // hand, while the repeated answer leaves the gold at 300.
    EXPECT_EQ(Shares(), 3) << "the share dialog opens after every answer";
    EXPECT_TRUE(Core::GameVar::CanOperator);

    // A new pop-up for the same notice can credit again.
    display->_Input_HitGUI("notification_close_bt");
    Frames(1);
    Open();
    display->_Input_HitGUI("notification_share_bt");
    Frames(2);
    display->_FlagHttp_Complete(nullptr, Finished(200, Answer(true, display->CipherToken())));
    EXPECT_EQ(Manager::Gold, 600);
}

TEST_F(DisplayTest, UnverifiedAnswersPayNothingAndStillOpenTheShareDialog) {
    Open();
    display->_Input_HitGUI("notification_share_bt");
    Frames(2);
    const std::string token = display->CipherToken();
    // These three errors belong to the "missing cipher", "not XML" and "nested" cases below.
    ExpectError("share answer without cipher");
    ExpectError("share answer is not XML");
    ExpectError("nested too deeply");
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<b>";
    for (int i = 0; i < 100000; ++i) deep += "</b>";
    struct Case {
        const char* what;
        Lib::Http::HttpResponse response;
    };
    const Case cases[] = {
        {"wrong echo", Finished(200, Answer(true, NotificationDisplay::NewToken()))},
        {"false", Finished(200, Answer(false, token))},
        {"missing cipher", Finished(200, "<result>true</result>")},
        {"not Base64", Finished(200, "<cipher>%%%</cipher><result>true</result>")},
        {"not XML", Finished(200, "<cipher>")},
        {"nested", Finished(200, "<cipher>" + deep + "</cipher><result>true</result>")},
        {"transport error", Finished(0, "", std::string("timeout after 30000 ms"))},
        {"error status", Finished(500, Answer(true, token))},
        {"cancelled", nullptr},
    };
    int shares = Shares();
    for (const auto& k : cases) {
        // Input is blocked again before each answer, so the check below proves that this very
        // answer released it. The "error status" case carries the right token, which shows that
        // the status alone is enough to withhold gold.
        Core::GameVar::CanOperator = false;
        display->_FlagHttp_Complete(nullptr, k.response);
        EXPECT_EQ(Manager::Gold, 0) << k.what;
        EXPECT_TRUE(Core::GameVar::CanOperator) << k.what;
        EXPECT_EQ(Shares(), ++shares) << k.what;
    }
    EXPECT_TRUE(Log::Contains("timeout after 30000 ms", LogLevel::Warning));
}

TEST_F(DisplayTest, NoGoldNoticeCreditsNothing) {
    // The answer below is a verified one, so the notice's own amount of 0 is what keeps the total
    // unchanged.
    data->Gold = 0;
    Open();
    display->_Input_HitGUI("notification_share_bt");
    Frames(2);
    display->_FlagHttp_Complete(nullptr, Finished(200, Answer(true, display->CipherToken())));
    EXPECT_EQ(Manager::Gold, 0);
}

TEST_F(DisplayTest, TapsPlayTheWoodSoundExceptTheMaskAndOpenOnlyHttpsLinks) {
    Sound::SoundController::Init();
    Open();
    display->_Input_HitGUI("notification_back");
    EXPECT_FALSE(Sound::SoundController::IsPlaying("wood04"));
    EXPECT_TRUE(Core::GameVar::CanOperator);
    display->_Input_HitGUI("notification_url_bt");
    EXPECT_TRUE(Sound::SoundController::IsPlaying("wood04"));
    display->_Input_HitGUI("notification_update_bt");
    // Changed while the pop-up is open, so the tap must use the current link. Its scheme is not
    // https, and the list of opened addresses stays at the earlier two.
    data->URL = "javascript:alert(1)";
    display->_Input_HitGUI("notification_url_bt");
    EXPECT_EQ(Engine::Platform::OpenedURLs(),
              (std::vector<std::string>{"https://link.example.invalid/n1",
                                        "https://store.example.invalid/store/apps/details?id=com.quorbel.Tessaline"}));
    EXPECT_TRUE(Core::GameVar::CanOperator);
}
