#pragma once

// A parameter model for the button tests: parameters by id with their item counts, values and
// texts; controllers that journal their gestures and writes ("begin 7", "set 7 1.00", "end 7"),
// tell the other views bound to the id of a change as the real controller does, and take or
// leave a press as MIDI learn would (mTakesPress).

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

struct ButtonTestParam
{
    ButtonTestParam() = default;
    ButtonTestParam(int items, float value, std::string name, std::string valueText = {}, bool data = false,
                    std::string dataText = {})
        : mItems(items), mValue(value), mName(std::move(name)), mValueText(std::move(valueText)), mData(data),
          mDataText(std::move(dataText))
    {
    }

    int mItems = 0; ///< 0: continuous
    float mValue = 0.0f;
    std::string mName;
    std::string mValueText; ///< empty: the value written "%.2f"
    bool mData = false;
    std::string mDataText;
    MappingTools::PotardMapper mMapping; ///< the value range its controller answers
};

class ButtonTestModel
{
public:
    std::map<std::int32_t, ButtonTestParam> mParams;
    std::vector<std::string> mJournal;
    /// What every controller answers to the press notification (MIDI learn takes the press).
    bool mTakesPress = false;
    std::multimap<std::int32_t, DeclarativeUI::IViewControlled*> mViews;

    /// A change from elsewhere (the host, a preset): every bound view is told.
    void SetFromElsewhere(std::int32_t id, float value) { Store(id, value, nullptr); }

    void Store(std::int32_t id, float value, DeclarativeUI::IViewControlled* writer)
    {
        mParams[id].mValue = value;
        std::vector<DeclarativeUI::IViewControlled*> views;
        for (auto [it, end] = mViews.equal_range(id); it != end; ++it)
            if (it->second != writer)
                views.push_back(it->second);
        for (auto* view : views)
            view->UpdateViewFromModel(id);
    }
    void Unbind(std::int32_t id, DeclarativeUI::IViewControlled* view)
    {
        for (auto [it, end] = mViews.equal_range(id); it != end; ++it)
            if (it->second == view)
            {
                mViews.erase(it);
                return;
            }
    }
    /// The journal since the last call.
    std::vector<std::string> Take() { return std::exchange(mJournal, {}); }
};

class ButtonTestController : public DeclarativeUI::IParameterController
{
public:
    ButtonTestController(ButtonTestModel& model, std::int32_t id, DeclarativeUI::IViewControlled* view)
        : mModel(model), mId(id), mView(view)
    {
        if (mView != nullptr)
            mModel.mViews.emplace(mId, mView);
    }
    ~ButtonTestController() override { mModel.Unbind(mId, mView); }
    void Rebind(std::int32_t id, DeclarativeUI::IViewControlled* view)
    {
        mModel.Unbind(mId, mView);
        mId = id;
        mView = view;
        if (mView != nullptr)
            mModel.mViews.emplace(mId, mView);
    }

    std::int32_t GetParamId() const override { return mId; }
    float GetNormalizedValue() const override { return Param().mValue; }
    float GetDefaultValue() const override { return 0.0f; }
    void SetValue(float value, bool) override
    {
        char text[48];
        std::snprintf(text, sizeof text, "set %d %.2f", mId, static_cast<double>(value));
        mModel.mJournal.push_back(text);
        mModel.Store(mId, value, mView);
    }
    int GetItemCount() const override { return Param().mItems; }
    std::vector<std::string> GetItemNames() const override { return {}; }
    bool IsDiscrete() const override { return Param().mItems > 0; }
    int GetItemIndex() const override
    {
        return DeclarativeUI::NormalizedToStepIndex(Param().mValue, Param().mItems);
    }
    std::string GetName() const override { return Param().mName; }
    std::string GetAltName() const override { return Param().mName; }
    std::string GetValueText() const override
    {
        if (!Param().mValueText.empty())
            return Param().mValueText;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(Param().mValue));
        return text;
    }
    const std::string& GetTextProperty() const override { return Param().mName; }
    int GetIntProperty() const override { return 0; }
    int GetIntProperty2() const override { return 0; }
    const MappingTools::PotardMapper& GetMapping() const override { return Param().mMapping; }
    bool IsData() const override { return Param().mData; }
    int GetDataSize() const override { return static_cast<int>(Param().mDataText.size()); }
    std::span<const std::uint8_t> GetDataView() const override { return {}; }
    std::string GetDataText() const override { return Param().mDataText; }
    void SetData(std::span<const std::uint8_t>, bool) override {}
    bool SelectForMidiAssignment(bool, bool) override { return mModel.mTakesPress; }
    void SetMidiAssignable(MidiAssignable*) override {}
    bool BeginEdit() override
    {
        mModel.mJournal.push_back("begin " + std::to_string(mId));
        return true;
    }
    bool EndEdit() override
    {
        mModel.mJournal.push_back("end " + std::to_string(mId));
        return true;
    }

