/*
 * Turns a "type" keyword into the function that builds the matching composed button. The lookup
 * walks a constant table and hands back a plain function pointer, so no button exists until the
 * caller invokes it with title, generator and parameter id.
 */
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

template <class Kind, class Feature>
std::unique_ptr<IButton> Make(const std::string& title, DeclarativeUI::IParameterControllerGenerator* generator,
                              std::int32_t paramId)
{
    // An id of -1 means no parameter: the generator is ignored and the title-only constructor
    // runs.
    if (paramId == -1)
        return std::make_unique<ButtonComposer<Kind, Feature>>(title);
    return std::make_unique<ButtonComposer<Kind, Feature>>(title, generator, paramId);
}

struct ButtonKindRow
{
    // A function, not the string itself, because the keywords are built at run time and could not
    // sit in a constexpr table.
    const std::string& (*mKeyword)() noexcept;
    TypedButtonFactory mCreate;
};

/// The kinds in the order the type is compared with their keywords.
constexpr ButtonKindRow kKinds[] = {
    {&MouseGroupButton::Keyword, &Make<MouseGroupButton, WithMouseOverGroup>},
    {&ToggleSwitch::Keyword, &Make<ToggleSwitch, WithToggleSwitch>},
    {&IconButton::Keyword, &Make<IconButton, WithIcon>},
    {&IncrementButton::Keyword, &Make<IncrementButton, WithParamIncrement>},
};
} // namespace

TypedButtonFactory FindTypedButtonFactory(const std::string& type)
{
    for (const ButtonKindRow& kind : kKinds)
    {
        if (kind.mKeyword() == type)
        {
            return kind.mCreate;
        }
    }
    // Matching is exact and case-sensitive, so "Icon" ends here too.
    throw CException("IButton: Button unknown type='" + type + "'", kButtonComposerSource, __LINE__);
}

} // namespace Corvane::JuceCorvaneLib
