// The local preset resetter: a small file of values loaded into fixed parameters after each
// preset change.
#include "helpers/PresetActionsTestController.h"

#include "wrapperlib/src/actions/LocalPresetReseter.h"

#include "basictools/resources/Resources.h"
#include "basictools/tests/helpers/LogCapture.h"
#include "basictools/tests/helpers/TempTree.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

using namespace Corvane::WrapperLib::PresetActionsTesting;

namespace
{
/// Known folders in a temporary tree for the whole program, so the shared folder exists
/// whenever the resource lookup first looks for it.
class KnownFoldersEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        mTree = std::make_unique<TempTree>();
        mEnv = std::make_unique<ScopedEnv>(platform::kKnownFoldersRootVariable, mTree->Root());
        mTree->MakeDir("ProgramData/Corvane/Shared");
    }
    void TearDown() override
    {
        mEnv.reset();
        mTree.reset();
    }

private:
    std::unique_ptr<TempTree> mTree;
    std::unique_ptr<ScopedEnv> mEnv;
};
::testing::Environment* const kKnownFolders = ::testing::AddGlobalTestEnvironment(new KnownFoldersEnvironment);

class LocalPresetTest : public ::testing::Test
{
protected:
    LocalPresetTest()
        : kA(mController.AddFloat("A", false)),
          kB(mController.AddFloat("B", false)),
          kC(mController.AddFloat("C", true)),
          kEnable(mController.AddFloat("Enable", true, 1.0f))
    {
        mController.AddData("Blob");
    }
    void SetUp() override { Resources::GetInstance().SetResourcesFolder(mTree.MakeDir("skin")); }
    void TearDown() override { Resources::GetInstance().SetResourcesFolder(""); }

    std::unique_ptr<LocalPresetReseter> Create(const std::string& attributes = R"(path="local/reset.xml")")
    {
        XmlElement element("<local_preset_reseter " + attributes + R"( reset-enable-param="Enable">
            <param name="A"/><param name="B"/><param name="C"/></local_preset_reseter>)");
        return LocalPresetReseter::Create(element.Node(), "local_preset_reseter", mController.Resolver(), mController,
                                          mShared);
    }

    void WriteLocalPreset(const std::string& params)
    {
        mTree.Touch("skin/resources/local/reset.xml", "<?xml version=\"1.0\"?><rootnode>" + params + "</rootnode>");
    }

    void ExpectValues(float a, float b, float c)
    {
        EXPECT_FLOAT_EQ(mController.Float(kA), a);
        EXPECT_FLOAT_EQ(mController.Float(kB), b);
        EXPECT_FLOAT_EQ(mController.Float(kC), c);
    }

    TempTree mTree;
    TestController mController;
    SShared mShared;
    const ParamId kA;
    const ParamId kB;
    const ParamId kC;
    const ParamId kEnable;
};
} // namespace

TEST_F(LocalPresetTest, PresetChangesLoadTheValuesInOrder)
{
    auto action = Create();
    EXPECT_EQ(action->GetPath(), mTree.Path("skin/resources/local/reset.xml"));
    EXPECT_EQ(mController.mPresets.mListeners.count(action.get()), 1u);
    WriteLocalPreset(R"(<param value="0.1"/><other value="9"/><param value="0.5"/><param value="1"/>)");

    mController.mPresets.ChangePreset();
    ExpectValues(0.1f, 0.5f, 1.0f);
    for (const Write& write : mController.mWrites)
        EXPECT_EQ(write.mOrigin, OriginCode(EditOrigin::kEdit));

    mController.Edit(kA, 0.7f); // parameter changes alone load nothing
    EXPECT_FLOAT_EQ(mController.Float(kA), 0.7f);

    action.reset();
    EXPECT_TRUE(mController.mPresets.mListeners.empty());
}

TEST_F(LocalPresetTest, TheEnablingParameterAndStateRestores)
{
    auto action = Create();
    WriteLocalPreset(R"(<param value="0.1"/><param value="0.2"/><param value="0.3"/>)");
    struct Case
    {
        float enable;
        bool restoring;
        bool initialized;
        bool loads;
    };
    for (const Case& c : {Case{0.4f, false, true, false}, Case{0.5f, false, true, true}, Case{0.0f, true, false, true},
                          Case{1.0f, true, true, false}})
    {
        mController.Edit(kA, 0.9f);
        mController.Edit(kEnable, c.enable);
        mController.mRestoringState = c.restoring;
        mController.mInitialized = c.initialized;
        mController.mPresets.ChangePreset();
        EXPECT_FLOAT_EQ(mController.Float(kA), c.loads ? 0.1f : 0.9f)
            << c.enable << " " << c.restoring << " " << c.initialized;
    }
}

