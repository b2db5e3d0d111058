#pragma once

// A test builder whose parameters may have item names of the test's choosing: every id given
// names gets a gesture-recording controller with those items (its value moves to the item the
// slider writes); the others are the test builder's own.

#include "jucecorvanelib/src/widgets/tests/helpers/WidgetTestBuilder.h"

#include "jucecorvanelib/src/DeclarativeUI/tests/helpers/RecordingParameterController.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

/// A discrete recording parameter with named items.
class NamedItemsController : public DeclarativeUI::GestureRecordingController
{
public:
    NamedItemsController(std::int32_t id, std::vector<std::string> names, std::vector<std::string>& journal)
        : GestureRecordingController(id, static_cast<int>(names.size()), journal), mNames(std::move(names))
    {
    }
    std::vector<std::string> GetItemNames() const override { return mNames; }
    int GetItemIndex() const override { return DeclarativeUI::NormalizedToStepIndex(mValue, mItemCount); }

    std::vector<std::string> mNames;
};

class ItemsTestBuilder : public WidgetTestBuilder
{
public:
    explicit ItemsTestBuilder(DeclarativeUI::SmartComponent* root) : WidgetTestBuilder(nullptr, nullptr, root, 0) {}

    std::unique_ptr<DeclarativeUI::IParameterController>
    CreateParameterController(std::int32_t id, DeclarativeUI::SmartComponent* owner,
                              DeclarativeUI::IViewControlled* view) override
    {
        const auto names = mItemNames.find(id);
        if (names == mItemNames.end())
            return WidgetTestBuilder::CreateParameterController(id, owner, view);
        return std::make_unique<NamedItemsController>(id, names->second, mParameters.mJournal);
    }

    /// The item names of parameter `id` (set before the build).
    std::map<std::int32_t, std::vector<std::string>> mItemNames;
};

} // namespace Corvane::JuceCorvaneLib::test

namespace Corvane::JuceCorvaneLib
{
using test::ItemsTestBuilder;
using test::NamedItemsController;
} // namespace Corvane::JuceCorvaneLib
