#pragma once

// An action of the routing tests ("recorder", added to a builder's action rows): slots of
// several signatures that note each call as "Slot(arguments)", and signals to drive other
// elements from.
//
// Slots: "Void" (), "Int" (int), "Text" (string), "Double" (double), "IntInt" (int, int),
// "TextInt" (string, int), "DoubleInt" (double, int), "DoubleDouble" (double, double).
// Signals: "VoidOut" (), "IntOut" (int), "PairOut" (int, int), "TextOut" (string).

#include "jucecorvanelib/src/DeclarativeUI/Signals.h"
#include "jucecorvanelib/src/DeclarativeUI/SmartComponent.h"
#include "jucecorvanelib/src/builder/UIBuilder.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib::test
{

class RecorderAction : public DeclarativeUI::ISmartComponentListener,
                       public DeclarativeUI::Signals,
                       public DeclarativeUI::Slots
{
public:
    explicit RecorderAction(const std::string& title) : ISmartComponentListener(title)
    {
        Record<>("Void");
        Record<int>("Int");
        Record<const std::string&>("Text");
        Record<double>("Double");
        Record<int, int>("IntInt");
        Record<int, int, int>("IntIntInt");
        Record<const std::string&, int>("TextInt");
        Record<double, int>("DoubleInt");
        Record<double, double>("DoubleDouble");
        RegisterSignal("VoidOut", &mVoidOut);
        RegisterSignal("IntOut", &mIntOut);
        RegisterSignal("PairOut", &mPairOut);
        RegisterSignal("TextOut", &mTextOut);
    }

    static DeclarativeUI::ISmartComponentListener* Create(DeclarativeUI::UIBuilder&, const XmlNode*,
                                                          const std::string& title)
    {
        return new RecorderAction(title);
    }

    std::vector<std::string> Take() { return std::exchange(mCalls, {}); }

    boost::signals2::signal<void()> mVoidOut;
    boost::signals2::signal<void(int)> mIntOut;
    boost::signals2::signal<void(int, int)> mPairOut;
    boost::signals2::signal<void(const std::string&)> mTextOut;

private:
    template <class... Args> void Record(const std::string& name)
    {
        RegisterSlot<void(Args...)>(name,
                                    [this, name](Args... arguments)
                                    {
                                        std::ostringstream text;
                                        text << name << "(";
                                        [[maybe_unused]] const char* separator = "";
                                        ((text << separator << arguments, separator = ","), ...);
                                        text << ")";
                                        mCalls.push_back(text.str());
                                    });
    }

    std::vector<std::string> mCalls;
};

} // namespace Corvane::JuceCorvaneLib::test
