#pragma once

// The browsable velocity editor of the fixture GUI over a temporary tree: the bundle's
// resources folder (its factory curves) and the known folders (the user's curves), with the
// menus and dialogs answered by scripts through their test seams.

#include "jucecorvanelib/src/DeclarativeUI/VelocityProfiles.h"
#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/SyntheticMouse.h"
#include "jucecorvanelib/src/widgets/dialogs/CorvaneDialog.h"
#include "jucecorvanelib/src/widgets/base/MenuRunner.h"
#include "jucecorvanelib/src/widgets/buttons/Button.h"
#include "jucecorvanelib/src/widgets/tessaro1/BrowsableVelocityEditor.h"
#include "jucecorvanelib/src/widgets/tessaro1/DeprecatedCurveEditors.h"
#include "jucecorvanelib/src/widgets/tessaro1/LegacyWidgets.h"
#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "basictools/resources/Resources.h"
#include "platform/linux/KnownFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

namespace fs = std::filesystem;

/// The widget test builder with the legacy widgets' rows, for a slot GUI (slot 1): built with the
/// resources name "Tessaro", it is a legacy slot GUI.
class LegacyWidgetTestBuilder : public WidgetTestBuilder
{
public:
    static constexpr const char* kLegacyResources = "Tessaro";

    explicit LegacyWidgetTestBuilder(SmartComponent* root) : WidgetTestBuilder(nullptr, nullptr, root, 1)
    {
        AddLegacyWidgetCreators(*this);
    }
};

inline std::string ReadWholeFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteWholeFile(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// A curve file's text with the given coordinate texts, (x, y) per point, laid out as the XML
/// printer writes a document (a blank line closes it).
inline std::string CurveText(const std::vector<std::pair<std::string, std::string>>& points)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n";
    for (const auto& [x, y] : points)
        text += "\t<velocity-curve-point x=\"" + x + "\" y=\"" + y + "\"/>\n";
    return text + "</rootnode>\n\n";
}

/// Answers each menu MenuRunner shows with the next step (0 once the steps run out) and keeps
/// what every menu held, one text per entry: "[header]", "-", "<id> <name>" with " x" for an
/// entry with the delete cross, or "<id> <text>" for a plain entry.
class MenuScript
{
public:
    using Step = std::function<int(const juce::PopupMenu&)>;

    MenuScript()
    {
        mPrevious = MenuRunner::SetShower(
            [this](const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void(int)> done) {
                mOptions.push_back(options);
                LayOut(menu);
                mShown.push_back(Rows(menu));
                const int result = mNext < mSteps.size() ? mSteps[mNext++](menu) : 0;
                done(result);
            });
    }
    ~MenuScript() { MenuRunner::SetShower(mPrevious); }

    /// The column width a shown menu gives its entries here (the real one measures its texts).
    static constexpr int kColumnWidth = 150;
    /// Sizes the custom entries as a shown menu does: the column's width, their ideal height.
    static void LayOut(const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (juce::PopupMenu::CustomComponent* custom = it.getItem().customComponent.get())
            {
                int width = 0, height = 0;
                custom->getIdealSize(width, height);
                custom->setSize(std::max(width, kColumnWidth), height);
            }
    }
    static VelocityCurvePopupItem* Item(const juce::PopupMenu& menu, int id)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.itemID == id && item.customComponent != nullptr)
                return dynamic_cast<VelocityCurvePopupItem*>(item.customComponent->getChildComponent(0));
        }
        return nullptr;
    }
    static std::vector<std::string> Rows(const juce::PopupMenu& menu)
    {
        std::vector<std::string> rows;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.isSectionHeader)
                rows.push_back("[" + item.text.toStdString() + "]");
            else if (item.isSeparator)
                rows.push_back("-");
            else if (VelocityCurvePopupItem* entry = Item(menu, item.itemID))
                rows.push_back(std::to_string(item.itemID) + " " + entry->getName().toStdString() +
                               (entry->IsUser() ? " x" : ""));
            else
                rows.push_back(std::to_string(item.itemID) + " " + item.text.toStdString());
        }
        return rows;
    }
    /// A step that chooses `id`.
    static Step Choose(int id)
    {
        return [id](const juce::PopupMenu&) { return id; };
    }
    /// A step that presses entry `id` at `fraction` of its width and answers `result`.
    static Step PressAt(int id, float fraction, int result)
    {
        return [=](const juce::PopupMenu& menu) {
            VelocityCurvePopupItem* item = Item(menu, id);
            EXPECT_NE(item, nullptr) << id;
            if (item != nullptr)
            {
                const juce::Point<float> at(fraction * static_cast<float>(item->getWidth()),
                                            static_cast<float>(item->getHeight()) / 2.0f);
                item->mouseDown(MouseOn(*item, at, at));
            }
            return result;
        };
    }

    std::vector<Step> mSteps;
    std::vector<std::vector<std::string>> mShown;
    std::vector<juce::PopupMenu::Options> mOptions;

