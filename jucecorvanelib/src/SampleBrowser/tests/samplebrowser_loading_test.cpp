// The failed-load popup and the length check of a chosen sample's path, on a popup that records
// what it was told.

#include "jucecorvanelib/src/SampleBrowser/SampleLoading.h"

#include "basictools/tests/helpers/LogCapture.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::JuceCorvaneLib;
namespace Files = Corvane::JuceCorvaneLib::SampleBrowserFiles;

namespace
{

// Records the calls a popup receives as lines of text, so that the tests can compare content and
// order without a window. The tests pass the recorder by pointer to the loading functions and then
// read mCalls. A null popup is accepted as well: the length check still returns its verdict, which
// does not depend on anything being shown.
class RecordingPopup : public DeclarativeUI::IMessagePopup
{
public:
    void SetType(int kind) override { mCalls.push_back("type " + std::to_string(kind)); }
    void SetTitle(const std::string& title) override { mCalls.push_back("title " + title); }
    void SetMessage(const std::string& text) override { mCalls.push_back("message " + text); }
    // Flags become words only when set: "button 0 Ok shown closes" is a visible button that closes
    // the popup and has no action.
    void SetButton(int index, const std::string& text, bool shown, ButtonAction action, bool close) override
    {
        mCalls.push_back("button " + std::to_string(index) + " " + text + (shown ? " shown" : "") +
                         (action ? " action" : "") + (close ? " closes" : ""));
    }
    void OpenPopup() override { mCalls.push_back("open"); }

    std::vector<std::string> mCalls;
};

TEST(SampleLoading, ALoadFailureOpensTheErrorPopupWithItsReason)
{
    RecordingPopup popup;
    Files::ShowLoadingFailed(&popup, "");
    // Opening comes last, once type, texts and button are set.
    EXPECT_EQ(popup.mCalls, (std::vector<std::string>{"type 4", "title Loading failed", "message Failed to load sample.",
                                                      "button 0 Ok shown closes", "open"}));
    Files::ShowLoadingFailed(nullptr, "no popup"); // nothing happens
}

TEST(SampleLoading, PathsOfAtMost256BytesAreWritten)
{
    LogCapture log{{"sample"}};
    RecordingPopup popup;
    // One slash and 255 letters make 256 bytes, the longest accepted path; one more letter gives
    // 257 and is refused.
    const std::string fits = "/" + std::string(255, 'a');
    EXPECT_TRUE(Files::CheckSamplePathLength(fits, &popup));
    EXPECT_TRUE(popup.mCalls.empty());
    const std::string tooLong = fits + "b";
    EXPECT_FALSE(Files::CheckSamplePathLength(tooLong, &popup));
    EXPECT_TRUE(log.HasLocatedMessage("sample", CLog::kError, "CheckSamplePathLength",
                                      "The selected sample path is too long to be loaded. (" + tooLong + ")."));
    // The same five calls as for any failed load; index 2 is the message, after type and title.
    ASSERT_EQ(popup.mCalls.size(), 5u);
    EXPECT_EQ(popup.mCalls[2], "message Failed to load sample: Sample path is too long.");
    EXPECT_FALSE(Files::CheckSamplePathLength(tooLong, nullptr)) << "refused without a popup too";
}

} // namespace
