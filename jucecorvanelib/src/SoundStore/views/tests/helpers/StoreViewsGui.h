#pragma once

// The store views' fixture: the store fixture's controller handed to its preset manager, and one
// GUI built by the real builder (the browser's and the store's rows) on that manager.

#include "jucecorvanelib/src/PresetBrowserViews/PresetBrowserViews.h"
#include "jucecorvanelib/src/PresetBrowserViews/tests/helpers/MessagePopupXml.h"
#include "jucecorvanelib/src/SoundStore/tests/helpers/StoreTestHelpers.h"
#include "jucecorvanelib/src/SoundStore/views/SoundStoreViews.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace Corvane::JuceCorvaneLib::test
{

class StoreViewsGui : public Testing::StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        mStore = store.get();
        manager.SetPresetBrowserController(std::move(store));
        mRoot.setSize(400, 300);
    }
    void TearDown() override
    {
        if (mStore != nullptr) // null when a test skipped before its set-up
            mStore->ForgetStoreViews();
        mRoot.DeleteAllChildren();
        mBuilder.reset();
        StoreFixture::TearDown();
    }

    /// Builds one GUI of `elements` on `presetManager` with the string constants given, and the
    /// shared message popup that filter lists need when `elements` have none (and
    /// mWithMessagePopup is on); the builder's last error message, empty when it built.
    std::string Build(IPresetManager* presetManager, const std::string& elements,
                      const std::map<std::string, std::string>& constants = {})
    {
        const std::string popup =
            !mWithMessagePopup || elements.find("title=\"MessagePopup\"") != std::string::npos
                ? std::string()
                : MessagePopupXml();
        return BuildDocument(presetManager,
                             "<?xml version=\"1.0\"?><rootnode syntax_version=\"2\"><predefined-styles/>"
                             "<components x=\"0\" y=\"0\" w=\"400\" h=\"300\">" +
                                 elements + popup + "</components></rootnode>",
                             constants);
    }
    /// Whether Build adds the shared message popup.
    bool mWithMessagePopup = true;
    /// Builds a whole GUI document, the GUI before it destroyed first (as a rebuild does).
    std::string BuildDocument(IPresetManager* presetManager, const std::string& document,
                              const std::map<std::string, std::string>& constants = {})
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
        mBuilder = std::make_unique<WidgetTestBuilder>(presetManager, nullptr, &mRoot, 0);
        AddPresetBrowserViewCreators(*mBuilder);
        AddSoundStoreViewCreators(*mBuilder);
        for (const auto& [name, text] : constants)
            mBuilder->GetShared().mStringConstants[name] = text;
        return mBuilder->BuildText(document) ? std::string() : mBuilder->GetLastErrorMessage();
    }
    template <class View> View& BuildView(const std::string& elements, const std::string& name,
                                          const std::map<std::string, std::string>& constants = {})
    {
        const std::string error = Build(&manager, elements, constants);
        EXPECT_EQ(error, "");
        auto* view = dynamic_cast<View*>(mBuilder->FindComponent(name));
        if (view == nullptr)
            throw std::runtime_error("no view " + name + ": " + error);
        return *view;
    }
    DeclarativeUI::SmartComponent& Part(const std::string& name)
    {
        DeclarativeUI::SmartComponent* part = mBuilder->FindComponent(name);
        if (part == nullptr)
            throw std::runtime_error("no part " + name);
        return *part;
    }

    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<WidgetTestBuilder> mBuilder;
    SoundStoreController* mStore = nullptr;
};

} // namespace Corvane::JuceCorvaneLib::test
