/*
 * Builds separators from XML and stamps out copies for the gaps between items. A prototype comes
 * from Create; a column gets a blank copy from Clone and then gives it an index, name and position
 * through Configure. Place can be called again alone when the steps change, because it starts from
 * the prototype's declared bounds and not from the current position.
 */
#include "jucecorvanelib/src/MultiColumnBrowser/MCBSeparator.h"

#include "basictools/log/CLog.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/MultiColumnBrowser/MCBLayout.h"

namespace Corvane::JuceCorvaneLib
{

MCBSeparator::MCBSeparator(const std::string& name, DeclarativeUI::SShared* shared)
    : SmartComponent(name), mShared(shared)
{
}

std::unique_ptr<MCBSeparator> MCBSeparator::Create(const XmlNode* element, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    auto separator = std::make_unique<MCBSeparator>(name, &shared);
    const XmlNode* style = shared.GetStyleNode(element);
    separator->mListNames = shared.GetStringListAttribute("list-names", element, style, ";");
    // An empty list is only logged: the separator is still returned, tied to no list.
    if (separator->mListNames.empty())
        CLog::GetInstance().Log("GUI", CLog::kDebug, "Mandatory attribute ", "list-names",
                                " not found or is empty for component : ", name);
    // Without the attribute on the element or its style the separator stays horizontal.
    if (const XmlAttribute* vertical = FindAttribute("is-vertical", element, style))
        separator->mIsVertical = GetBoolAttribute(vertical, XmlName(element));
    return separator;
}

std::unique_ptr<MCBSeparator> MCBSeparator::Clone(const MCBSeparator& prototype)
{
    auto clone = std::make_unique<MCBSeparator>("tmp", prototype.mShared);
    clone->setBounds(0, 0, prototype.getWidth(), prototype.getHeight());
    // The drawable has bounds of its own, taken from the component's local area, so setBounds must
    // come first.
    clone->ADrawable::SetBounds(clone->getLocalBounds().toFloat());
    clone->CopyAppearanceFrom(prototype);
    clone->mIsVertical = prototype.mIsVertical;
    clone->mListNames = prototype.mListNames;
    return clone;
}

void MCBSeparator::Configure(const MCBSeparator& prototype, std::size_t index, int rowStep, int columnStep,
                             std::size_t columns)
{
    mIsVertical = prototype.mIsVertical;
    CopyAppearanceFrom(prototype);
    // Place reads the index and the orientation, so both are set before it is called. Index 3 of a
    // prototype "line" is named "line_3".
    mIndex = index;
    setName(index == kNoIndex ? prototype.getName() : prototype.getName() + "_" + juce::String(index));
    Place(prototype, rowStep, columnStep, columns);
}

void MCBSeparator::Place(const MCBSeparator& prototype, int rowStep, int columnStep, std::size_t columns)
{
    setBounds(MCBSeparatorBounds(prototype.GetXmlBounds(), prototype.GetScale(), mIsVertical, mIndex, rowStep,
                                 columnStep, columns));
    repaint();
}

} // namespace Corvane::JuceCorvaneLib