private:
    std::size_t mNext = 0;
    MenuRunner::Shower mPrevious;
};

/// Answers every modal dialog with `mAnswer` instead of a window and a loop.
class DialogScript
{
public:
    DialogScript()
    {
        mPrevious = CorvaneDialog::SetModalShower([this](CorvaneDialog& dialog) {
            ++mShown;
            return mAnswer ? mAnswer(dialog) : -1;
        });
    }
    ~DialogScript() { CorvaneDialog::SetModalShower(mPrevious); }

    std::function<int(CorvaneDialog&)> mAnswer;
    int mShown = 0;

private:
    CorvaneDialog::ModalShower mPrevious;
};

/// A temporary tree, the process's resources folder and known folders inside it, and the
/// fixture GUI built over it.
class VelocityBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() /
                ("velocity_browser_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mRoot);
        fs::create_directories(mRoot / "bundle" / "resources");
        ::setenv(platform::kKnownFoldersRootVariable, (mRoot / "known").c_str(), 1);
        Resources::GetInstance().SetResourcesFolder((mRoot / "bundle" / "resources").string() + "/");
        mFactory = mRoot / "bundle" / "resources" / "vel_profiles" / "Factory";
        mUser = GetVelocityProfileFolders().UserFolder();
    }
    void TearDown() override
    {
        if (mRootComponent != nullptr)
            mRootComponent->DeleteAllChildren();
        mBuilder.reset();
        ::unsetenv(platform::kKnownFoldersRootVariable);
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    /// Builds the fixture GUI (or `xml`) as a legacy slot GUI; the editor named "curves".
    BrowsableVelocityEditor* Build(const std::string& xml = {})
    {
        mRootComponent = std::make_unique<SmartComponent>("root");
        mRootComponent->setSize(400, 300);
        mBuilder = std::make_unique<LegacyWidgetTestBuilder>(mRootComponent.get());
        mBuilder->mParameters.mRecordGestures = true;
        mBuilder->mParameters.mItemCounts[500] = 4; // the point count: one value per point of the editor
        const char* resources = LegacyWidgetTestBuilder::kLegacyResources;
        const bool built = xml.empty() ? mBuilder->BuildUI(kUIBuilderData + "browsable_velocity.xml",
                                                           resources, "", false, nullptr)
                                       : mBuilder->BuildText(xml, resources);
        EXPECT_TRUE(built) << mBuilder->GetLastError();
        mBuilder->mParameters.mJournal.clear();
        return dynamic_cast<BrowsableVelocityEditor*>(mBuilder->FindComponent("curves"));
    }
    std::vector<std::string>& Journal() { return mBuilder->mParameters.mJournal; }
    /// A left click on the list button.
    static void ClickList(BrowsableVelocityEditor& editor)
    {
        Button& button = *editor.GetListButton();
        const juce::Point<float> at(5.0f, 5.0f);
        button.mouseDown(MouseOn(button, at, at));
        button.mouseUp(MouseOn(button, at, at));
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    fs::path mRoot;
    fs::path mFactory;
    fs::path mUser;
    std::unique_ptr<SmartComponent> mRootComponent;
    std::unique_ptr<LegacyWidgetTestBuilder> mBuilder;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
