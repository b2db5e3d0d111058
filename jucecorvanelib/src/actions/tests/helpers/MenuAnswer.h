#pragma once

// Answers every menu shown through MenuRunner while alive, with the chosen id (0: dismissed),
// and keeps the items of the last one as texts: "id text", "-" for a separator, "[text]" for a
// section header, with " (off)" after a disabled item.

#include "jucecorvanelib/src/widgets/base/MenuRunner.h"

#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class MenuAnswer
{
public:
    explicit MenuAnswer(int choice) : mChoice(choice)
    {
        MenuRunner::SetShower(
            [this](const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void(int)> done)
            {
                mItems.clear();
                for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                {
                    const juce::PopupMenu::Item& item = it.getItem();
                    if (item.isSeparator)
                        mItems.push_back("-");
                    else if (item.isSectionHeader)
                        mItems.push_back("[" + item.text.toStdString() + "]");
                    else
                        mItems.push_back(std::to_string(item.itemID) + " " + item.text.toStdString() +
                                         (item.isEnabled ? "" : " (off)"));
                }
                ++mShown;
                done(mChoice);
            });
    }
    ~MenuAnswer() { MenuRunner::SetShower(nullptr); }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;

    void Choose(int choice) noexcept { mChoice = choice; }

    std::vector<std::string> mItems;
    int mShown = 0;

private:
    int mChoice;
};

} // namespace Corvane::JuceCorvaneLib::test
