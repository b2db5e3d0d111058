#pragma once

#include <string>

namespace Corvane::WrapperLib
{

/// The factory configurations: "plugin.prefmidi.xml" in the resources folder ("" while that
/// folder is not set).
std::string GetFactoryMidiConfigFile();

/// The folder of the files MIDI learn writes: <ProgramData>/Corvane/<product>/tmp, the
/// per-user "tmp" folder (the install is read-only). "" when ProgramData is unknown.
std::string GetUserMidiConfigFolder();

/// The user's configurations: "plugin.prefmidi.xml" in the user folder ("" when unknown).
std::string GetUserMidiConfigFile();

/// The user's values of the controllers' editable entries: "controllers.prefmidi.xml" in the
/// user folder ("" when unknown).
std::string GetUserControllerMidiConfigFile();

/// The folder of the common controller-definition files under the shared folder: "controllers".
std::string GetControllersFolderName();

/// The further fallback configurations of this instrument: the shared folder's
/// "controllers/Tessaro3.xml"; "" when there is no shared folder.
std::string GetInstrumentControllerMidiConfigFile();

} // namespace Corvane::WrapperLib
