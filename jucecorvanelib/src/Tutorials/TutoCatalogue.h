#pragma once

// The player's catalogue of tutorials: the files found below the tutorials folder, each read
// into a tutorial with its steps or rejected with a logged message, and the queries the player,
// its list and the authoring editor make on it. The catalogue is read before the player's
// action exists (the action binds the parameters the tutorials set), so the reading is the
// action's static TutorialAction::GetTutosAndParams, defined with the reader in TutoCatalogue.cpp.

#include "jucecorvanelib/src/Tutorials/TutoZone.h"

#include "basictools/xml/XmlTools.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Corvane::JuceCorvaneLib
{

namespace DeclarativeUI
{
class SShared;
}

/// One text block of a step (for the kind kTutoTextImage the text is the image path).
struct TutoTextBlock
{
    std::int32_t mKind = 0; ///< TutoTextKind
    std::string mText;

    bool operator==(const TutoTextBlock&) const = default;
};

/// A parameter value set before a step is shown.
struct TutoParamValue
{
    std::int32_t mParamId = -1;
    float mValue = 0.0f;
    bool mPlainValue = false; ///< "SetToMapped": a plain value, else normalised 0..1

    bool operator==(const TutoParamValue&) const = default;
};

/// A slot driven on a component (or action) when a step starts.
struct PreSignal
{
    std::string mDestination;
    std::string mSlot;     ///< a slot name of the destination, adapter arguments included
    std::string mArgument; ///< "value", constants expanded

    bool operator==(const PreSignal&) const = default;
};

/// What the overlay shows for a step.
struct TutoScreen
{
    std::string mTitle;                    ///< "title", else the tutorial's name
    std::vector<TutoTextBlock> mTextBlocks;
    std::int32_t mCondition = 1;           ///< kTutoConditionNext or kTutoConditionNone
    std::string mComponents;               ///< names of the components to highlight, ";" between
    std::vector<TutoZone> mZones;
    std::map<std::string, std::vector<TutoTooltip>> mTooltips; ///< by zone id

    bool operator==(const TutoScreen&) const = default;
};

/// One step; the same record is the tutorial's close action.
struct TutoStep
{
    std::string mPreset;                       ///< as the file gives it, "/" separators; empty: none
    std::vector<TutoParamValue> mParamValues;  ///< from the "set" before the step's "screen"
    std::vector<PreSignal> mSignals;           ///< from the "set", then from the "screen"
    TutoScreen mScreen;

    bool operator==(const TutoStep&) const = default;
};

/// One tutorial of the catalogue.
struct TutoInfo
{
    std::string mName;     ///< file name without ".xml"
    std::string mCategory; ///< "category", else inherited from the tutorial read before
    std::string mPath;
    std::string mPreset;   ///< loaded when the tutorial starts; the reader leaves it empty
    std::vector<TutoStep> mSteps;
    TutoStep mCloseAction; ///< run when the tutorial closes; the reader leaves it empty
};

/// A tutorial file: its name (file name without ".xml") and full path.
using TutoFile = std::pair<std::string, std::string>;

/// Appends the regular files below `folder`, at any depth, whose path ends with ".xml" and
/// that are not listed yet (by path). Nothing for an empty or missing folder.
void ListTutoFiles(const std::string& folder, std::vector<TutoFile>& files);

/// Fills `step` from a "set" element: its "multiple_params" (templates expanded) become
/// parameter values, its "signal" children signals; every parameter named goes to `paramIds`.
/// Always false: errors are thrown.
bool ReadSetNode(const XmlNode* set, std::vector<std::int32_t>& paramIds, DeclarativeUI::SShared& shared,
                 TutoStep& step);

/// The catalogue with what a reading reports besides the tutorials.
struct TutoCatalogue
{
    std::vector<TutoInfo> mTutorials;
    bool mCategoriesUsed = false;
    std::string mNewsTutoName;
};

/// Empties the catalogue and reads it again from the files below `folder`; the parameter ids
/// found are dropped (the player binds its parameters once).
void ReloadTutoCatalogue(const std::string& folder, TutoCatalogue& catalogue, DeclarativeUI::SShared& shared);

/// The tutorials' names in catalogue order.
std::vector<std::string> GetTutoNames(const std::vector<TutoInfo>& catalogue);

/// (category, names) in the order the categories first occur.
using TutoCategory = std::pair<std::string, std::vector<std::string>>;
std::vector<TutoCategory> GetTutosByCategory(const std::vector<TutoInfo>& catalogue);

/// The title shown above a running tutorial: of the name's "_"-separated pieces, the second
/// when the first starts with a number, else the first ("12_Piano" gives "Piano", "Intro"
/// itself, "3_Soft_Keys" "Soft").
std::string GetTutoDisplayTitle(const TutoInfo& tutorial);

} // namespace Corvane::JuceCorvaneLib
