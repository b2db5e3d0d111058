#pragma once

// A keyboard screen that shows one list and moves its highlight with the encoder; a released
// click validates the highlighted item.

#include "wrapperlib/src/Midi/Controllers/Dorvel3/DV3Format.h"
#include "wrapperlib/src/Midi/Controllers/SysexComponent.h"

#include <functional>
#include <string>
#include <variant>

namespace Corvane::WrapperLib
{

template <typename T> class DV3ListView : public SysexScreen
{
public:
    using List = DV3Format::ListScreen<T>;

    DV3ListView(std::string name, std::string title, OutputHWManager& keyboardManager);

    void DisplayImpl() override { mList.FullRefresh(); }
    bool HandleEvent(const ControllerEvent& event) override;
    void UpdateContent(bool) override {}
    /// The user validated item `index`; true when it was handled.
    virtual bool SelectElement(std::size_t) { return false; }

    List& GetList() noexcept { return mList; }
    const List& GetList() const noexcept { return mList; }

protected:
    List mList;
    boost::signals2::signal<void()> mCloseRequested;
};

extern template class DV3ListView<std::monostate>;
extern template class DV3ListView<std::function<bool()>>;

} // namespace Corvane::WrapperLib