TEST_F(LocalPresetTest, BadFilesWriteNothing)
{
    auto action = Create();
    LogCapture log(mTree.Path("log.conf"), {"LocalPresetReseter"});
    struct Case
    {
        std::string file; // empty: no file at all
        std::string logged;
        bool readerError = false; ///< the XML reader's error text follows `logged`
    };
    const std::string path = mTree.Path("skin/resources/local/reset.xml");
    const Case cases[] = {
        {"", " Error on opening XML file (" + path + ")"},
        {R"(<param value="0.1"/><param value="0.2"/>)",
         "Error, the number of params declared does not correspond to the number of parameters in the preset file"},
        {R"(<param value="0.1"/><param/><param value="0.3"/>)", ""},
        {R"(<param value="0.1"/><param value="0.2")", " Error on opening XML file (" + path + ") ", true},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(mTree.Path("skin/resources/local/reset.xml"));
        if (!c.file.empty())
            WriteLocalPreset(c.file);
        log.Clear();
        mController.mWrites.clear();
        action->LoadLocalPreset();
        EXPECT_TRUE(mController.mWrites.empty()) << c.file;
        std::string logged = c.logged;
        if (c.readerError)
        {
            XmlDom document;
            std::string text;
            logged += ErrorOf([&] { LoadXmlRootNode(path, document, text); });
        }
        if (logged.empty())
            EXPECT_FALSE(log.Contains("LocalPresetReseter")) << c.file;
        else
            EXPECT_TRUE(log.HasLocatedMessage("LocalPresetReseter", CLog::kError, "LoadLocalPreset", logged)) << logged;
    }

    LocalPresetReseter unnamed(mController, {kA}, "", kInvalidParamId);
    unnamed.LoadLocalPreset();
    EXPECT_TRUE(log.HasLocatedMessage("LocalPresetReseter", CLog::kError, "LoadLocalPreset", " specified path is empty."));
}

TEST_F(LocalPresetTest, SharedPathsAndCreationErrors)
{
    auto shared = Create(R"(path-shared="1" path="\reset.xml")");
    EXPECT_EQ(shared->GetPath(), GetSharedFolderPath() + "Slot0 1.0/reset.xml");

    struct Case
    {
        std::string xml;
        std::string error;
    };
    const Case cases[] = {
        {R"(<l path="p" reset-enable-param="Enable"><param name="Nope"/></l>)",
         "[LocalPresetReseter] preset parameter not found: Nope"},
        {R"(<l path="p" reset-enable-param="Enable"><param name="Blob"/></l>)",
         "[LocalPresetReseter] preset parameters must be floats: Blob"},
        {R"(<l path="p" reset-enable-param="Enable"><param/></l>)", "Attribute (name) required not defined"},
        {R"(<l reset-enable-param="Enable"/>)", "local_preset_reseter: Attribute (path) required not defined"},
        {R"(<l path="p"/>)", "local_preset_reseter: Attribute (reset-enable-param) required not defined"},
        {R"(<l path-shared="yes" path="p" reset-enable-param="Enable"/>)", "Invalid argument for attribute path-shared"},
    };
    for (const Case& c : cases)
    {
        XmlElement element(c.xml);
        const std::string error = ErrorOf([&] {
            LocalPresetReseter::Create(element.Node(), "local_preset_reseter", mController.Resolver(), mController,
                                       mShared);
        });
        EXPECT_TRUE(StartsWith(error, c.error)) << c.xml << "\n" << error;
    }

    // An unknown enabling parameter means always enabled.
    XmlElement element(R"(<l path="local/reset.xml" reset-enable-param="Nothing"><param name="A"/></l>)");
    auto always = LocalPresetReseter::Create(element.Node(), "l", mController.Resolver(), mController, mShared);
    mTree.Touch("skin/resources/local/reset.xml", R"(<rootnode><param value="0.25"/></rootnode>)");
    mController.Edit(kEnable, 0.0f);
    always->OnCurrentPresetChanged();
    EXPECT_FLOAT_EQ(mController.Float(kA), 0.25f);
}
