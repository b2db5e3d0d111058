#pragma once

#include "wrapperlib/src/Params/IPresetManager.h"

namespace Corvane::JuceCorvaneLib
{

/// What the browser controller needs of the preset manager beyond its parameter-side interface.
/// Kept in this one place so that it can join the preset manager's interface in one step.
class IBrowserPresetManager : public IPresetManager
{
public:
    /// The preset database has been (re)filled; the manager refreshes what it shows from it.
    virtual void OnPresetDatabaseReady() = 0;
};

} // namespace Corvane::JuceCorvaneLib
