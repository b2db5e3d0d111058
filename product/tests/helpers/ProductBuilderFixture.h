#pragma once

// The product's builder over the instrument's own description, headless: the description read
// once per suite, a parameter manager of the tests on it, the per-user folders and an empty
// preset library in the case's own tree, and the editor's view component as the root.

#include "product/RivozUIBuilder.h"

#include "helpers/ActionsTestHarness.h"
#include "helpers/ProductGuiHelpers.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/TempTree.h"
#include "jucecorvanelib/src/builder/ViewComp.h"
#include "platform/linux/KnownFolders.h"
#include "wrapperlib/src/CorvaneProcessor/ContentLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Corvane::Product::test
{

class ProductBuilderFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t kTessaro = 73;

    static void SetUpTestSuite()
    {
        WrapperLib::ContentLoader loader(static_cast<int32_t>(kTessaro), true, {"None"});
        ASSERT_EQ(loader.Load(kBundleData + "strikefront.xml", nullptr), MultiThreadLoader::kLoaded)
            << loader.GetErrorMessage();
    }

    ProductBuilderFixture()
    {
        (void)kNoDisplay;
        ::setenv(platform::kKnownFoldersRootVariable, mTree.Path("known").c_str(), 1);
        std::filesystem::create_directories(mTree.Path("known/ProgramData/Corvane"));
        mParams.mSlotInstruments[0] = kTessaro;
        mParams.mInstrumentNames[kTessaro] = "Tessaro3";
        Resources::GetInstance().SetResourcesFolder(kBundleData);
        mView.setSize(1000, 840);
        mBuilder.SetBackReferences(&mParams, nullptr, 0);
        InstallEmptyPresetLibrary(mPresets, mTree.Path("known/db.db3"));
    }
    ~ProductBuilderFixture() override
    {
        mView.DeleteAllChildren();
        ::unsetenv(platform::kKnownFoldersRootVariable);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TempTree mTree;
    WrapperLib::ActionsTesting::FakeParamManager mParams;
    JuceCorvaneLib::DeclarativeUI::ViewComp mView{"DEVAZ_VIEW_COMP"};
    JuceCorvaneLib::IPresetManager mPresets;
    RivozUIBuilder mBuilder{&mPresets, nullptr, &mView, 0};
};

} // namespace Corvane::Product::test
