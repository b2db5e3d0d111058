#pragma once

// A widget that lets the user pick a file, several files or a folder in a modal file browser,
// announces the choice through signals and, bound to a data parameter, keeps there the folder
// that holds the choice so that the next browser opens there. A declared child may serve as
// its button. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/IViewControlled.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

/// Bytes of the folder a navigator keeps in its data parameter.
inline constexpr std::size_t kNavigatorFolderBytes = 256;

/// The folder text as the parameter stores it: its UTF-8 bytes cut to at most 256 at a
/// character boundary, then zero bytes up to 256.
std::array<std::uint8_t, kNavigatorFolderBytes> NavigatorFolderData(const std::string& utf8Folder);

class FileNavigator : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlled,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    /// JUCE's browser flags of the three dialogs.
    static constexpr int kFileFlags = 5;
    static constexpr int kMultiFileFlags = 21;
    static constexpr int kFolderFlags = 9;

    FileNavigator(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  std::int32_t paramId, std::string wildcard);
    ~FileNavigator() override;

    /// "file_navigator": sets "__PROGRAM_DATA__" first, then reads the element's own attributes.
    static FileNavigator* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Each runs its dialog; true for an accepted choice (then, with `emit`, its signal and
    /// "FileChangedVoid"). False when cancelled, unsuitable or when the widget went away.
    virtual bool OpenFileBrowser(bool emit);
    virtual bool OpenMultiFileBrowser(bool emit);
    virtual bool OpenFolderBrowser(bool emit);

    void UpdateAfterChildrenLoading() override;
    void UpdateViewFromModel(std::int32_t paramId) override;
    std::int32_t GetMainParamId() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component, const juce::MouseEvent&) override;

    const juce::File& GetDefaultPath() const noexcept { return mDefaultPath; }
    const juce::File& GetCurrentFile() const noexcept { return mCurrentFile; }
    const std::string& GetLastChosenPath() const noexcept { return mLastChosenPath; }
    bool IsUsingDefaultPath() const noexcept { return mUseDefaultPath; }
    const std::string& GetWildcard() const noexcept { return mWildcard; }
    const std::string& GetFileTitle() const noexcept { return mFileTitle; }

private:
    /// Runs one dialog; false when cancelled or when the widget was deleted during it (`alive`).
    bool RunDialog(const std::string& title, int flags, juce::Array<juce::File>& results, bool& alive);
    /// Stores the parent folder of `first` in the bound parameter.
    void StoreFolderOf(const juce::File& first);

    DeclarativeUI::SmartComponent* mSelector = nullptr;
    std::string mSelectorName;
    std::string mFileTitle = "Please select a file to load...";
    std::string mMultiFileTitle = "Please select one or multiple files to load...";
    std::string mFolderTitle = "Please select a folder to load...";
    juce::File mDefaultPath;
    juce::File mCurrentFile;
    std::string mWildcard;
    std::string mLastChosenPath;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mFileChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mMultiFileChanged;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mFolderChanged;
    std::unique_ptr<boost::signals2::signal<void()>> mFileChangedVoid;
    bool mUseDefaultPath = false;
};

/// The "file_navigator" row of the tag table.
void AddFileNavigatorWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
