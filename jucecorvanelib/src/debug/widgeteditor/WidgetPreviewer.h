#pragma once

// The live preview of one widget definition (an element of the GUI language as text) with the
// predefined styles it uses: the definition is framed into a small GUI document, centred, and
// built by a fresh plug-in UI builder into the preview component, so widgets bound to plug-in
// parameters work. What does not parse or build shows a message instead. Message thread.

#include "basictools/common/StringUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace Corvane
{
class XmlDocument;
}

namespace Corvane::JuceCorvaneLib
{
class IPresetManager;
}

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{
class SmartComponent;
class UIBuilder;
}

namespace Corvane::JuceCorvaneLib::Debug
{

/// The name of the module that holds this code, without folder and extension: the main GUI file
/// is this name followed by "_gui.xml" in the resources folder.
std::string GetModuleName();

class WidgetPreviewer
{
public:
    /// Shown when the definition is empty or a parse error has no text.
    static constexpr const char* kNoWidgetText = "No widget to show";
    /// Shown when the builder refuses the preview document.
    static constexpr const char* kUnavailableText = "Preview not available";

    /// `context` gives the main GUI's builder and makes the preview builders (not owned);
    /// `preview` shows the result (not owned).
    WidgetPreviewer(IPresetManager* context, DeclarativeUI::SmartComponent* preview);
    ~WidgetPreviewer();
    WidgetPreviewer(const WidgetPreviewer&) = delete;
    WidgetPreviewer& operator=(const WidgetPreviewer&) = delete;

    /// Replaces the preview component's content by the preview of `definition` (nothing for an
    /// empty one). `variables` are the loop variables of the template the definition came from.
    void ShowPreview(const std::string& definition, const std::vector<std::string>& styles,
                     const StringConstants& variables);
    /// Empties the preview component (the last preview's builder goes first) and shows
    /// "No widget to show".
    void ClearPreview();

    /// The preview document's text: the definition with "check-bounds" "0", its style
    /// references replaced by the styles' attributes (a style's before its parent's), the main
    /// GUI's numeric constants but "PW", "PH", "PXE", "PYE" and "FILL" substituted, the
    /// variables expanded, framed by the root "components" and the hidden toolbar background.
    std::string BuildPreviewText(const std::string& definition, const std::vector<std::string>& styles,
                                 const StringConstants& variables) const;
    /// The attributes of the style `name` among `styles`, followed by those of its parents.
    static std::string GetStyleAttributes(const std::string& name, const std::vector<std::string>& styles);
    /// In the first element below the root: the first "x" after its first attribute becomes
    /// center-x="PW/2", the first such "y" center-y="PH/2".
    static void CentreWidget(XmlDocument& document);

    const std::string& GetModuleName() const noexcept { return mModuleName; }
    DeclarativeUI::UIBuilder* GetPreviewBuilder() const noexcept { return mPreviewBuilder.get(); }

private:
    /// Deletes the last preview: its builder before the components it made.
    void DropPreview();

    std::string mModuleName;
    IPresetManager* mContext;                               ///< not owned
    std::unique_ptr<DeclarativeUI::UIBuilder> mPreviewBuilder; ///< the last preview's
    std::unique_ptr<XmlDocument> mDocument;                 ///< the last preview document
    DeclarativeUI::SmartComponent* mPreview;                ///< not owned
};

} // namespace Corvane::JuceCorvaneLib::Debug
