#pragma once

// A zone that takes files or folders dropped from the file manager: while a drag it accepts
// hovers it shows the drag colour and text (or an overlay child), and a drop emits the paths
// through its signals. Message thread only.

#include "jucecorvanelib/src/DeclarativeUI/MouseGroups.h"

#include "basictools/xml/XmlTools.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2.hpp>

#include <memory>
#include <regex>
#include <string>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

class OpenGLRenderedSmartComponent;

/// What a drop zone accepts and how it shows an accepted drag.
struct FileDropTargetAttributes
{
    bool mAcceptFile = true;
    bool mAcceptFolder = false;
    bool mAcceptMultiple = false;
    bool mUseBackgroundColour = false; ///< the drag colour replaces the background, else the foreground
    bool mUseOpenGLOverlay = false;    ///< an overlay child shows the drag instead
    std::regex mFilter;                ///< a dropped file's whole path must match it
    bool mHasFilter = false;
    juce::Colour mDragColour{0x00000000u};
    std::string mDragText;
};

/// The regular expression of a wildcard list: ";" separates alternatives, "*" is any text, "?"
/// one character, and the other special characters of a regular expression match themselves.
std::string WildcardToRegex(const std::string& wildcard);

/// Reads a "filedroptarget" element (and its predefined style). Throws CException when both a
/// wildcard and a regex are given or when the pattern does not compile.
FileDropTargetAttributes ReadFileDropTargetAttributes(const XmlNode* element, DeclarativeUI::SShared& shared);

class FileDropTarget : public DeclarativeUI::SmartComponentOver,
                       public FileDropTargetAttributes,
                       public juce::FileDragAndDropTarget
{
public:
    FileDropTarget(const std::string& name, FileDropTargetAttributes attributes);
    ~FileDropTarget() override;

    /// Keeps the colour and text the drag replaces; makes the hidden overlay when asked for.
    void UpdateAfterChildrenLoading() override;

    /// Whether every dragged path is of an accepted type and matches the filter. A path whose
    /// type cannot be read, or whose match fails, refuses the drag.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    /// "FileDropped" and "FileDroppedCoords" per path, then "FileDroppedVoid" and
    /// "MultipleFilesDropped" (the paths joined with ";").
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    /// The overlay child (null without "use-opengl-overlay").
    OpenGLRenderedSmartComponent* GetOverlay() const noexcept { return mOverlay; }

private:
    /// The drawable member the drag recolours.
    PaintedDrawable& DragMember();
    bool IsPathAccepted(const juce::String& path) const;

    juce::Colour mSavedColour{0u};
    std::string mSavedText;
    OpenGLRenderedSmartComponent* mOverlay = nullptr;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mFileDropped;
    std::unique_ptr<boost::signals2::signal<void(const std::string&, int, int)>> mFileDroppedCoords;
    std::unique_ptr<boost::signals2::signal<void()>> mFileDroppedVoid;
    std::unique_ptr<boost::signals2::signal<void(const std::string&)>> mMultipleFilesDropped;
};

/// The "filedroptarget" row of the tag table.
void AddFileDropTargetWidgetCreators(DeclarativeUI::UIBuilder& builder);

} // namespace Corvane::JuceCorvaneLib
