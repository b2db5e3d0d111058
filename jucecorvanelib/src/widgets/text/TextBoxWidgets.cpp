// The tag rows of the text-box family.

#include "jucecorvanelib/src/builder/UIBuilder.h"
#include "jucecorvanelib/src/widgets/text/CodeBox.h"
#include "jucecorvanelib/src/widgets/text/TextBoxControlled.h"

namespace Corvane::JuceCorvaneLib
{

void AddTextWidgetCreators(DeclarativeUI::UIBuilder& builder)
{
    using DeclarativeUI::SmartComponent;
    using DeclarativeUI::UIBuilder;
    const UIBuilder::WidgetCreator textBox = [](UIBuilder& b, const XmlNode* element, const std::string& title,
                                                bool&) -> SmartComponent* {
        return TextBoxControlled::Create(element, title, b.GetShared());
    };
    const UIBuilder::WidgetCreator codeBox = [](UIBuilder& b, const XmlNode* element, const std::string& title,
                                                bool&) -> SmartComponent* {
        return CodeBox::Create(element, title, b.GetShared());
    };
    builder.AddWidgetCreators({{"textbox", textBox}, {"data_message_textbox", textBox}, {"codebox", codeBox}});
}

} // namespace Corvane::JuceCorvaneLib
