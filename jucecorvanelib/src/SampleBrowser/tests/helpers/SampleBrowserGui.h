#pragma once

// Fixture GUIs of the sample browsers, built by the real builder over a temporary sample root:
// a sample source that only knows the root, and a browser "sb" with its lists (each inside a
// zoomable component), its buttons and the shared message popup. Parameter 10 is a data
// parameter of 300 bytes (a sample path), 11 and 12 more of them, 20 a slot selector of two
// steps; gestures are journalled.

#include "jucecorvanelib/src/SampleBrowser/SampleBrowser.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"
#include "jucecorvanelib/src/DeclarativeUI/IMissingSampleSource.h"
#include "jucecorvanelib/src/widgets/dialogs/MessagePopup.h"
#include "jucecorvanelib/src/widgets/tests/helpers/PopupXml.h"
#include "jucecorvanelib/src/widgets/tests/helpers/RootSampleSource.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/graphics/tests/helpers/ShippedFonts.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// A list element `tag` named `list` (200 x 300) inside a zoomable component at `x`.
inline std::string ZoomedList(const std::string& list, const std::string& tag, const std::string& x,
                              const std::string& extra)
{
    return "<zoomablecomponent title=\"" + list + "_zoom\" attached_comp=\"" + list + "\" x=\"" + x +
           "\" y=\"0\" w=\"200\" h=\"300\" zooming=\"0\"><" + tag + " title=\"" + list +
           "\" x=\"0\" y=\"0\" w=\"200\" h=\"300\" text-color=\"#ffc0c0c0\" " + extra + "/></zoomablecomponent>";
}

/// The lists of a browser named `name`, each in a zoomable component, and its three buttons.
inline std::string SampleBrowserChildren(const std::string& name, bool user = true,
                                         const std::string& listAttributes = "",
                                         const std::string& sampleAttributes = "")
{
    const auto zoomed = &ZoomedList;
    std::string xml = zoomed(name + "_FactoryBankList", "samplebanklist", "0", listAttributes) +
                      zoomed(name + "_SampleList", "samplelist", "400", sampleAttributes) +
                      "<ibutton title=\"" + name + "_Close\" x=\"600\" y=\"0\" w=\"20\" h=\"20\"/>";
    if (user)
        xml += zoomed(name + "_UserBankList", "samplebanklist", "200", listAttributes) + "<ibutton title=\"" + name +
               "_ImportFolder\" x=\"620\" y=\"0\" w=\"20\" h=\"20\"/><ibutton title=\"" + name +
               "_ImportSample\" x=\"640\" y=\"0\" w=\"20\" h=\"20\"/>";
    return xml;
}

/// The six children of a second-generation browser named `name`.
inline std::string NewSampleBrowserChildren(const std::string& name, const std::string& sampleAttributes = "")
{
    const auto zoomed = &ZoomedList;
    return zoomed(name + "_FactoryBankList", "newsamplebanklist", "0", "") +
           zoomed(name + "_UserBankList", "newsamplebanklist", "200", "") +
           zoomed(name + "_SampleList", "newsamplelist", "400", sampleAttributes) + "<ibutton title=\"" + name +
           "_Close\" x=\"600\" y=\"0\" w=\"20\" h=\"20\"/><ibutton title=\"" + name +
           "_ImportFolder\" x=\"620\" y=\"0\" w=\"20\" h=\"20\"/><ibutton title=\"" + name +
           "_ImportSample\" x=\"640\" y=\"0\" w=\"20\" h=\"20\"/>";
}

class SampleBrowserGui
{
public:
    SampleBrowserGui() : mSource(mTree.Root() + "/")
    {
        UseTreeWithShippedFonts(mResources, true);
        mRoot.setVisible(true);
    }
    ~SampleBrowserGui()
    {
        mRoot.DeleteAllChildren();
        Resources::GetInstance().SetResourcesFolder("");
    }

    /// Builds `xml` beside the message popup; the error text, empty on success.
    std::string BuildComponents(const std::string& xml, bool withPopup = true)
    {
        mRoot.DeleteAllChildren();
        mBuilder = std::make_unique<WidgetTestBuilder>(nullptr, nullptr, &mRoot, 0);
        AddSampleBrowserCreators(*mBuilder);
        mBuilder->mParameters.mRecordGestures = true;
        for (int id : {10, 11, 12, 13, 14})
            mBuilder->mParameters.mDataSizes[id] = 300;
        mBuilder->mParameters.mItemCounts[20] = 2;
        mBuilder->mParameters.mItemCounts[21] = 3;
        mBuilder->GetShared().mSampleSource = mWithSource ? &mSource : nullptr;
        const std::string popup = withPopup ? PopupXml("message-popup", "MessagePopup", "") : std::string();
        const bool built = mBuilder->BuildText(R"(<rootnode><components x="0" y="0" w="800" h="600">)" + xml + popup +
                                               "</components></rootnode>");
        return built ? std::string() : mBuilder->GetLastErrorMessage();
    }

    /// A browser "sb" with `attributes` (parameters included) and its children.
    std::string Build(const std::string& attributes, bool user = true, const std::string& listAttributes = "",
                      const std::string& sampleAttributes = "")
    {
        return BuildComponents(R"(<samplebrowser title="sb" x="0" y="0" w="700" h="300" default-bank="Pianos" )"
                               R"(default-user-bank="Mine" )" +
                               attributes + ">" + SampleBrowserChildren("sb", user, listAttributes, sampleAttributes) +
                               "</samplebrowser>");
    }

    SampleBrowser& Browser() { return dynamic_cast<SampleBrowser&>(*mBuilder->FindComponent("sb")); }
    MessagePopup& Popup() { return dynamic_cast<MessagePopup&>(*mBuilder->FindComponent("MessagePopup")); }
    DeclarativeUI::RecordingController& Controller(int index)
    {
        return static_cast<DeclarativeUI::RecordingController&>(Browser().GetParameterControllerAt(index));
    }
    /// The path the parameter at `index` holds.
    std::string PathAt(int index) { return Controller(index).GetDataText(); }
    /// The parameter at `index` holds `path` and the browser hears of it (as from a preset).
    void SetPath(int index, const std::string& path)
    {
        Controller(index).mData.assign(path.begin(), path.end());
        Browser().UpdateViewFromModel(Controller(index).mId);
    }
    /// After a write by the browser, the model tells it back.
    void Echo(int index = 0) { Browser().UpdateViewFromModel(Controller(index).mId); }
    std::vector<std::string>& Journal() { return mBuilder->mParameters.mJournal; }
    /// Writes a dropped list's pieces, "drop/a.wav", the folder "drop/Folder" (with f.wav) and
    /// "drop/b.txt", clears the journal and answers the ';'-separated list of their paths.
    std::string DropList()
    {
        mTree.Touch("drop/a.wav");
        mTree.Touch("drop/Folder/f.wav");
        mTree.Touch("drop/b.txt");
        Journal().clear();
        return mTree.Path("drop/a.wav") + ";" + mTree.Path("drop/Folder") + ";" + mTree.Path("drop/b.txt");
    }

    TempTree mResources;
    TempTree mTree;
    RootSampleSource mSource;
    bool mWithSource = true;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
};

/// The shown names of a list's rows.
inline std::vector<std::string> RowTexts(const SampleBrowserList& list)
{
    std::vector<std::string> texts;
    for (const auto& item : list.GetItems())
        texts.push_back(item->GetText());
    return texts;
}

} // namespace Corvane::JuceCorvaneLib::test
