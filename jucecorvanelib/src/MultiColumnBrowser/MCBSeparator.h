#pragma once

// The "MCBItemseparator" element: the line between the items of a browser column. A declared
// separator is the prototype a column clones for every gap and places after its item.

#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}

class MCBSeparator : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kTag = "MCBItemseparator";
    /// The index of a prototype, which keeps its own name.
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

    MCBSeparator(const std::string& name, DeclarativeUI::SShared* shared);

    /// Reads "list-names" (';'-separated, constants expanded) and "is-vertical".
    static std::unique_ptr<MCBSeparator> Create(const XmlNode* element, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    /// A new separator "tmp" with the prototype's look and orientation.
    static std::unique_ptr<MCBSeparator> Clone(const MCBSeparator& prototype);
    /// Takes the prototype's look and orientation, the name prototype + "_" + index, and its
    /// place after item `index`.
    void Configure(const MCBSeparator& prototype, std::size_t index, int rowStep, int columnStep, std::size_t columns);
    void Place(const MCBSeparator& prototype, int rowStep, int columnStep, std::size_t columns);

    const std::vector<std::string>& GetListNames() const noexcept { return mListNames; }
    std::size_t GetIndex() const noexcept { return mIndex; }
    bool IsVertical() const noexcept { return mIsVertical; }

private:
    std::vector<std::string> mListNames;
    std::size_t mIndex = 0;
    bool mIsVertical = false;
    DeclarativeUI::SShared* mShared;
};

} // namespace Corvane::JuceCorvaneLib
