#pragma once

// The tutorial editor's rewrite of older tutorial files: their zone elements, patched in the
// file's text so that everything else in it stays byte for byte.

#include "jucecorvanelib/src/Tutorials/TutoZone.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Corvane::JuceCorvaneLib::TutoEditor
{

/// Pairs the zones, in order, with the "<zone " elements of `text` from `start` on (the start of
/// the text for std::string::npos) and rewrites the element of each zone that has a parent
/// component but no parent name: its attributes become x, y, w, h (the file rectangle), id,
/// parent (the component's name) and offset-y, each value between double quotes, and it ends
/// with " />". The element ends at its first ">" outside a quoted value. Only a self-closing
/// element is rewritten; a "<zone ...>" element with content or a closing tag is left as it is
/// (logged), so that no text after it is touched. Returns the number of elements rewritten.
int PatchZoneElements(std::string& text, std::size_t start, const std::vector<TutoZone>& zones);

} // namespace Corvane::JuceCorvaneLib::TutoEditor