private:
    const ButtonTestParam& Param() const { return mModel.mParams[mId]; }

    ButtonTestModel& mModel;
    std::int32_t mId;
    DeclarativeUI::IViewControlled* mView;
};

/// The widget test builder whose parameters listed in mModel get ButtonTestControllers.
class ButtonTestBuilder : public ButtonTestModel, public WidgetTestBuilder
{
public:
    using WidgetTestBuilder::WidgetTestBuilder;

    std::unique_ptr<DeclarativeUI::IParameterController> CreateParameterController(
        std::int32_t id, DeclarativeUI::SmartComponent* owner, DeclarativeUI::IViewControlled* view) override
    {
        if (mParams.count(id) != 0)
            return std::make_unique<ButtonTestController>(*this, id, view);
        return WidgetTestBuilder::CreateParameterController(id, owner, view);
    }
    void RebindParameterController(DeclarativeUI::IParameterController& controller, std::int32_t id,
                                   DeclarativeUI::IViewControlled* view) override
    {
        if (auto* own = dynamic_cast<ButtonTestController*>(&controller))
            own->Rebind(id, view);
        else
            WidgetTestBuilder::RebindParameterController(controller, id, view);
    }
};

} // namespace Corvane::JuceCorvaneLib::test

#include "jucecorvanelib/src/graphics/CorvaneImageManager.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/ElementTestTools.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Corvane::JuceCorvaneLib::test
{

/// Counts the clicks a component reports to its listeners.
struct ClickCounter : DeclarativeUI::ISmartComponentListener
{
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override { ++mClicks; }
    int mClicks = 0;
};

/// A resources folder of its own (images are written into it), a root and a builder.
class ButtonFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::GetInstance().SetResourcesFolder(mTree.Root());
        CorvaneImageManager::DestroyInstance();
        // The icon buttons' default font, from Debian's package, as the bundle ships it.
        std::filesystem::create_directories(mTree.Path("fonts"));
        std::filesystem::copy_file("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
                                   mTree.Path("fonts/fontawesome-webfont.ttf"));
        mRoot.setSize(400, 300);
        mBuilder = std::make_unique<ButtonTestBuilder>(&mRoot);
    }
    void TearDown() override
    {
        mRoot.DeleteAllChildren();
        mBuilder.reset();
        CorvaneImageManager::DestroyInstance();
    }
    /// Builds `body` inside the root's components.
    bool Build(const std::string& body)
    {
        return mBuilder->BuildText("<rootnode><components x=\"0\" y=\"0\" w=\"PW\" h=\"PH\">" + body +
                                   "</components></rootnode>");
    }
    /// The error a document that must not build gives (empty when it builds).
    std::string BuildError(const std::string& body)
    {
        Reset();
        return Build(body) ? std::string() : mBuilder->GetLastError();
    }
    void Reset()
    {
        mRoot.DeleteAllChildren();
        const auto params = mBuilder->mParams;
        const bool takes = mBuilder->mTakesPress;
        mBuilder = std::make_unique<ButtonTestBuilder>(&mRoot);
        mBuilder->mParams = params;
        mBuilder->mTakesPress = takes;
    }
    template <class T> T& Get(const std::string& name)
    {
        auto* widget = dynamic_cast<T*>(mBuilder->FindComponent(name));
        if (widget == nullptr)
            throw std::runtime_error("no widget " + name);
        return *widget;
    }
    /// A press and a release at `at` (a left click by default).
    static void Click(juce::Component& c, juce::Point<float> at = {5.0f, 5.0f},
                      juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        c.mouseDown(DeclarativeUI::MouseOn(c, at, at, mods));
        c.mouseUp(DeclarativeUI::MouseOn(c, at, at, mods));
    }
    static juce::Image Render(juce::Component& c)
    {
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        c.paintEntireComponent(g, true);
        return image;
    }
    std::string Path(const std::string& name) { return mTree.Path(name); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<ButtonTestBuilder> mBuilder;
};

} // namespace Corvane::JuceCorvaneLib::test
