#pragma once

// What the builder's clients (the remote console) know of the lists whose entries they reach by
// place: a list whose entries are components of their own, and a menu that chooses an entry by
// its place. The list widgets derive these next to their component base; a client finds the
// widget by name and casts it. Message thread only.

#include <cstddef>

namespace Corvane::JuceCorvaneLib::DeclarativeUI
{

class SmartComponent;

class IItemComponents
{
public:
    virtual ~IItemComponents() = default;
    /// The entries in use.
    virtual std::size_t GetEntryCount() const = 0;
    /// The component of entry `index`; null from GetEntryCount on.
    virtual SmartComponent* GetEntryComponent(std::size_t index) const = 0;
};

class IIndexedMenu
{
public:
    virtual ~IIndexedMenu() = default;
    /// Chooses the entry at `index`; an index without an entry chooses nothing.
    virtual void SelectItem(int index) = 0;
};

} // namespace Corvane::JuceCorvaneLib::DeclarativeUI
