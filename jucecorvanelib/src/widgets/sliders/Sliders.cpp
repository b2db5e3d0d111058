#include "jucecorvanelib/src/widgets/sliders/Sliders.h"

#include "jucecorvanelib/src/DeclarativeUI/SShared.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/Utils/XMLUtils.h"
#include "jucecorvanelib/src/widgets/sliders/ISlider.h"
#include "jucecorvanelib/src/widgets/sliders/StandAloneSliderWidgets.h"
#include "jucecorvanelib/src/widgets/sliders/composer/SliderRegistry.h"

#include "basictools/common/CException.h"

#include <string_view>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

using namespace DeclarativeUI;

namespace
{

// The registry's two errors name the slider factory's source as their location.
constexpr const char* kSliderErrorSource = "jucecorvanelib/src/widgets/sliders/Sliders";
constexpr int kSlidersLineViewUnknown = 372;
constexpr int kSlidersLineSliderUnknown = 379;

std::string AttributeWord(std::string_view attributeName, const XmlNode* element, const XmlNode* style,
                          const SShared& shared, bool& present)
{
    const XmlAttribute* attribute = FindAttribute(attributeName, element, style);
    present = attribute != nullptr;
    return present ? shared.SubstituteConstants(AttributeText(attribute)) : std::string();
}

SmartComponent* CreateSliderRow(UIBuilder& builder, const XmlNode* element, const std::string& title,
                                bool& buildChildren)
{
    buildChildren = false;
    return CreateSlider(element, title, builder.GetMidiAssignmentLookup(), builder.GetShared()).release();
}

} // namespace

std::unique_ptr<ISlider> CreateSlider(const XmlNode* element, const std::string& name, IMidiAssignmentLookup* midi,
                                      SShared& shared)
{
    const XmlNode* style = shared.GetStyleNode(element);
    bool present = false;
    std::string type = AttributeWord("type", element, style, shared, present);
    std::string view = element != nullptr ? std::string(element->name(), element->name_size()) : std::string();
    if (view == "slider")
    {
        std::string viewAttribute = AttributeWord("view", element, style, shared, present);
        if (present)
        {
            view = std::move(viewAttribute);
        }
    }

    std::unique_ptr<ISlider> slider;
    if (type.empty() || type == "slider")
    {
        const SliderFactory create = FindSliderFactory(view, "");
        if (create == nullptr)
        {
            throw CException("ISlider: view unknown:'" + view + "'", kSliderErrorSource,
                             kSlidersLineViewUnknown);
        }
        slider = create(element, name, midi, shared);
    }
    else
    {
        const SliderFactory create = FindSliderFactory(view, type);
        if (create == nullptr)
        {
            throw CException("ISlider: slider unknown. view:'" + view + "', type='" + type + "'",
                             kSliderErrorSource, kSlidersLineSliderUnknown);
        }
        slider = create(element, name, midi, shared);
    }

    if (shared.mCollectUsedTags)
    {
        shared.mUsedTags.insert("ISlider");
        shared.mUsedTags.insert(type.empty() ? view : type + "_" + view);
    }
    return slider;
}

void AddSlidersWidgetCreators(UIBuilder& builder)
{
    std::vector<UIBuilder::WidgetRow> rows;
    for (const SliderViewEntry& entry : SliderViewEntries())
        rows.push_back({entry.mWord, &CreateSliderRow});
    builder.AddWidgetCreators(rows);
    AddStandAloneSliderWidgetCreators(builder);
}

} // namespace Corvane::JuceCorvaneLib
