#pragma once

// A list whose entries are copies of a template child declared once in the GUI XML: the slots
// "Resize" (n), "EmplaceBack" and "DeleteBack" grow and shrink it, and the connections of the
// "signals" element (names inside the template) are made again inside every copy. Copy k is named
// k + the template's name, and so are its descendants. The copies stand in a column (the flex
// layout) or in a wrapping grid, and the list's height follows them. Message thread only.

#include "jucecorvanelib/src/widgets/decorators/Flex.h"

#include "basictools/xml/XmlTools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

class DynaList : public DeclarativeUI::Flex
{
public:
    enum Display : int
    {
        kVertical = 0,
        kGrid = 1
    };
    /// The most copies a list makes: the count comes from the GUI XML or from a slot, and each
    /// copy is a whole component tree.
    static constexpr std::size_t kMaxElements = 4096;

    struct Connection
    {
        std::string mSource, mSignal, mDestination, mSlot;
    };

    DynaList(const std::string& name, int display, int padding, std::string templateName, std::size_t initialCount,
             std::vector<Connection> connections);
    ~DynaList() override;

    /// "dynalist". Throws CException on a missing "template-comp", an incomplete "connect" and an
    /// "initial-nb-elem" above kMaxElements.
    static DynaList* Create(const XmlNode* element, const std::string& name, DeclarativeUI::SShared& shared);

    /// Makes or removes copies at the back until there are n.
    void Resize(std::size_t n);
    /// Appends one copy, wired as the connections say; throws CException on a missing endpoint.
    void AddElement();
    /// Places the copies from index i on and fits the list's height.
    void Relayout(std::size_t i);
    /// A copy of `source` and its declared children, each named prefix + its name.
    std::unique_ptr<SmartComponent> CloneComponent(SmartComponent& source, const std::string& prefix);
    /// A copy for a type the list does not know; none by default (a plain element is made).
    virtual std::unique_ptr<SmartComponent> CreateCustomCopy(SmartComponent& source, const std::string& name);

    const std::vector<SmartComponent*>& GetElements() const noexcept { return mElements; }
    SmartComponent* GetTemplate() const noexcept { return mTemplate; }
    int GetDisplay() const noexcept { return mDisplay; }

    void UpdateAfterChildrenLoading() override;
    /// A grid is placed by the list alone: its flex layout stays off.
    void InitAfterAllGUILoaded() override;
    void UpdateChildrenBounds() override;
    void onSmartComponentResized(SmartComponent* child) override;

private:
    /// The copy itself when prefix + name is its name, else its descendant of that name.
    static SmartComponent* FindInCopy(SmartComponent& copy, const std::string& prefixedName);
    int Padding() const;

    int mDisplay;
    int mPadding;
    std::string mTemplateName;
    std::size_t mInitialCount;
    std::vector<Connection> mConnections;
    bool mBusy = false;
    std::vector<SmartComponent*> mElements;
    SmartComponent* mTemplate = nullptr;
};

} // namespace Corvane::JuceCorvaneLib
