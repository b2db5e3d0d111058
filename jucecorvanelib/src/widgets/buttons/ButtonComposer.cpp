#include "jucecorvanelib/src/widgets/buttons/ButtonComposer.h"

#include "jucecorvanelib/src/widgets/buttons/features/WithIcon.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithMouseOverGroup.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithParamIncrement.h"
#include "jucecorvanelib/src/widgets/buttons/features/WithToggleSwitch.h"

#include "basictools/common/CException.h"

namespace Corvane::JuceCorvaneLib
{

namespace
{
constexpr const char* kButtonComposerSource = "jucecorvanelib/src/widgets/buttons/Buttons";
using ButtonFactory = std::unique_ptr<IButton> (*)(const std::string& title,
                                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                                   std::int32_t paramId);

template <class Kind, class Feature>
std::unique_ptr<IButton> Make(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                              std::int32_t paramId)
{
    if (paramId == -1)
        return std::make_unique<ButtonComposer<Kind, Feature>>(title);
    return std::make_unique<ButtonComposer<Kind, Feature>>(title, generator, paramId);
}

struct ButtonKindRow
{
    const std::string& (*mKeyword)() noexcept;
    ButtonFactory mCreate;
};

/// The kinds in the order the type is compared with their keywords.
constexpr ButtonKindRow kKinds[] = {
    {&MouseGroupButton::Keyword, &Make<MouseGroupButton, WithMouseOverGroup>},
    {&ToggleSwitch::Keyword, &Make<ToggleSwitch, WithToggleSwitch>},
    {&IconButton::Keyword, &Make<IconButton, WithIcon>},
    {&IncrementButton::Keyword, &Make<IncrementButton, WithParamIncrement>},
};
} // namespace

std::unique_ptr<IButton> CreateTypedButton(const std::string& type, const std::string& title,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           std::int32_t paramId)
{
    for (const ButtonKindRow& kind : kKinds)
        if (kind.mKeyword() == type)
            return kind.mCreate(title, generator, paramId);
    throw CException("IButton: Button unknown type='" + type + "'", kButtonComposerSource, __LINE__);
}

} // namespace Corvane::JuceCorvaneLib
