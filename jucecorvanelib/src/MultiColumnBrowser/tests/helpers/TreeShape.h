#pragma once

// A tree written as text for the tests: entries separated by spaces, a folder's children in
// brackets after its name ("A[x y] B").

#include "jucecorvanelib/src/MultiColumnBrowser/MCBTreeNode.h"

#include <string>

namespace Corvane::JuceCorvaneLib::test
{

inline std::string Shape(const MCBTreeNode& node)
{
    std::string text;
    for (const MCBTreeNode* child : node.GetChildren())
    {
        if (!text.empty())
            text += ' ';
        text += std::string(child->GetName());
        if (!child->IsLeaf())
            text += "[" + Shape(*child) + "]";
    }
    return text;
}

} // namespace Corvane::JuceCorvaneLib::test
